import { act, fireEvent, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { toast } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { mockServer, renderPage, type Call, type Routes } from '../testServer'
import LeavePage from './LeavePage'
import { fetchMyUsage, type LeaveRequest, type QuotaUsage } from './leaveSlice'

vi.setConfig({ testTimeout: 20000 })

const owner = { role: 'admin' as const, permissionCodes: [] }
const manager = { role: 'manager' as const, permissionCodes: ['manage_leave'] }

const request = (over: Partial<LeaveRequest>): LeaveRequest => ({
  id: 'l1',
  user: { name: 'Casey Cashier', department: 'Sales', employeeId: 'EMP-002' },
  leaveType: 'Annual Leave',
  quotaId: 'q1',
  quota: { title: 'Annual Leave' },
  startDate: '2027-03-03',
  endDate: '2027-03-05',
  durationType: 'full_day',
  hours: null,
  daysConsumed: 3,
  reason: 'Family visit',
  status: 'Pending',
  adminNotes: null,
  ...over,
})

const usage: QuotaUsage[] = [
  { id: 'q1', title: 'Annual Leave', totalDays: 12, usedDays: 2, remainingDays: 10, isFull: false },
  { id: 'q2', title: 'Short Leave', totalDays: 4, usedDays: 4, remainingDays: 0, isFull: true },
]

function routes(extra: Routes = {}): Routes {
  return {
    'GET /admin/leave': [200, { data: [request({})], total: 1, statusCounts: { Pending: 1, Approved: 4, Rejected: 2 } }],
    'GET /admin/leave-quotas': [200, { data: usage.map(({ id, title, totalDays }) => ({ id, title, totalDays })), weeklyOffDays: ['Sunday'] }],
    'GET /admin/leave-quotas/my-usage': [200, { data: usage }],
    'GET /admin/staff': [200, { data: [{ id: 's1', fullName: 'Casey Cashier', email: 'casey@x.test' }] }],
    ...extra,
  }
}

const leaveLists = (calls: Call[]) => calls.filter((c) => c.method === 'GET' && c.path === '/admin/leave')

afterEach(() => {
  vi.restoreAllMocks()
  toast.dismiss()
  localStorage.clear()
})

async function pick(name: string, option: string | RegExp) {
  const user = userEvent.setup()
  await user.click(screen.getByRole('combobox', { name }))
  await user.click(await screen.findByRole('option', { name: option }))
}

describe('LeavePage', () => {
  it.each([
    ['the owner gets the management view', owner, 'Leave Management', ['Staff', 'Type', 'Dates', 'Duration', 'Status', 'Actions'], false],
    ['a manager who is not the owner gets the personal view', manager, 'My Leave', ['Type', 'Dates', 'Duration', 'Status'], true],
  ])('%s', async (_name, user, heading, headers, readsUsage) => {
    const calls = mockServer(routes())
    renderPage(<LeavePage />, user)
    expect(await screen.findByRole('heading', { name: heading })).toBeInTheDocument()
    const row = (await screen.findByText('3 days')).closest('tr')!
    expect(screen.getAllByRole('columnheader').map((h) => h.textContent)).toEqual(headers)
    expect(within(row).getByText('Pending')).toBeInTheDocument()
    expect(within(row).getByText(`${new Date(2027, 2, 3).toLocaleDateString()} → ${new Date(2027, 2, 5).toLocaleDateString()}`)).toBeInTheDocument()
    expect(calls.some((c) => c.path === '/admin/leave-quotas/my-usage')).toBe(readsUsage)
  })

  it('counts a full-day request without the days off, sends a half day on one date without hours, and reloads after it', async () => {
    const calls = mockServer(routes({ 'POST /admin/leave': [201, { data: {} }] }))
    renderPage(<LeavePage />, manager)
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Apply for Leave' }))
    await pick('Leave Type *', /Annual Leave/)
    expect(screen.getByText('2/12 days used · 10 remaining')).toBeInTheDocument()
    fireEvent.change(screen.getByLabelText('Start Date *'), { target: { value: '2027-03-03' } })
    fireEvent.change(screen.getByLabelText('End Date *'), { target: { value: '2027-03-05' } })
    expect(screen.getByText('3 day(s) requested')).toBeInTheDocument()
    fireEvent.change(screen.getByLabelText('End Date *'), { target: { value: '2027-03-08' } }) // over a Sunday
    expect(screen.getByText('5 day(s) requested')).toBeInTheDocument()

    // Custom hours typed, then half day: the hours and the end date go.
    await pick('Duration *', 'Custom Hours')
    await user.type(screen.getByLabelText('Hours *'), '2.5')
    expect(screen.getByText('2.5 hour(s) requested')).toBeInTheDocument()
    await pick('Duration *', 'Half Day')
    expect(screen.queryByLabelText('Hours *')).not.toBeInTheDocument()
    expect(screen.queryByLabelText('End Date *')).not.toBeInTheDocument()
    expect(screen.getByText('Half day requested — measured against your own shift length')).toBeInTheDocument()
    const listsBefore = leaveLists(calls).length
    await user.click(screen.getByRole('button', { name: 'Submit Request' }))

    expect(await screen.findByText('Leave request submitted')).toBeInTheDocument()
    expect(calls.find((c) => c.method === 'POST')?.body).toEqual({
      leaveType: 'Annual Leave',
      quotaId: 'q1',
      startDate: '2027-03-03',
      endDate: '2027-03-03',
      reason: '',
      durationType: 'half_day',
    })
    await waitFor(() => expect(leaveLists(calls).length).toBe(listsBefore + 1))
    expect(leaveLists(calls).at(-1)!.query.get('page')).toBe('1')
    expect(calls.filter((c) => c.path === '/admin/leave-quotas/my-usage')).toHaveLength(2)
    expect(screen.queryByRole('dialog', { name: 'Apply for Leave' })).not.toBeInTheDocument()
  })

  it('stops a request with the first failed check, offers no full quota, and notices one that filled meanwhile', async () => {
    const calls = mockServer(routes())
    const store = renderPage(<LeavePage />, manager)
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Apply for Leave' }))
    await user.click(screen.getByRole('button', { name: 'Submit Request' }))
    expect(screen.getByText('Please select a leave type.')).toBeInTheDocument()

    await user.click(screen.getByRole('combobox', { name: 'Leave Type *' }))
    const full = await screen.findByRole('option', { name: /Short Leave/ })
    expect(full).toHaveAttribute('aria-disabled', 'true')
    expect(within(full).getByText('Full')).toBeInTheDocument()
    await user.click(screen.getByRole('option', { name: /Annual Leave/ }))
    expect(screen.getByText('10 days left')).toBeInTheDocument()

    fireEvent.change(screen.getByLabelText('Start Date *'), { target: { value: '2027-03-05' } })
    fireEvent.change(screen.getByLabelText('End Date *'), { target: { value: '2027-03-03' } })
    await user.click(screen.getByRole('button', { name: 'Submit Request' }))
    expect(screen.getByText('End date cannot be before start date.')).toBeInTheDocument()

    vi.restoreAllMocks()
    mockServer(routes({ 'GET /admin/leave-quotas/my-usage': [200, { data: [{ ...usage[0], usedDays: 12, remainingDays: 0, isFull: true }] }] }))
    await act(() => store.dispatch(fetchMyUsage()))
    fireEvent.change(screen.getByLabelText('End Date *'), { target: { value: '2027-03-06' } })
    await user.click(screen.getByRole('button', { name: 'Submit Request' }))
    expect(screen.getByText('Your "Annual Leave" quota is full (12/12 days used).')).toBeInTheDocument()
    expect(calls.some((c) => c.method === 'POST')).toBe(false)
  })

  it('tells an employee on probation before the request that no leave can be taken', async () => {
    const reason = 'Employees on probation cannot apply for leave'
    const blocked = usage.map((q) => ({ ...q, remainingDays: 0, isFull: true, unavailableReason: reason }))
    const calls = mockServer(routes({ 'GET /admin/leave-quotas/my-usage': [200, { data: blocked }] }))
    renderPage(<LeavePage />, manager)
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Apply for Leave' }))
    expect(await screen.findByRole('note')).toHaveTextContent(reason)
    // The note stands above the field (the open list would cover it below) and describes it.
    expect(screen.getByRole('combobox', { name: 'Leave Type *' })).toHaveAccessibleDescription(reason)
    await user.click(screen.getByRole('combobox', { name: 'Leave Type *' }))
    const annual = await screen.findByRole('option', { name: /Annual Leave/ })
    expect(annual).toHaveAttribute('aria-disabled', 'true')
    expect(within(annual).getByText('Unavailable')).toBeInTheDocument()
    expect(screen.queryByText(/days left/)).toBeNull()
    await user.keyboard('{Escape}')
    await user.click(screen.getByRole('button', { name: 'Submit Request' }))
    expect(screen.getAllByText(reason)).toHaveLength(2)
    expect(calls.some((c) => c.method === 'POST')).toBe(false)
  })

  it('shows the server refusal of a request as a toast and keeps the dialog open', async () => {
    mockServer(routes({ 'POST /admin/leave': [422, { message: 'Not enough "Annual Leave" leave: 10 of 12 days left in 2027, 11 requested' }] }))
    renderPage(<LeavePage />, manager)
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Apply for Leave' }))
    await pick('Leave Type *', /Annual Leave/)
    fireEvent.change(screen.getByLabelText('Start Date *'), { target: { value: '2027-03-01' } })
    fireEvent.change(screen.getByLabelText('End Date *'), { target: { value: '2027-03-11' } })
    await user.click(screen.getByRole('button', { name: 'Submit Request' }))
    expect(await screen.findByText('Not enough "Annual Leave" leave: 10 of 12 days left in 2027, 11 requested')).toBeInTheDocument()
    expect(screen.getByRole('dialog', { name: 'Apply for Leave' })).toBeInTheDocument()
  })

  it('approving on page 3 goes back to page 1 and reloads the quotas', async () => {
    const calls = mockServer(
      routes({
        'GET /admin/leave': (c) => [
          200,
          { data: [request({ id: `l-${c.query.get('page')}` })], total: 25, statusCounts: { Pending: 1, Approved: 24, Rejected: 0 } },
        ],
        'PATCH /admin/leave/l-3/approve': [200, { data: {} }],
      }),
    )
    renderPage(<LeavePage />, owner)
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: '3' }))
    await waitFor(() => expect(leaveLists(calls).at(-1)!.query.get('page')).toBe('3'))
    await user.click(await screen.findByRole('button', { name: 'Review' }))
    const dialog = screen.getByRole('dialog', { name: 'Review Leave Request' })
    expect(within(dialog).getByText('EMP-002')).toBeInTheDocument()
    expect(within(dialog).getByText('Family visit')).toBeInTheDocument()
    await user.type(within(dialog).getByLabelText('Notes (optional)'), 'Enjoy')
    await user.click(within(dialog).getByRole('button', { name: 'Approve' }))

    expect(await screen.findByText('Leave approved')).toBeInTheDocument()
    expect(calls.find((c) => c.method === 'PATCH')?.body).toEqual({ adminNotes: 'Enjoy' })
    await waitFor(() => expect(leaveLists(calls).at(-1)!.query.get('page')).toBe('1'))
    expect(calls.filter((c) => c.path === '/admin/leave-quotas')).toHaveLength(2)
  })

  it('adds leave for staff with a leave type created on the spot, approved at once', async () => {
    const quotas: { id: string; title: string; totalDays: number }[] = []
    const calls = mockServer(
      routes({
        'GET /admin/leave-quotas': () => [200, { data: quotas }],
        'POST /admin/leave-quotas': () => (quotas.push({ id: 'q9', title: 'Wedding', totalDays: 3 }), [201, { data: quotas[0] }]),
        'POST /admin/leave/add-for-staff': [201, { data: {} }],
      }),
    )
    renderPage(<LeavePage />, owner)
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Add Leave for Staff' }))
    await user.click(screen.getByRole('button', { name: 'Add Leave' }))
    expect(screen.getByText('Please select a staff member.')).toBeInTheDocument()
    await pick('Staff Member *', 'Casey Cashier — casey@x.test')

    await user.click(screen.getAllByRole('button', { name: 'Add new' })[1])
    await user.type(screen.getByLabelText('Title *'), '  Wedding ')
    await user.type(screen.getByLabelText('Total Days *'), '3')
    await user.click(screen.getByRole('button', { name: 'Add Leave Type' }))
    expect(await screen.findByText('Leave type added')).toBeInTheDocument()
    expect(calls.find((c) => c.path === '/admin/leave-quotas' && c.method === 'POST')?.body).toEqual({ title: 'Wedding', totalDays: 3 })
    await waitFor(() => expect(screen.getByRole('combobox', { name: 'Leave Type' })).toHaveTextContent('Wedding (3 days)'))

    fireEvent.change(screen.getByLabelText('Start Date *'), { target: { value: '2027-03-03' } })
    fireEvent.change(screen.getByLabelText('End Date *'), { target: { value: '2027-03-03' } })
    expect(screen.getByText('1 day(s) — will be auto-approved')).toBeInTheDocument()
    await user.click(screen.getByRole('button', { name: 'Add Leave' }))
    expect(await screen.findByText('Leave added for staff member')).toBeInTheDocument()
    expect(calls.find((c) => c.path === '/admin/leave/add-for-staff')?.body).toEqual({
      staffId: 's1',
      leaveType: 'Wedding',
      quotaId: 'q9',
      startDate: '2027-03-03',
      endDate: '2027-03-03',
      reason: '',
      durationType: 'full_day',
    })
  })

  it('names the filter in the empty text', async () => {
    mockServer(routes({ 'GET /admin/leave': [200, { data: [], total: 0 }] }))
    renderPage(<LeavePage />, owner)
    expect(await screen.findByText('No leave requests yet.')).toBeInTheDocument()
    await userEvent.setup().click(screen.getByRole('button', { name: 'Pending' }))
    expect(await screen.findByText('No pending requests.')).toBeInTheDocument()
  })
})
