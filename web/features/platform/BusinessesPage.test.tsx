import { screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { MemoryRouter, Route, Routes } from 'react-router'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { signIn } from '@core/testing'
import { answer, renderPage, serve, type Sent } from '@core/pageTesting'
import BusinessesPage from './BusinessesPage'

const exported = vi.hoisted(() => ({ calls: [] as unknown[][] }))
vi.mock('@ui/export/exportCsv', () => ({ exportCsv: (...args: unknown[]) => exported.calls.push(args) }))

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
  exported.calls = []
})

const types = [
  { id: 't1', name: 'Retail Store' },
  { id: 't2', name: 'Restaurant' },
]
const demo = { id: 'b1', name: 'Demo Business', owner: 'Dee', email: 'dee@x.test', type: 'Retail Store', status: 'Active', revenue: 185.5, storeId: 'ST-AB12CD34' }

function show(role: 'super-admin' | 'support-staff', codes: string[] = [], extra: Record<string, (sent: Sent) => unknown> = {}) {
  signIn({ role, permissionCodes: codes })
  const sent = serve({
    'GET /super-admin/business-types': () => types,
    'GET /super-admin/businesses': (r) =>
      r.query.get('parentId') ? [] : answer(200, { data: [demo], pagination: { page: 1, limit: 10, total: 1, totalPages: 1 } }),
    'GET /super-admin/dashboard': () => ({}),
    ...extra,
  })
  renderPage(
    <MemoryRouter initialEntries={['/super-admin/businesses']}>
      <Routes>
        <Route path="/super-admin/businesses" element={<BusinessesPage />} />
      </Routes>
    </MemoryRouter>,
    createAppStore(),
  )
  return sent
}

