import { fireEvent, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { todayDateString } from '@ui/workday'
import { mockServer, renderPage, type Routes } from '../testServer'
import StaffCheckinPage from './StaffCheckinPage'
import type { AttendanceRecord } from './attendanceRules'

vi.setConfig({ testTimeout: 20000 })

const owner = { role: 'admin' as const, permissionCodes: [] }

const row = (over: Partial<AttendanceRecord>) =>
  ({
    id: 'r1',
    userId: 'u1',
    user: { id: 'u1', name: 'Morgan Manager', email: 'm@x.test' },
    date: '2027-03-07',
    clockIn: '2027-03-07T14:00:00Z',
    clockOut: null,
    status: null,
    notes: null,
    breaks: [],
    isOnBreak: false,
    totalBreakMinutes: 0,
    breakMinutesAllowed: 60,
    hoursWorked: null,
    scheduledHours: null,
    lateClockIn: null,
    earlyClockOut: null,
    isLeave: false,
    ...over,
  }) as AttendanceRecord

const day = [
  row({ id: 'r1', clockOut: '2027-03-07T22:00:00Z', hoursWorked: 8 }),
  row({ id: 'r2', userId: 'u2', user: { id: 'u2', name: 'Casey Cashier', email: 'c@x.test' }, hoursWorked: 3 }),
  row({ id: 'leave-l1-2027-03-07', userId: 'u3', user: { id: 'u3', name: 'Taylor Technician', email: 't@x.test' }, clockIn: null, isLeave: true, status: 'Sick Leave' }),
]

const routes = (extra: Routes = {}): Routes => ({
  'GET /admin/attendance/staff': [200, { data: day }],
  'GET /admin/staff': [200, { data: [{ id: 'u2', fullName: 'Casey Cashier' }, { id: 'u4', name: 'Old Name' }] }],
  ...extra,
})

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

describe('StaffCheckinPage', () => {
  it('counts only people at work in the tiles and shows leave rows as such', async () => {
    const calls = mockServer(routes())
    renderPage(<StaffCheckinPage />, owner)
    const leave = (await screen.findByText('Taylor Technician')).closest('tr')!
    expect(within(leave).getByText('On Leave')).toBeInTheDocument()
    expect(within(leave).getByRole('button', { name: 'Edit Taylor Technician' })).toBeDisabled()
    expect(within(screen.getByText('Morgan Manager').closest('tr')!).getByText('Completed')).toBeInTheDocument()
    expect(within(screen.getByText('Casey Cashier').closest('tr')!).getByText('Present')).toBeInTheDocument()
    const tile = (label: string) => screen.getByText(label, { selector: 'p' }).nextSibling
    expect(tile('Present')).toHaveTextContent('2')
    expect(tile('Completed Shifts')).toHaveTextContent('1')
    // The hours of everyone at work, divided by the completed shifts.
    expect(tile('Avg Hours')).toHaveTextContent('11.0')
    expect(calls[0].query.get('date')).toBe(todayDateString())
  })

  it('warns of an off-day without stopping the record, and sends the times as instants', async () => {
    const calls = mockServer(
      routes({
        'GET /admin/medical/staff/u2/schedule': [200, { data: { workingDays: ['Mon', 'Tue', 'Wed', 'Thu', 'Fri'], workStartTime: '09:00', workEndTime: '17:00' } }],
        'POST /admin/attendance/manual': [201, { data: {} }],
      }),
    )
    renderPage(<StaffCheckinPage />, owner)
    const user = userEvent.setup()
    await screen.findByText('Morgan Manager')
    await user.click(screen.getByRole('button', { name: 'Add Record' }))
    await user.click(screen.getByRole('combobox', { name: 'Staff Member *' }))
    await user.click(await screen.findByRole('option', { name: 'Casey Cashier' }))
    // 2027-03-07 is a Sunday.
    fireEvent.change(screen.getByLabelText('Date *'), { target: { value: '2027-03-07' } })
    fireEvent.change(screen.getByLabelText('Clock In *'), { target: { value: '2027-03-07T08:15' } })
    expect(await screen.findByText('Today is an off-day for this staff member (Sun).')).toHaveClass('text-red-600')

    fireEvent.change(screen.getByLabelText('Date *'), { target: { value: '2027-03-08' } })
    expect(screen.getByText('Outside working hours (09:00 – 17:00)')).toBeInTheDocument()
    await user.click(screen.getByRole('button', { name: 'Add Record' }))
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument())
    expect(calls.find((c) => c.method === 'POST')?.body).toEqual({
      userId: 'u2',
      date: '2027-03-08',
      clockIn: new Date(2027, 2, 7, 8, 15).toISOString(),
    })
  })

  it('keeps a dialog open when the server refuses, and reloads after marking leave', async () => {
    let refuse = true
    const calls = mockServer(
      routes({
        'POST /admin/medical/leaves': () => (refuse ? [409, { message: 'This employee already has leave on these dates' }] : [201, { data: {} }]),
      }),
    )
    renderPage(<StaffCheckinPage />, owner)
    const user = userEvent.setup()
    await screen.findByText('Morgan Manager')
    await user.click(screen.getByRole('button', { name: 'Mark Leave' }))
    await user.click(screen.getByRole('combobox', { name: 'Staff Member *' }))
    await user.click(await screen.findByRole('option', { name: 'Old Name' }))
    await user.type(screen.getByLabelText('Reason / Note'), 'Vacation')
    await user.click(screen.getByRole('button', { name: 'Mark as Leave' }))
    await waitFor(() => expect(calls.filter((c) => c.method === 'POST')).toHaveLength(1))
    expect(screen.getByRole('dialog', { name: 'Mark Staff Leave' })).toBeInTheDocument()

    refuse = false
    await user.click(screen.getByRole('button', { name: 'Mark as Leave' }))
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument())
    const today = todayDateString()
    expect(calls.filter((c) => c.method === 'POST').at(-1)?.body).toEqual({ userId: 'u4', startDate: today, endDate: today, reason: 'Vacation' })
    expect(calls.filter((c) => c.path === '/admin/attendance/staff')).toHaveLength(2)
  })
})
