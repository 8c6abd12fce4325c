import { fireEvent, render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import customersReducer from '@core/customers/customersSlice'
import leasesReducer from '../leases/leasesSlice'
import { customerBook, json, mockFetch, type Call } from '../testApi'
import DealsPage from './DealsPage'
import dealsReducer from './dealsSlice'
import type { Deal, DealColumn } from './dealRules'

vi.setConfig({ testTimeout: 30000 })

const columns: DealColumn[] = [
  { id: 'new', name: 'New', isWonStage: false, isLostStage: false },
  { id: 'won', name: 'Won', isWonStage: true, isLostStage: false },
  { id: 'lost', name: 'Lost', isWonStage: false, isLostStage: true },
]
const base: Deal = { id: 'd1', referenceNumber: 'DL-00001', dealType: 'sale', unitId: 'u1', unit: { property: { title: 'Maple Grove House' } }, dealValue: '450000', currency: 'USD', column: { id: 'new' }, order: 0, status: 'Open', agent: { fullName: 'Avery Agent' } }
const deals: Deal[] = [
  base,
  { ...base, id: 'd2', referenceNumber: 'DL-00002', unit: null, order: 1 },
  { ...base, id: 'd3', referenceNumber: 'DL-00003', dealType: 'lease', dealValue: 2100, unit: { property: { title: 'Harbor View Residences' } }, column: { id: 'won' }, status: 'Won' },
  { ...base, id: 'd4', referenceNumber: 'DL-00004', unit: { property: { title: 'Hidden Deal' } }, column: { id: 'gone' } },
]

function mockServer(answer: (call: Call) => [number, unknown] | null = () => null) {
  const customers = customerBook()
  return mockFetch((call) => {
    const own = answer(call)
    if (own) return own
    const customerAnswer = customers(call)
    if (customerAnswer) return customerAnswer
    const { method, path } = call
    if (path === '/admin/staff') return [200, { data: [{ id: 's1', fullName: 'Avery Agent' }] }]
    if (path === '/admin/real-estate/deal-columns') return [200, { data: columns }]
    if (path === '/admin/real-estate/deals' && method === 'GET') return [200, { data: deals }]
    if (path.endsWith('/move')) return [200, { data: { ...base, column: { id: (call.body as { columnId: string }).columnId } } }]
    return [404, { message: 'not here' }]
  })
}

function renderPage() {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Agent', role: 'staff', permissionCodes: ['manage_re_deals'] }))
  const store = createStoreWith({ admin: { customers: customersReducer, realEstateLeases: leasesReducer, realEstateDeals: dealsReducer } })
  render(
    <Provider store={store}>
      <DealsPage />
      <Toaster />
    </Provider>,
  )
}

const column = (name: string) => screen.getByRole('region', { name: `Column ${name}` })
const card = (ref: string) => screen.getByLabelText(`Deal ${ref}`)
const transfer = () => ({ setData: vi.fn(), getData: vi.fn(), effectAllowed: '', dropEffect: '' })
function drag(ref: string, to: string) {
  const dataTransfer = transfer()
  fireEvent.dragStart(card(ref), { dataTransfer })
  fireEvent.dragOver(column(to), { dataTransfer })
  fireEvent.drop(column(to), { dataTransfer })
}
const moves = (calls: Call[]) => calls.filter((c) => c.path.endsWith('/move')).map((c) => c.body)

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

describe('DealsPage', () => {
  it('lays out the board and moves dropped deals to the end of the column, asking the lost reason first', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage()
    await screen.findByText('Maple Grove House')
    expect(within(column('New')).getByText('DL-00002')).toBeTruthy() // no property title: the reference
    expect(screen.queryByText('Hidden Deal')).toBeNull()
    expect(within(column('New')).getByText('2')).toBeTruthy()
    expect(within(column('Won')).getByText('$2,100')).toBeTruthy()
    expect(within(column('Won')).queryByRole('button', { name: 'Menu of Won' })).toBeNull()
    expect(calls.filter((c) => c.path === '/admin/real-estate/deals').map((c) => c.search)).toEqual([''])

    drag('DL-00001', 'Won')
    await screen.findByText('Deal marked Won — commission logged for the agent')
    expect(moves(calls)).toEqual([{ columnId: 'won', order: 1 }])
    await waitFor(() => expect(calls.filter((c) => c.path === '/admin/real-estate/deals')).toHaveLength(2))

    drag('DL-00002', 'New')
    await waitFor(() => expect(moves(calls)).toHaveLength(2))
    expect(moves(calls)[1]).toEqual({ columnId: 'new', order: 2 })

    drag('DL-00002', 'Lost')
    const lost = await screen.findByRole('dialog', { name: 'Mark as Lost' })
    await user.click(within(lost).getByRole('button', { name: 'Cancel' }))
    expect(moves(calls)).toHaveLength(2)
    drag('DL-00002', 'Lost')
    const again = await screen.findByRole('dialog', { name: 'Mark as Lost' })
    await user.type(within(again).getByLabelText('Reason (optional)'), 'Went with another agency')
    await user.click(within(again).getByRole('button', { name: 'Confirm' }))
    await waitFor(() => expect(moves(calls)).toHaveLength(3))
    expect(moves(calls)[2]).toEqual({ columnId: 'lost', order: 0, lostReason: 'Went with another agency' })
  })

  it('finalizes a won letting once however often Create Lease is pressed', async () => {
    const user = userEvent.setup()
    let answer!: (r: Response) => void
    const calls = mockServer()
    const fetchMock = globalThis.fetch as unknown as ReturnType<typeof vi.fn>
    const original = fetchMock.getMockImplementation()!
    fetchMock.mockImplementation(async (input: RequestInfo | URL, init?: RequestInit) => {
      if (String(input).endsWith('/create-lease')) {
        calls.push({ method: 'POST', path: 'create-lease', search: '', query: new URLSearchParams(), body: JSON.parse(String(init?.body)) })
        return new Promise<Response>((resolve) => (answer = resolve))
      }
      return original(input, init)
    })
    renderPage()
    await user.click(await screen.findByRole('button', { name: 'Finalize lease →' }))
    const dialog = await screen.findByRole('dialog', { name: 'Finalize Lease — DL-00003' })
    expect(within(dialog).getByLabelText('Rent Amount *')).toHaveProperty('value', '2100')
    const create = within(dialog).getByRole('button', { name: 'Create Lease' })
    expect(create).toHaveProperty('disabled', true)
    fireEvent.change(within(dialog).getByLabelText('Start Date *'), { target: { value: '2027-02-01' } })
    fireEvent.change(within(dialog).getByLabelText('End Date *'), { target: { value: '2028-01-31' } })
    fireEvent.click(create)
    fireEvent.click(create)
    await waitFor(() => expect(calls.filter((c) => c.path === 'create-lease')).toHaveLength(1))
    expect(calls.find((c) => c.path === 'create-lease')?.body).toEqual({ startDate: '2027-02-01', endDate: '2028-01-31', rentAmount: 2100, billingCycle: 'Monthly' })
    answer(json(201, { data: { deal: { ...deals[2], leaseId: 'l9' }, lease: { id: 'l9', referenceNumber: 'LSE-00004' } } }))
    await screen.findByText('Lease created from deal')
    expect(calls.filter((c) => c.path === 'create-lease')).toHaveLength(1)
  })

  it('tells a refused column deletion apart and sends columnId only from a column', async () => {
    const user = userEvent.setup()
    const calls = mockServer((c) => {
      if (c.method === 'DELETE') return [409, { message: 'This column still holds deals' }]
      if (c.path === '/admin/real-estate/unit-lookup') return [200, { data: [{ id: 'u7', label: 'Birch House', purpose: 'For Sale', status: 'Available' }] }]
      if (c.path === '/admin/real-estate/deals' && c.method === 'POST') return [201, { data: { ...base, referenceNumber: 'DL-00009' } }]
      return null
    })
    renderPage()
    await screen.findByText('Maple Grove House')
    await user.click(screen.getByRole('button', { name: 'Menu of New' }))
    await user.click(screen.getByRole('menuitem', { name: 'Delete' }))
    const confirm = await screen.findByRole('dialog', { name: 'Delete Column' })
    await user.click(within(confirm).getByRole('button', { name: 'Delete' }))
    await screen.findByText('Failed to delete column (it may still have deals in it)')
    expect(screen.getByRole('region', { name: 'Column New' })).toBeTruthy()

    await user.click(within(column('New')).getByRole('button', { name: 'Add deal' }))
    const form = await screen.findByRole('dialog', { name: 'New Deal' })
    await user.type(within(form).getByLabelText('Unit / Property *'), 'bir')
    fireEvent.mouseDown(await within(form).findByRole('option', { name: 'Birch House (For Sale, Available)' }))
    expect(within(form).getByRole('button', { name: 'Create Deal' })).toHaveProperty('disabled', true)
    await user.type(within(form).getByLabelText('Deal Value *'), '300000')
    await user.click(within(form).getByRole('button', { name: 'Create Deal' }))
    await screen.findByText('Deal DL-00009 created')
    expect(calls.find((c) => c.path === '/admin/real-estate/deals' && c.method === 'POST')?.body).toEqual({
      dealType: 'sale',
      unitId: 'u7',
      dealValue: 300000,
      currency: 'USD',
      columnId: 'new',
    })
  })
})
