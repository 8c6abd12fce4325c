import { screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { renderPage, serve } from '@core/pageTesting'
import { createAppStore } from '@app/store'
import RoleManagementPage from './RoleManagementPage'

afterEach(() => vi.restoreAllMocks())

const permissions = [
  { id: 'pos_sales', code: 'pos_sales', name: 'POS / Sales', category: 'sales' },
  { id: 'view_orders', code: 'view_orders', name: 'View Orders', category: 'sales' },
  { id: 'manage_staff', code: 'manage_staff', name: 'Manage Staff', category: 'hrms' },
]
const roles = [
  { id: 'cashier', name: 'Cashier', permissions: ['pos_sales'] },
  { id: 'r1', name: 'Supervisor', permissions: ['pos_sales'] },
  { id: 'r2', name: 'Lead', permissions: [] },
]

const card = (name: string) => screen.getByRole('article', { name })
const box = (role: string, permission: string) => within(card(role)).getByRole('checkbox', { name: new RegExp(permission) }) as HTMLInputElement

describe('RoleManagementPage', () => {
  it('never offers Save or delete for a system role, even after a click on its box', async () => {
    serve({ 'GET /super-admin/permissions': () => permissions, 'GET /super-admin/roles': () => roles })
    renderPage(<RoleManagementPage />, createAppStore())
    await screen.findByText('Cashier')
    await screen.findAllByText('SALES')
    expect(within(card('Cashier')).getByText('System role — permissions are read-only')).toBeTruthy()
    expect(box('Cashier', 'View Orders').disabled).toBe(true)
    await userEvent.click(box('Cashier', 'View Orders'))
    expect(within(card('Cashier')).queryByRole('button', { name: 'Save Changes' })).toBeNull()
    expect(within(card('Cashier')).queryByRole('button', { name: /Delete/ })).toBeNull()
    expect(within(card('Supervisor')).getByRole('button', { name: 'Delete Supervisor' })).toBeTruthy()
  })

  it('edits one role at a time, keeps the other working copy, cancels and saves', async () => {
    const sent = serve({
      'GET /super-admin/permissions': () => permissions,
      'GET /super-admin/roles': () => roles,
      'PATCH /super-admin/roles/r2': (r) => ({ ...roles[2], ...(r.body as object) }),
    })
    renderPage(<RoleManagementPage />, createAppStore())
    await screen.findAllByText('HRMS')
    await userEvent.click(box('Supervisor', 'Manage Staff'))
    expect(within(card('Supervisor')).getByRole('button', { name: 'Save Changes' })).toBeTruthy()
    await userEvent.click(box('Lead', 'View Orders'))
    expect(within(card('Supervisor')).queryByRole('button', { name: 'Save Changes' })).toBeNull()
    expect(box('Supervisor', 'Manage Staff').checked).toBe(true)
    await userEvent.click(within(card('Lead')).getByRole('button', { name: 'Save Changes' }))
    expect(await screen.findByText('Role permissions updated')).toBeTruthy()
    expect(sent.find((r) => r.method === 'PATCH')?.body).toEqual({ permissions: ['view_orders'] })

    await userEvent.click(box('Supervisor', 'View Orders'))
    await userEvent.click(within(card('Supervisor')).getByRole('button', { name: 'Cancel' }))
    expect(box('Supervisor', 'Manage Staff').checked).toBe(false)
    expect(box('Supervisor', 'POS').checked).toBe(true)
  })
})
