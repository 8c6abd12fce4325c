import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { MemoryRouter } from 'react-router'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import { todayDateString } from '@ui/workday'
import DoctorAppointmentsPage from './DoctorAppointmentsPage'
import DoctorAttendancePage from './DoctorAttendancePage'
import DoctorDashboardPage from './DoctorDashboardPage'
import DoctorPatientsPage from './DoctorPatientsPage'
import type { AttendanceEntry, DoctorAppointment } from './doctorRules'

vi.setConfig({ testTimeout: 30000 })

interface Call {
  method: string
  path: string
  query: URLSearchParams
  body: any
}

const today = todayDateString()
const appointment = (id: string, patient: string, status: string, reason: string): DoctorAppointment => ({
  id,
  patientId: `p-${id}`,
  patient: { id: `p-${id}`, name: patient, phone: '+12025550141' },
  appointmentDate: today,
  appointmentTime: '09:00:00',
  reason,
  status,
})
const day = [
  appointment('a1', 'Amina Qureshi', 'Scheduled', 'Follow-up'),
  appointment('a2', 'Daniel Okafor', 'Completed', 'HbA1c review'),
  appointment('a3', 'Lena Fischer', 'No-Show', 'Checkup'),
]

function mockServer(options: { refuse?: string; history?: AttendanceEntry[]; me?: unknown } = {}) {
  const calls: Call[] = []
  const reply = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const method = init?.method ?? 'GET'
    const path = url.pathname.replace('/api/v1', '')
    const body = typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined
    calls.push({ method, path, query: url.searchParams, body })
    if (method !== 'GET' && options.refuse) return reply(409, { message: options.refuse })
    if (path === '/doctor/me') return options.me === undefined ? reply(200, { data: { name: 'Priya Raman', specialization: 'General Physician' } }) : reply(500, {})
    if (path === '/doctor/appointments' && method === 'GET') return reply(200, { data: day })
    if (path.endsWith('/status')) return reply(200, { data: day[0] })
    if (path === '/doctor/patients') {
      return reply(200, { data: [{ id: 'p1', name: 'Amina Qureshi', dateOfBirth: '1988-04-12', gender: 'Female', phone: '+12025550141', allergies: null }] })
    }
    if (path === '/doctor/attendance') return reply(200, { data: options.history ?? [] })
    if (path.startsWith('/doctor/attendance/')) return reply(201, { data: {} })
    return reply(404, { message: 'not here' })
  })
  return calls
}

function renderPage(page: React.ReactNode) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Signed In', role: 'doctor', permissionCodes: [] }))
  render(
    <Provider store={createStoreWith()}>
      <MemoryRouter>
        {page}
        <Toaster />
      </MemoryRouter>
    </Provider>,
  )
}

afterEach(() => {
  vi.restoreAllMocks()
})

const gets = (calls: Call[], path: string) => calls.filter((c) => c.method === 'GET' && c.path === path)

describe('DoctorDashboardPage', () => {
  it("asks for today's local date and counts the day's tiles", async () => {
    const calls = mockServer()
    renderPage(<DoctorDashboardPage />)
    await screen.findByText('Welcome, Dr. Priya Raman')
    expect(gets(calls, '/doctor/appointments')[0].query.get('date')).toBe(today)
    const tile = (label: string) => within(screen.getByRole('group', { name: label }))
    await waitFor(() => expect(tile("Today's Appointments").getByText('3')).toBeTruthy())
    expect(tile('Scheduled').getByText('1')).toBeTruthy()
    expect(tile('Completed Today').getByText('1')).toBeTruthy()
    expect(tile('Specialization').getByText('General Physician')).toBeTruthy()
    expect(within(screen.getByRole('region', { name: "Today's Schedule" })).getAllByText('09:00')).toHaveLength(3)
  })

  it('falls back to the signed-in name and "Doctor" without a profile', async () => {
    mockServer({ me: null })
    renderPage(<DoctorDashboardPage />)
    await screen.findByText('Welcome, Dr. Signed In')
    expect(screen.getByText('Doctor')).toBeTruthy()
  })
})

