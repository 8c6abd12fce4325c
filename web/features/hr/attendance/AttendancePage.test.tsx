import { fireEvent, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { toast } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { todayDateString } from '@ui/workday'
import { mockServer, renderPage, type Call, type Routes } from '../testServer'
import AttendancePage from './AttendancePage'
import { addDays, type AttendanceRecord } from './attendanceRules'

vi.setConfig({ testTimeout: 20000 })

const owner = { role: 'admin' as const, permissionCodes: [] }

const base: AttendanceRecord = {
  id: 'r1',
  userId: 'u1',
  user: { id: 'u1', name: 'Morgan Manager', email: 'morgan@x.test' },
  date: '2027-03-04',
  clockIn: null,
  clockOut: null,
  status: null,
  notes: null,
  breaks: [],
  isOnBreak: false,
  totalBreakMinutes: 0,
  breakMinutesAllowed: 60,
  hoursWorked: null,
  scheduledHours: 9,
  lateClockIn: null,
  earlyClockOut: null,
}
const rec = (over: Partial<AttendanceRecord>): AttendanceRecord => ({ ...base, ...over })

const staffList = [
  { id: 'u1', fullName: 'Morgan Manager', email: 'morgan@x.test' },
  { id: 'u2', fullName: 'Casey Cashier', email: 'casey@x.test' },
]

const ranges = (calls: Call[]) =>
  calls.filter((c) => c.path === '/admin/attendance/staff').map((c) => [c.query.get('from'), c.query.get('to')])

function routes(records: AttendanceRecord[], extra: Routes = {}): Routes {
  return { 'GET /admin/attendance/staff': [200, { data: records }], 'GET /admin/staff': [200, { data: staffList }], ...extra }
}

afterEach(() => {
  vi.restoreAllMocks()
  toast.dismiss()
  localStorage.clear()
})

describe('AttendancePage', () => {
  it('moves the range by its own length and never past today', async () => {
    const calls = mockServer(routes([]))
    renderPage(<AttendancePage />, owner)
    const today = todayDateString()
    expect(await screen.findByText('No attendance records for the selected date range.')).toBeInTheDocument()
    expect(screen.getByRole('button', { name: 'Next range' })).toBeDisabled()
    expect(screen.queryByRole('button', { name: 'Today' })).not.toBeInTheDocument()

    fireEvent.change(screen.getByLabelText('from'), { target: { value: addDays(today, -2) } })
    // "from" may not pass "to", nor "to" today.
    fireEvent.change(screen.getByLabelText('from'), { target: { value: addDays(today, 1) } })
    fireEvent.change(screen.getByLabelText('to'), { target: { value: addDays(today, 1) } })
    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Previous range' }))
    expect(screen.getByRole('button', { name: 'Next range' })).toBeEnabled()
    await user.click(screen.getByRole('button', { name: 'Today' }))
    await waitFor(() =>
      expect(ranges(calls)).toEqual([
        [today, today],
        [addDays(today, -2), today],
        [addDays(today, -5), addDays(today, -3)],
        [today, today],
      ]),
    )
  })

  it('shows the tiles, the derived states, break text and an absent row that offers a record', async () => {
    const records = [
      rec({
        id: 'r1',
        clockIn: '2027-03-04T09:00:00Z',
        clockOut: '2027-03-04T17:30:00Z',
        hoursWorked: 7.25,
        totalBreakMinutes: 75,
        lateClockIn: true,
        notes: 'Dentist',
      }),
      rec({ id: 'r2', userId: 'u2', user: { id: 'u2', name: 'Casey Cashier', email: 'casey@x.test' }, clockIn: '2027-03-04T10:00:00Z', totalBreakMinutes: 30, isOnBreak: true, hoursWorked: 1.75 }),
      rec({ id: 'absent-u3-2027-03-04', userId: 'u3', user: { id: 'u3', name: 'Sam Staff', email: 'sam@x.test' }, status: 'Absent' }),
    ]
    mockServer(routes(records))
    renderPage(<AttendancePage />, owner)
    const morgan = (await screen.findByText('Morgan Manager')).closest('tr')!
    expect(within(morgan).getByText('Completed')).toBeInTheDocument()
    expect(within(morgan).getByText('1h 15m')).toHaveClass('text-red-600')
    expect(within(morgan).getByText('7 hrs 15 mins')).toHaveClass('text-red-600')
    expect(within(morgan).getByText('Mar 4, 2027')).toBeInTheDocument()
    const casey = screen.getByText('Casey Cashier').closest('tr')!
    expect(within(casey).getByText('Clocked In')).toBeInTheDocument()
    expect(within(casey).getByText('30m')).toHaveClass('text-green-600')
    expect(within(casey).getByText('(active)')).toBeInTheDocument()
    const sam = screen.getByText('Sam Staff').closest('tr')!
    expect(within(sam).getByText('Absent')).toBeInTheDocument()
    expect(within(sam).queryByRole('button', { name: /Edit|Delete/ })).not.toBeInTheDocument()

    const tile = (label: string) => screen.getByText(label, { selector: 'p' }).nextSibling
    expect(tile('Present')).toHaveTextContent('2')
    expect(tile('Completed Shifts')).toHaveTextContent('1')
    expect(tile('Absent')).toHaveTextContent('1')
    expect(tile('Avg Hours')).toHaveTextContent('4 hrs 30 mins')

    await userEvent.setup().click(within(sam).getByRole('button', { name: 'Add Record' }))
    const dialog = screen.getByRole('dialog', { name: 'Add Manual Attendance' })
    expect(within(dialog).getByLabelText('Date')).toHaveValue(todayDateString())
    expect(within(dialog).getByRole('button', { name: 'Save Record' })).toBeDisabled()
  })

  it('adds a manual record with plain times and reloads', async () => {
    const calls = mockServer(routes([], { 'POST /admin/attendance/manual': [201, { data: {} }] }))
    renderPage(<AttendancePage />, owner)
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Add Manual Record' }))
    await user.click(screen.getByRole('combobox', { name: 'Staff Member' }))
    await user.click(await screen.findByRole('option', { name: 'Casey Cashier — casey@x.test' }))
    fireEvent.change(screen.getByLabelText('Clock In'), { target: { value: '22:00' } })
    fireEvent.change(screen.getByLabelText('Clock Out (optional)'), { target: { value: '06:00' } })
    await user.click(screen.getByRole('button', { name: 'Save Record' }))
    expect(await screen.findByText('Attendance record added')).toBeInTheDocument()
    expect(calls.find((c) => c.method === 'POST')?.body).toEqual({
      userId: 'u2',
      date: todayDateString(),
      clockIn: '22:00',
      clockOut: '06:00',
      notes: null,
    })
    await waitFor(() => expect(ranges(calls)).toHaveLength(2))
  })

  it('puts an edited clock-out before the clock-in on the next day, and shows a refusal', async () => {
    let refuse = false
    const calls = mockServer(
      routes([rec({ clockIn: new Date(2027, 2, 4, 21, 5).toISOString(), clockOut: new Date(2027, 2, 4, 23, 0).toISOString(), notes: 'x' })], {
        'PATCH /admin/attendance/r1': () => (refuse ? [422, { message: 'clockOut cannot be in the future' }] : [200, { data: {} }]),
      }),
    )
    renderPage(<AttendancePage />, owner)
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Edit Morgan Manager 2027-03-04' }))
    const dialog = screen.getByRole('dialog', { name: 'Edit Attendance — Morgan Manager' })
    expect(within(dialog).getByLabelText('Clock In')).toHaveValue('21:05')
    fireEvent.change(within(dialog).getByLabelText('Clock In'), { target: { value: '22:00' } })
    fireEvent.change(within(dialog).getByLabelText('Clock Out'), { target: { value: '06:30' } })
    await user.clear(within(dialog).getByLabelText('Notes'))
    await user.click(within(dialog).getByRole('button', { name: 'Update' }))
    expect(await screen.findByText('Record updated')).toBeInTheDocument()
    expect(calls.find((c) => c.method === 'PATCH')?.body).toEqual({
      clockIn: new Date(2027, 2, 4, 22, 0).toISOString(),
      clockOut: new Date(2027, 2, 5, 6, 30).toISOString(),
      notes: null,
    })

    refuse = true
    await user.click(screen.getByRole('button', { name: 'Edit Morgan Manager 2027-03-04' }))
    await user.click(screen.getByRole('combobox', { name: 'Status (override)' }))
    await user.click(await screen.findByRole('option', { name: 'Half Day' }))
    await user.click(screen.getByRole('button', { name: 'Update' }))
    expect(await screen.findByText('clockOut cannot be in the future')).toBeInTheDocument()
    expect(calls.filter((c) => c.method === 'PATCH').at(-1)?.body).toMatchObject({ status: 'Half Day' })
    expect(screen.getByRole('dialog', { name: 'Edit Attendance — Morgan Manager' })).toBeInTheDocument()
  })

  it.each([
    ['the owner', owner, true],
    ['a manager holding the device code', { role: 'manager' as const, permissionCodes: ['manage_attendance', 'device_attendance'] }, true],
    ['a manager without it', { role: 'manager' as const, permissionCodes: ['manage_attendance'] }, false],
  ])('offers "Sync from Device" to %s: %s', async (_name, user, shown) => {
    mockServer(routes([]))
    renderPage(<AttendancePage />, user)
    await screen.findByText('No attendance records for the selected date range.')
    expect(screen.queryByRole('button', { name: 'Sync from Device' }) !== null).toBe(shown)
  })
})
