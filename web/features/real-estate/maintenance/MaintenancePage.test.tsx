import { fireEvent, render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import customersReducer from '@core/customers/customersSlice'
import { createStoreWith } from '@core/store'
import leasesReducer from '../leases/leasesSlice'
import { customerBook, json, mockFetch } from '../testApi'
import MaintenancePage from './MaintenancePage'
import maintenanceReducer from './maintenanceSlice'
import { canWorkOn, maintenanceBody, emptyMaintenanceForm, type MaintenanceRequest } from './maintenanceRules'

vi.setConfig({ testTimeout: 30000 })

const base: MaintenanceRequest = {
  id: 'm1',
  referenceNumber: 'MR-00001',
  unit: { id: 'u1', unitNumber: '101', property: { title: 'Harbor View Residences' } },
  tenant: { id: 'c1', name: 'Omar Haddad' },
  title: 'Leaking kitchen faucet',
  category: 'Plumbing',
  priority: 'Urgent',
  assignedTo: null,
  status: 'Open',
}
const rows: MaintenanceRequest[] = [
  base,
  { ...base, id: 'm2', referenceNumber: 'MR-00002', title: 'Dishwasher', status: 'In Progress', assignedToId: 's2', assignedTo: { id: 's2', fullName: 'Avery Agent' } },
  { ...base, id: 'm3', referenceNumber: 'MR-00003', title: 'Lights', status: 'Resolved', tenant: null, category: null, unit: null },
  { ...base, id: 'm4', referenceNumber: 'MR-00004', title: 'Thermostat', status: 'Closed' },
]

function mockServer({ failList = false } = {}) {
  const customers = customerBook()
  let list = rows
  return mockFetch((call) => {
    const { method, path, query, body } = call
    const fromBook = customers(call)
    if (fromBook) return fromBook
    if (path === '/admin/staff') return json(200, { data: [{ id: 's1', fullName: 'Olive Owner' }, { id: 's2', fullName: 'Avery Agent' }] })
    if (path === '/admin/real-estate/unit-lookup') return [200, { data: [{ id: 'u9', label: 'Maple Grove House', status: 'Available' }] }]
    if (path === '/admin/real-estate/maintenance-requests' && method === 'GET') {
      if (failList) return [500, { message: 'down' }]
      const shown = query.get('status') || query.get('priority') || query.get('search') ? [] : list
      return [200, { data: shown, total: shown.length }]
    }
    if (path === '/admin/real-estate/maintenance-requests' && method === 'POST')
      return [201, { data: { ...base, id: 'm5', referenceNumber: 'MR-00005', ...(body as object) } }]
    if (path.endsWith('/assign')) {
      const saved = { ...rows[1], status: 'In Progress', assignedTo: { id: 's1', fullName: 'Olive Owner' } }
      list = list.map((r) => (r.id === 'm2' ? saved : r))
      return [200, { data: saved }]
    }
    if (path.endsWith('/resolve')) {
      const saved = { ...base, status: 'Resolved', resolutionNotes: (body as { resolutionNotes?: string }).resolutionNotes }
      return [200, { data: saved }]
    }
    return [404, { message: 'not here' }]
  })
}

function renderPage() {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Agent', role: 'staff', permissionCodes: ['manage_re_maintenance'] }))
  const store = createStoreWith({ admin: { customers: customersReducer, realEstateLeases: leasesReducer, realEstateMaintenance: maintenanceReducer } })
  render(
    <Provider store={store}>
      <MaintenancePage />
      <Toaster />
    </Provider>,
  )
}

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

const rowOf = (text: string) => screen.getByRole('row', { name: new RegExp(text) })

describe('maintenance rules', () => {
  it.each([
    ['Open', true],
    ['In Progress', true],
    ['Resolved', false],
    ['Closed', false],
  ])('%s offers actions: %s', (status, offered) => expect(canWorkOn(status)).toBe(offered))

  it('leaves empty optional values out of the body', () => {
    expect(maintenanceBody({ ...emptyMaintenanceForm, title: '  Leak ', unitId: 'u1', description: '  ' })).toEqual({
      title: 'Leak',
      unitId: 'u1',
      category: 'Other',
      priority: 'Medium',
    })
  })
})

describe('MaintenancePage', () => {
  it('shows the cells, offers actions on open and in-progress requests only and names the empty table by its filters', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage()
    await screen.findByText('Leaking kitchen faucet')
    const open = rowOf('MR-00001')
    expect(within(open).getByText('Harbor View Residences')).toBeTruthy()
    expect(within(open).getByText('Unassigned')).toBeTruthy()
    for (const ref of ['MR-00001', 'MR-00002']) {
      expect(within(rowOf(ref)).getByRole('button', { name: 'Assign' })).toBeTruthy()
      expect(within(rowOf(ref)).getByRole('button', { name: 'Mark resolved' })).toBeTruthy()
    }
    for (const ref of ['MR-00003', 'MR-00004']) expect(within(rowOf(ref)).queryAllByRole('button')).toEqual([])
    expect(within(rowOf('MR-00003')).getAllByText('—')).toHaveLength(2)
    expect(calls.filter((c) => c.path === '/admin/customers').map((c) => [c.query.get('page'), c.query.get('limit')])).toEqual([['1', '200']])

    await user.click(screen.getByRole('button', { name: /Filter/ }))
    await user.type(screen.getByRole('textbox', { name: 'Search' }), 'x')
    await screen.findByText('No requests match the selected filters.')
    expect(calls.at(-1)?.query.get('page')).toBe('1')
    await user.click(screen.getByRole('button', { name: 'Clear' }))
    await screen.findByText('Leaking kitchen faucet')
  })

  it('logs a request on a looked-up unit with a tenant added on the spot', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage()
    await screen.findByText('Leaking kitchen faucet')
    await user.click(screen.getByRole('button', { name: /Log Request/ }))
    const form = await screen.findByRole('dialog', { name: 'Log Maintenance Request' })
    const log = within(form).getByRole('button', { name: 'Log Request' })
    expect(log).toHaveProperty('disabled', true)

    await user.type(within(form).getByLabelText('Unit (optional)'), 'maple')
    fireEvent.mouseDown(await within(form).findByRole('option', { name: 'Maple Grove House' }))
    await user.type(within(form).getByLabelText('Tenant'), 'Tess Tenant')
    await user.click(within(form).getByRole('button', { name: 'Add new customer' }))
    const adding = await screen.findByRole('dialog', { name: 'Add New Customer' })
    await user.click(within(adding).getByRole('button', { name: 'Add Customer' }))
    await screen.findByText('Customer added')
    await user.type(within(form).getByLabelText('Title *'), '  Broken boiler ')
    await user.click(log)
    await screen.findByText('Request MR-00005 logged')
    const post = calls.find((c) => c.path === '/admin/real-estate/maintenance-requests' && c.method === 'POST')
    expect(post?.body).toEqual({ unitId: 'u9', tenantId: 'c-new-1', title: 'Broken boiler', category: 'Other', priority: 'Medium' })
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Log Maintenance Request' })).toBeNull())
  })

  it('assigns with the current assignee preselected and resolves with the notes', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage()
    await screen.findByText('Dishwasher')
    await user.click(within(rowOf('MR-00002')).getByRole('button', { name: 'Assign' }))
    const dialog = await screen.findByRole('dialog', { name: 'Assign Request' })
    expect(within(dialog).getByRole('combobox').textContent).toContain('Avery Agent')
    await user.click(within(dialog).getByRole('button', { name: 'Assign' }))
    // The toast, beside the column header of the same name.
    await waitFor(() => expect(screen.getAllByText('Assigned').filter((e) => e.tagName !== 'TH')).toHaveLength(1))
    expect(calls.find((c) => c.path.endsWith('/assign'))?.body).toEqual({ assignedToId: 's2' })
    await waitFor(() => expect(within(rowOf('MR-00002')).getByText('Olive Owner')).toBeTruthy())

    await user.click(within(rowOf('MR-00001')).getByRole('button', { name: 'Mark resolved' }))
    const resolving = await screen.findByRole('dialog', { name: 'Mark Resolved' })
    await user.type(within(resolving).getByLabelText('Resolution Notes'), 'New washer fitted')
    await user.click(within(resolving).getByRole('button', { name: 'Mark Resolved' }))
    await screen.findByText('Marked resolved')
    expect(calls.find((c) => c.path.endsWith('/resolve'))?.body).toEqual({ resolutionNotes: 'New washer fitted' })
    await waitFor(() => expect(within(rowOf('MR-00001')).queryAllByRole('button')).toEqual([]))
  })

  it('keeps an empty table without a toast when the list fails', async () => {
    mockServer({ failList: true })
    renderPage()
    await screen.findByText('No maintenance requests logged yet.')
  })
})
