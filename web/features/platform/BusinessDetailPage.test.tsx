import { screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { MemoryRouter, Route, Routes } from 'react-router'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { signIn } from '@core/testing'
import { answer, renderPage, serve, type Sent } from '@core/pageTesting'
import BusinessDetailPage from './BusinessDetailPage'

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

const id = 'b 1/x'
const path = '/super-admin/businesses/b%201%2Fx'
const records = [
  { id: 'pos_sales', code: 'pos_sales', name: 'POS Sales', category: 'sales' },
  { id: 'view_orders', code: 'view_orders', name: 'View Orders', category: 'sales' },
  { id: 'access_restaurant', code: 'access_restaurant', name: 'Restaurant', category: 'modules' },
  { id: 'manage_projects', code: 'manage_projects', name: '', category: 'modules' },
  { id: 'manage_staff', code: 'manage_staff', name: 'Manage Staff', category: 'hrms' },
]
const business = {
  id,
  name: 'Demo Business',
  owner: 'Dee',
  email: 'dee@x.test',
  phone: null,
  country: 'Canada',
  type: 'Retail Store',
  status: 'Active',
  revenue: 73329.05,
  signupDate: '2026-11-01T10:00:00.000Z',
  branches: [],
  businessTypePermissionCodes: ['pos_sales', 'view_orders', 'manage_staff'],
  extraPermissionCodes: ['manage_projects', 'access_restaurant'],
}

function show(role: 'super-admin' | 'support-staff', extra: Record<string, (sent: Sent) => unknown> = {}) {
  signIn({ role, permissionCodes: role === 'super-admin' ? [] : ['sa_manage_businesses'] })
  const sent = serve({
    [`GET ${path}`]: () => business,
    [`GET ${path}/stats`]: () => ({ productsCount: 1200, staffCount: 5, customersCount: 3, ordersCount: 40 }),
    [`GET ${path}/staff`]: () => [{ id: 's1', name: 'Sam', role: 'cashier', email: 's@x.test', phone: null, isActive: false }],
    'GET /super-admin/permissions': () => records,
    'GET /activity-log': () => ({ data: [] }),
    ...extra,
  })
  renderPage(
    <MemoryRouter initialEntries={[`/super-admin/businesses/${encodeURIComponent(id)}`]}>
      <Routes>
        <Route path="/super-admin/businesses/:id" element={<BusinessDetailPage />} />
      </Routes>
    </MemoryRouter>,
    createAppStore(),
  )
  return sent
}

describe('BusinessDetailPage', () => {
  it('shows the figures and details with the id encoded in every request', async () => {
    const sent = show('super-admin')
    expect(await screen.findByRole('heading', { level: 1, name: /Demo Business/ })).toBeTruthy()
    expect(within(await screen.findByRole('region', { name: 'Total Orders' })).getByText('40')).toBeTruthy()
    expect(within(screen.getByRole('region', { name: 'Total Revenue' })).getByText('$73,329.05')).toBeTruthy()
    // Each figure says what it counts.
    expect(screen.getByRole('region', { name: 'Total Revenue' })).toHaveTextContent(
      'All branches, all time, in US dollars · sales not refunded or cancelled',
    )
    expect(screen.getByRole('region', { name: 'Total Orders' })).toHaveTextContent('All branches, all time · sales not refunded or cancelled')
    const info = screen.getByRole('region', { name: 'Business Information' })
    expect(within(info).getByText('—')).toBeTruthy()
    expect(within(screen.getByRole('region', { name: 'Usage Statistics' })).getByText('1,200')).toBeTruthy()
    expect(sent.map((r) => r.path).filter((p) => p.startsWith('/super-admin/businesses'))).toEqual([path, `${path}/stats`, `${path}/staff`])
    await userEvent.click(screen.getByRole('tab', { name: 'Staff' }))
    const staff = screen.getByRole('region', { name: 'Staff list' })
    expect(within(staff).getByText('Cashier')).toBeTruthy()
    expect(within(staff).getByText('Inactive')).toBeTruthy()
    await userEvent.click(screen.getByRole('tab', { name: 'Activity Log' }))
    expect(await screen.findByText('0 events recorded')).toBeTruthy()
    expect(sent.find((r) => r.path === '/activity-log')?.query.get('businessId')).toBe(id)
  })

  it('offers only codes beyond the types and saves only a changed set', async () => {
    const sent = show('super-admin', { [`PATCH ${path}/extra-permissions`]: () => business })
    await userEvent.click(await screen.findByRole('tab', { name: 'Extra Permissions' }))
    const panel = screen.getByRole('region', { name: 'Extra Permissions' })
    await within(panel).findByRole('checkbox', { name: 'Restaurant' })
    expect(within(panel).getAllByRole('checkbox').map((c) => [c.textContent, c.getAttribute('aria-checked')])).toEqual([
      ['Restaurant', 'true'],
      ['manage_projects', 'true'],
    ])
    expect(within(panel).queryByText('Sales & Orders')).toBeNull()
    const save = within(panel).getByRole('button', { name: 'Save Extra Permissions' })
    expect(save).toHaveProperty('disabled', true)
    // The same two codes picked again in the other order still match the stored set.
    await userEvent.click(within(panel).getByRole('checkbox', { name: 'manage_projects' }))
    expect(save).toHaveProperty('disabled', false)
    await userEvent.click(within(panel).getByRole('checkbox', { name: 'manage_projects' }))
    expect(save).toHaveProperty('disabled', true)
    await userEvent.click(within(panel).getByRole('checkbox', { name: 'Restaurant' }))
    await userEvent.click(save)
    expect(await screen.findByText('Extra permissions updated')).toBeTruthy()
    expect(sent.find((r) => r.method === 'PATCH')?.body).toEqual({ permissionCodes: ['manage_projects'] })
    await waitFor(() => expect(sent.filter((r) => r.path === path)).toHaveLength(2))
  })

  it('locks the revenue for a support member and reports a refused reset e-mail', async () => {
    show('support-staff', { 'POST /user/send-reset-link': () => answer(404, { message: 'No business owner has this email' }) })
    const revenue = await screen.findByRole('region', { name: 'Total Revenue' })
    expect(within(revenue).getByText('Visible to Super Admin only')).toBeTruthy()
    await userEvent.click(screen.getByRole('button', { name: 'Reset Password' }))
    const dialog = screen.getByRole('dialog', { name: 'Reset Owner Password' })
    expect(within(dialog).getByText('Send a password reset email to the business owner at dee@x.test?')).toBeTruthy()
    await userEvent.click(within(dialog).getByRole('button', { name: 'Send Reset Email' }))
    expect(await screen.findByText('Failed to send reset email')).toBeTruthy()
  })

  it('says when the business cannot be loaded', async () => {
    show('super-admin', { [`GET ${path}`]: () => answer(404, { message: 'Business not found' }) })
    expect(await screen.findByText('Business not found')).toBeTruthy()
    expect(screen.getByRole('link', { name: 'Back to Businesses' }).getAttribute('href')).toBe('/super-admin/businesses')
  })
})