describe('BusinessesPage', () => {
  it('adds a business after the checks pass in order, and counts it', async () => {
    const sent = show('super-admin', [], {
      'POST /super-admin/businesses': (r) => ({ ...(r.body as object), id: 'n1', owner: 'Ona', type: 'Restaurant', status: 'Active' }),
    })
    expect(await screen.findByText('Demo Business')).toBeTruthy()
    expect(screen.getByTestId('counter-line').textContent).toBe('Showing 1–1 of 1 businesses')
    await userEvent.click(screen.getByRole('button', { name: 'Add Business' }))
    const dialog = screen.getByRole('dialog', { name: 'Add New Business' })
    const add = within(dialog).getByRole('button', { name: 'Add Business' })
    const steps: [string, () => Promise<void>][] = [
      ['Business name is required', () => userEvent.type(within(dialog).getByLabelText('Business Name *'), 'New Shop')],
      ['Owner name is required', () => userEvent.type(within(dialog).getByLabelText('Owner Name *'), 'Ona')],
      ['A valid email is required', () => userEvent.type(within(dialog).getByLabelText('Email *'), 'ona@shop.test')],
      ['Password must be at least 8 characters', () => userEvent.type(within(dialog).getByPlaceholderText('Initial password'), 'Secret-12')],
      [
        'A valid phone number is required',
        async () => {
          const phone = within(dialog).getByPlaceholderText('Enter phone number')
          await userEvent.clear(phone)
          await userEvent.type(phone, '+923001234567')
        },
      ],
      ['Business type is required', () => userEvent.selectOptions(within(dialog).getByLabelText(/Business Type/), 't2')],
      ['Country is required', () => userEvent.selectOptions(within(dialog).getByLabelText('Country *'), 'Canada')],
    ]
    for (const [text, fix] of steps) {
      await userEvent.click(add)
      expect(await screen.findByText(text)).toBeTruthy()
      await fix()
    }
    // Choosing the primary type leaves only the others as additional types.
    expect(within(dialog).getAllByRole('button', { pressed: false }).map((b) => b.textContent)).toEqual(['Retail Store'])
    await userEvent.click(within(dialog).getByRole('button', { name: 'Retail Store', pressed: false }))
    await userEvent.click(add)
    expect(await screen.findByText('Business created')).toBeTruthy()
    expect(sent.find((r) => r.method === 'POST')?.body).toEqual({
      name: 'New Shop',
      ownerName: 'Ona',
      email: 'ona@shop.test',
      phone: '+923001234567',
      password: 'Secret-12',
      businessTypeId: 't2',
      addonTypeIds: ['t1'],
      country: 'Canada',
      status: 'Active',
    })
    expect(screen.getByTestId('counter-line').textContent).toBe('Showing 1–2 of 2 businesses')
    await waitFor(() => expect(sent.some((r) => r.path === '/super-admin/dashboard')).toBe(true))
  })

  it('shows the super-admin revenue, Portal and the revenue column of the export', async () => {
    show('super-admin')
    expect(await screen.findByText('$185.50')).toBeTruthy()
    expect(screen.getByText('ST-AB12CD34')).toBeTruthy()
    await userEvent.click(screen.getByRole('button', { name: 'Export CSV' }))
    expect(exported.calls[0]).toEqual([
      'businesses',
      ['Name', 'Owner', 'Email', 'Type', 'Status', 'Revenue', 'Parent Business'],
      [['Demo Business', 'Dee', 'dee@x.test', 'Retail Store', 'Active', 185.5, '']],
    ])
    await userEvent.click(screen.getByRole('button', { name: 'Actions for Demo Business' }))
    expect(screen.getByRole('menuitem', { name: 'Portal' })).toBeTruthy()
  })

  it.each([
    [['sa_manage_businesses'], false],
    [['sa_manage_businesses', 'allow_impersonation'], true],
  ])('a support member holding %j: revenue locked and left out of the export, Portal %s', async (codes, portal) => {
    show('support-staff', codes)
    expect(await screen.findByText('Demo Business')).toBeTruthy()
    expect(screen.getByText('Revenue visible to Super Admin only')).toBeTruthy()
    await userEvent.click(screen.getByRole('button', { name: 'Export CSV' }))
    expect((exported.calls[0][2] as unknown[][])[0][5]).toBe('')
    await userEvent.click(screen.getByRole('button', { name: 'Actions for Demo Business' }))
    expect(screen.getAllByRole('menuitem').map((m) => m.textContent?.trim())).toEqual(portal ? ['View', 'Update', 'Portal', 'Delete'] : ['View', 'Update', 'Delete'])
  })

  it('fetches branches on the first expansion only and says when there are none', async () => {
    const sent = show('super-admin')
    const toggle = await screen.findByRole('button', { name: 'Show branches of Demo Business' })
    await userEvent.click(toggle)
    expect(await screen.findByText('No branches found.')).toBeTruthy()
    await userEvent.click(screen.getByRole('button', { name: 'Hide branches of Demo Business' }))
    await userEvent.click(screen.getByRole('button', { name: 'Show branches of Demo Business' }))
    expect(sent.filter((r) => r.query.get('parentId') === 'b1')).toHaveLength(1)
  })

  it('deletes after confirming, and shows an empty list with a zero counter', async () => {
    show('super-admin', [], { 'DELETE /super-admin/businesses/b1': () => ({}) })
    await userEvent.click(await screen.findByRole('button', { name: 'Actions for Demo Business' }))
    await userEvent.click(screen.getByRole('menuitem', { name: 'Delete' }))
    const dialog = screen.getByRole('dialog', { name: 'Delete Business' })
    expect(within(dialog).getByText('Are you sure you want to delete Demo Business? This action cannot be undone.')).toBeTruthy()
    await userEvent.click(within(dialog).getByRole('button', { name: 'Delete' }))
    expect(await screen.findByText('Business deleted')).toBeTruthy()
    expect(screen.getByText('No businesses found')).toBeTruthy()
    expect(screen.getByTestId('counter-line').textContent).toBe('Showing 0–0 of 0 businesses')
  })
})