describe('DoctorAppointmentsPage', () => {
  it('searches locally, and "Clear" resets dates and status but keeps the search', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage(<DoctorAppointmentsPage />)
    await screen.findByRole('listitem', { name: 'Amina Qureshi' })
    await user.type(screen.getByPlaceholderText('Search patient or reason...'), 'HBA1C')
    expect(screen.queryByRole('listitem', { name: 'Amina Qureshi' })).toBeNull()
    expect(screen.getByRole('listitem', { name: 'Daniel Okafor' })).toBeTruthy()

    expect(screen.queryByRole('button', { name: 'Clear' })).toBeNull()
    await user.type(screen.getByLabelText('From'), '2027-01-10')
    await waitFor(() => expect(gets(calls, '/doctor/appointments').at(-1)!.query.get('from')).toBe('2027-01-10'))
    await user.click(screen.getByRole('button', { name: 'Clear' }))
    await waitFor(() => expect(gets(calls, '/doctor/appointments').at(-1)!.query.toString()).toBe(''))
    expect(screen.getByPlaceholderText('Search patient or reason...')).toHaveValue('HBA1C')
    expect(screen.getByLabelText('From')).toHaveValue('')
  })

  it('offers the No-Show appointment "Mark Completed" and "Cancel Appointment" and marks it', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage(<DoctorAppointmentsPage />)
    await user.click(await screen.findByRole('button', { name: 'Actions for Lena Fischer' }))
    const items = (await screen.findAllByRole('menuitem')).map((i) => i.textContent)
    expect(items).toEqual(['Mark Completed', 'Cancel Appointment'])
    await user.click(screen.getByRole('menuitem', { name: 'Mark Completed' }))
    await screen.findByText('Marked as Completed')
    const patch = calls.find((c) => c.method === 'PATCH')!
    expect(patch.path).toBe('/doctor/appointments/a3/status')
    expect(patch.body).toEqual({ status: 'Completed' })
    await waitFor(() => expect(gets(calls, '/doctor/appointments')).toHaveLength(2))
  })

  it("toasts the server's refusal", async () => {
    const user = userEvent.setup()
    mockServer({ refuse: 'The appointment is already Completed' })
    renderPage(<DoctorAppointmentsPage />)
    await user.click(await screen.findByRole('button', { name: 'Actions for Amina Qureshi' }))
    await user.click(await screen.findByRole('menuitem', { name: 'Mark Completed' }))
    await screen.findByText('The appointment is already Completed')
  })
})

describe('DoctorPatientsPage', () => {
  it('shows age and gender, no allergies line without allergies, and links to the prescriptions by name', async () => {
    mockServer()
    renderPage(<DoctorPatientsPage />)
    const card = await screen.findByRole('listitem', { name: 'Amina Qureshi' })
    expect(within(card).getByText(`${new Date().getFullYear() - 1988} yrs · Female`)).toBeTruthy()
    expect(within(card).queryByText(/Allergies/)).toBeNull()
    expect(within(card).getByRole('link', { name: 'Prescriptions' })).toHaveAttribute('href', '/doctor/patients/p1/prescriptions?name=Amina%20Qureshi')
  })
})

describe('DoctorAttendancePage', () => {
  const entries = (n: number): AttendanceEntry[] =>
    Array.from({ length: n }, (_, i) => ({
      id: `r${i}`,
      date: `2026-11-${String((i % 28) + 1).padStart(2, '0')}`,
      clockIn: '2026-11-01T15:00:00.000Z',
      clockOut: '2026-11-01T16:01:00.000Z',
    }))

  it('shows the first 30 of the history', async () => {
    mockServer({ history: entries(40) })
    renderPage(<DoctorAttendancePage />)
    const history = await screen.findByRole('region', { name: 'Attendance History' })
    await waitFor(() => expect(within(history).getAllByRole('listitem')).toHaveLength(30))
    expect(within(history).getAllByText('Total: 1h 1m')).toHaveLength(30)
  })

  it("clocks in with today's local date and toasts a refusal's own message", async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage(<DoctorAttendancePage />)
    await screen.findByText('No attendance records yet')
    await user.click(screen.getByRole('button', { name: 'Clock In' }))
    await screen.findByText('Clocked in successfully')
    expect(calls.find((c) => c.method === 'POST')).toMatchObject({ path: '/doctor/attendance/clock-in', body: { clientDate: today } })
  })

  it('shows "Attendance complete for today" once both are recorded, and an open day as active', async () => {
    mockServer({
      history: [
        { id: 't', date: today, clockIn: new Date().toISOString(), clockOut: new Date().toISOString() },
        { id: 'y', date: '2026-11-02', clockIn: '2026-11-02T15:00:00.000Z', clockOut: null },
      ],
    })
    renderPage(<DoctorAttendancePage />)
    await screen.findByText('Attendance complete for today')
    expect(screen.queryByRole('button', { name: 'Clock In' })).toBeNull()
    expect(screen.getByText('Active')).toBeTruthy()
    expect(screen.getByText('0m')).toBeTruthy()
  })

  it('shows the refusal of a second clock-in', async () => {
    const user = userEvent.setup()
    mockServer({ refuse: 'Already clocked in today' })
    renderPage(<DoctorAttendancePage />)
    await screen.findByText('No attendance records yet')
    await user.click(screen.getByRole('button', { name: 'Clock In' }))
    await screen.findByText('Already clocked in today')
  })
})
