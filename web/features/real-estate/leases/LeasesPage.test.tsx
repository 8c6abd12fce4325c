import { fireEvent, render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { Toaster } from 'sonner'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import customersReducer from '@core/customers/customersSlice'
import LeasesPage from './LeasesPage'
import leasesReducer from './leasesSlice'
import type { Lease } from './leaseRules'
import { customerBook, json, mockFetch } from '../testApi'

vi.setConfig({ testTimeout: 30000 })

const PICTURE = 'data:image/png;base64,iVBORw0KGgo='

const active: Lease = {
  id: 'l1',
  referenceNumber: 'LSE-00003',
  unitId: 'u1',
  unit: { unitNumber: '101', property: { title: 'Harbor View Residences' } },
  tenantId: 'c-omar',
  tenant: { name: 'Omar Haddad', phone: '+12025550191' },
  startDate: '2026-10-17',
  endDate: '2027-10-16',
  rentAmount: 1850,
  currency: 'USD',
  billingCycle: 'Monthly',
  status: 'Active',
}
const expired: Lease = { ...active, id: 'l2', referenceNumber: 'LSE-00001', tenant: null, tenantId: null, unit: null, status: 'Expired', currency: 'EUR' }

function mockServer() {
  let leases = [active, expired]
  const customers = customerBook()
  return mockFetch((call) => {
    const { method, path, query } = call
    const customerAnswer = customers(call)
    if (customerAnswer) return customerAnswer
    if (path === '/admin/staff') return json(200, { data: [{ id: 's1', fullName: 'Avery Agent' }] })
    if (path === '/admin/real-estate/unit-lookup')
      return json(200, { data: query.get('search') === 'harb' ? [{ id: 'u2', label: 'Harbor View Residences · Unit 102', status: 'Available' }] : [] })
    if (path === '/admin/real-estate/leases' && method === 'GET') {
      const shown = query.get('status') || query.get('search') ? [] : leases
      return json(200, { data: shown, total: shown.length })
    }
    if (path === '/admin/real-estate/leases' && method === 'POST') return json(201, { data: { ...active, id: 'l9', referenceNumber: 'LSE-00004' } })
    if (path.endsWith('/renew')) {
      const next = { ...active, id: 'l5', referenceNumber: 'LSE-00005', startDate: '2027-10-17', renewalOfLeaseId: 'l1' }
      leases = [next, { ...active, status: 'Renewed' }, expired]
      return json(201, { data: next })
    }
    if (path === '/admin/real-estate/signature-requests') return json(201, { data: { id: 'r1' } })
    if (path.endsWith('/sign-in-person')) return json(200, { data: { id: 'r1', status: 'Signed' } })
    return json(404, { message: 'not here' })
  })
}

function renderPage() {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Agent', role: 'staff', permissionCodes: ['manage_re_leases'] }))
  const store = createStoreWith({ admin: { customers: customersReducer, realEstateLeases: leasesReducer } })
  render(
    <Provider store={store}>
      <LeasesPage />
      <Toaster />
    </Provider>,
  )
}

beforeEach(() => {
  const ctx = { clearRect: vi.fn(), beginPath: vi.fn(), moveTo: vi.fn(), lineTo: vi.fn(), stroke: vi.fn() }
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(ctx as never)
  vi.spyOn(HTMLCanvasElement.prototype, 'toDataURL').mockReturnValue(PICTURE)
})

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

const rowOf = (text: string) => screen.getByRole('row', { name: new RegExp(text) })

describe('LeasesPage', () => {
  it('shows the cells, offers actions on active leases only and names the empty table by its filters', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage()
    await screen.findByText('Harbor View Residences')
    const row = rowOf('LSE-00003')
    expect(within(row).getByText('Omar Haddad')).toBeTruthy()
    expect(within(row).getByText('2026-10-17 → 2027-10-16')).toBeTruthy()
    expect(within(row).getByText(`$${(1850).toLocaleString()} / Monthly`)).toBeTruthy()
    for (const action of ['Request signature', 'Renew', 'Terminate']) expect(within(row).getByRole('button', { name: action })).toBeTruthy()
    const old = rowOf('LSE-00001')
    expect(within(old).getAllByText('—')).toHaveLength(2)
    expect(within(old).queryAllByRole('button')).toEqual([])
    expect(calls.filter((c) => c.path === '/admin/customers').map((c) => [c.query.get('page'), c.query.get('limit')])).toEqual([['1', '200']])

    await user.click(screen.getByRole('button', { name: /Filter/ }))
    await user.type(screen.getByRole('textbox', { name: 'Search' }), 'x')
    await screen.findByText('No leases match the selected filters.')
    expect(calls.at(-1)?.query.get('page')).toBe('1')
    await user.click(screen.getByRole('button', { name: 'Clear' }))
    await screen.findByText('Harbor View Residences')
  })

  it('creates a lease on a looked-up unit with the tenant added inline, picking the one the server made', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage()
    await screen.findByText('Harbor View Residences')
    await user.click(screen.getByRole('button', { name: /New Lease/ }))
    const form = await screen.findByRole('dialog', { name: 'New Lease' })
    const create = within(form).getByRole('button', { name: 'Create Lease' })

    await user.type(within(form).getByLabelText('Unit *'), 'harb')
    const match = await within(form).findByRole('option', { name: 'Harbor View Residences · Unit 102 (Available)' })
    expect(calls.filter((c) => c.path === '/admin/real-estate/unit-lookup').map((c) => c.query.get('search'))).toEqual(['harb'])
    fireEvent.mouseDown(match)
    expect(within(form).getByText('Harbor View Residences · Unit 102')).toBeTruthy()

    // A namesake of an existing customer: the new one is picked, not the first "Nadia Rahman".
    await user.type(within(form).getByLabelText('Tenant'), 'Nadia Rahman')
    await user.click(within(form).getByRole('button', { name: 'Add new customer' }))
    const adding = await screen.findByRole('dialog', { name: 'Add New Customer' })
    expect(within(adding).getByLabelText('Name *')).toHaveProperty('value', 'Nadia Rahman')
    await user.click(within(adding).getByRole('button', { name: 'Add Customer' }))
    await screen.findByText('Customer added')

    await user.type(within(form).getByLabelText('Start Date *'), '2027-01-01')
    await user.type(within(form).getByLabelText('End Date *'), '2027-12-31')
    expect(create).toHaveProperty('disabled', true)
    await user.type(within(form).getByLabelText('Rent Amount *'), '1500.5')
    await user.clear(within(form).getByLabelText('Due Day of Month'))
    await user.click(create)
    await screen.findByText('Lease LSE-00004 created')
    const post = calls.find((c) => c.path === '/admin/real-estate/leases' && c.method === 'POST')
    expect(post?.body).toEqual({
      unitId: 'u2',
      tenantId: 'c-new-1',
      startDate: '2027-01-01',
      endDate: '2027-12-31',
      rentAmount: 1500.5,
      currency: 'USD',
      billingCycle: 'Monthly',
      dueDayOfMonth: 1,
    })
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'New Lease' })).toBeNull())
  })

  it('captures an in-person signature only once something is drawn', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage()
    await screen.findByText('Harbor View Residences')
    await user.click(within(rowOf('LSE-00003')).getByRole('button', { name: 'Request signature' }))
    const dialog = await screen.findByRole('dialog', { name: 'Request Signature' })
    expect(within(dialog).getByLabelText('Signer Name *')).toHaveProperty('value', 'Omar Haddad')
    expect(within(dialog).getByRole('button', { name: 'Send Signature Request' })).toHaveProperty('disabled', true)
    await user.click(within(dialog).getByRole('combobox', { name: 'Channel' }))
    await user.click(screen.getByRole('option', { name: 'In Person (sign now)' }))
    await user.click(within(dialog).getByRole('button', { name: 'Continue' }))
    await screen.findByText('Now capture the signature on this device')

    const capture = await screen.findByRole('dialog', { name: 'Capture Signature' })
    expect(within(capture).getByText('Hand this device to Omar Haddad to sign below.')).toBeTruthy()
    const submit = within(capture).getByRole('button', { name: 'Submit Signature' })
    const pad = within(capture).getByRole('img', { name: 'Signature pad' })
    const signs = () => calls.filter((c) => c.path.endsWith('/sign-in-person'))
    await user.click(submit)
    fireEvent.mouseDown(pad, { clientX: 5, clientY: 5 })
    fireEvent.mouseUp(pad)
    await user.click(within(capture).getByRole('button', { name: 'Clear' }))
    await user.click(submit)
    expect(signs()).toEqual([])

    fireEvent.mouseDown(pad, { clientX: 5, clientY: 5 })
    fireEvent.mouseMove(pad, { clientX: 50, clientY: 20 })
    fireEvent.mouseUp(pad)
    await user.click(submit)
    await screen.findByText('Signature captured')
    expect(signs().map((c) => [c.path, c.body])).toEqual([
      ['/admin/real-estate/signature-requests/r1/sign-in-person', { signatureImageDataUrl: PICTURE }],
    ])
    expect(calls.find((c) => c.path === '/admin/real-estate/signature-requests')?.body).toEqual({
      documentType: 'lease',
      leaseId: 'l1',
      signerName: 'Omar Haddad',
      signerRole: 'tenant',
      channel: 'in_person',
    })
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull())
  })

  it('lists a renewal first with the old lease renewed', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage()
    await screen.findByText('Harbor View Residences')
    await user.click(within(rowOf('LSE-00003')).getByRole('button', { name: 'Renew' }))
    const dialog = await screen.findByRole('dialog', { name: 'Renew Lease' })
    expect(within(dialog).getByLabelText('Rent Amount')).toHaveProperty('value', '1850')
    expect(within(dialog).getByRole('button', { name: 'Renew' })).toHaveProperty('disabled', true)
    await user.type(within(dialog).getByLabelText('New End Date *'), '2028-10-16')
    await user.click(within(dialog).getByRole('button', { name: 'Renew' }))
    await screen.findByText('Lease renewed')
    await waitFor(() => expect(screen.getAllByRole('row')[1].textContent).toContain('LSE-00005'))
    expect(within(rowOf('LSE-00003')).getByText('Renewed')).toBeTruthy()
    expect(calls.find((c) => c.path.endsWith('/renew'))?.body).toEqual({ endDate: '2028-10-16', rentAmount: 1850 })
  })
})
