import { screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it, vi } from 'vitest'
import BusinessTypesPage from './BusinessTypesPage'
import { answer, renderPage, serve } from '@core/pageTesting'
import { createAppStore } from '@app/store'

afterEach(() => vi.restoreAllMocks())

const record = (code: string, name: string) => ({ id: code, code, name, category: 'sales' })
const five = ['A', 'B', 'C', 'D', 'E'].map((n) => record(`code_${n}`, `Perm ${n}`))
const types = [
  { id: 't1', name: 'Clinic', active: true, primaryDashboard: 'medical', category: { id: 'c1', name: 'Healthcare' }, permissions: five },
  { id: 't2', name: 'Kiosk', active: false, primaryDashboard: '', category: null, permissions: five.slice(0, 3) },
]

function server() {
  return serve({
    'GET /super-admin/permissions': () => five,
    'GET /super-admin/business-categories': () => [{ id: 'c1', name: 'Healthcare' }],
    'GET /super-admin/business-types': (r) =>
      answer(200, {
        data: r.query.get('page') === '2' ? [{ ...types[1], id: 't3', name: 'Second Page Type' }] : types,
        pagination: { page: Number(r.query.get('page')), limit: 5, total: 7, totalPages: 2 },
      }),
    'PATCH /super-admin/business-types/t1': (r) => ({ ...types[0], ...(r.body as object), category: null }),
  })
}

describe('BusinessTypesPage', () => {
  it('shows three permission names and the count of the rest', async () => {
    server()
    renderPage(<BusinessTypesPage />, createAppStore())
    const clinic = await screen.findByRole('article', { name: 'Clinic' })
    expect(within(clinic).getByText('Permissions (5)')).toBeTruthy()
    expect(within(clinic).getByText('+2 more')).toBeTruthy()
    expect(within(clinic).getByText('Dashboard: medical')).toBeTruthy()
    expect(within(clinic).getByText('Healthcare')).toBeTruthy()
    const kiosk = screen.getByRole('article', { name: 'Kiosk' })
    expect(within(kiosk).queryByText(/more$/)).toBeNull()
    expect(within(kiosk).getByText('Inactive')).toBeTruthy()
  })

  it('reaches later pages through the server paging block', async () => {
    const sent = server()
    renderPage(<BusinessTypesPage />, createAppStore())
    await screen.findByRole('article', { name: 'Clinic' })
    expect(sent.find((r) => r.path === '/super-admin/business-types')?.query.toString()).toBe('page=1&limit=5')
    await userEvent.click(screen.getByRole('button', { name: '2' }))
    expect(await screen.findByRole('article', { name: 'Second Page Type' })).toBeTruthy()
  })

  it('sets a type back to Standard POS and no category', async () => {
    const sent = server()
    renderPage(<BusinessTypesPage />, createAppStore())
    const clinic = await screen.findByRole('article', { name: 'Clinic' })
    await userEvent.click(within(clinic).getByRole('button', { name: 'Edit' }))
    const dialog = screen.getByRole('dialog', { name: 'Edit Business Type' })
    await userEvent.selectOptions(within(dialog).getByLabelText('Primary Dashboard'), 'Standard POS')
    await userEvent.selectOptions(within(dialog).getByLabelText('Business Category'), '— Select category —')
    await userEvent.click(within(dialog).getByRole('checkbox', { name: 'Perm E' }))
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save Changes' }))
    expect(await screen.findByText('Business type updated')).toBeTruthy()
    expect(sent.find((r) => r.method === 'PATCH')?.body).toEqual({
      name: 'Clinic',
      description: '',
      active: true,
      primaryDashboard: '',
      categoryId: null,
      permissionIds: ['code_A', 'code_B', 'code_C', 'code_D'],
    })
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull())
  })
})
