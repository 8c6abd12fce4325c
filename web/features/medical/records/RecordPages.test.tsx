import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { MemoryRouter } from 'react-router'
import { Toaster, toast } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { CurrencyProvider } from '@core/currency/CurrencyProvider'
import { createStoreWith } from '@core/store'
import InsurancePage from './InsurancePage'
import MedicalDashboardPage from './MedicalDashboardPage'
import PatientTrackingPage from './PatientTrackingPage'
import RemindersPage from './RemindersPage'
import type { Policy, Reminder, Visit } from './recordsRules'

vi.setConfig({ testTimeout: 30000 })

interface Call {
  method: string
  path: string
  search: string
  body: any
}

const daniel = { id: 'p1', name: 'Daniel Okafor', phone: '+12025550142', dateOfBirth: '1975-09-30', medicalHistory: 'Type 2 diabetes' }
const amina = { id: 'p2', name: 'Amina Qureshi', phone: '+12025550141', dateOfBirth: null, medicalHistory: '' }
const reminder: Reminder = { id: 'r1', title: 'Call Daniel', type: 'follow-up', reminderDate: '2026-03-09T14:30', status: 'pending', patient: { id: 'p1', name: 'Daniel Okafor' } }
const visits: Record<string, Visit[]> = {
  p1: [
    { id: 'v1', visitDate: '2026-03-01', weight: 82.5, bloodPressure: '120/80', temperature: 37.2, diagnosis: 'Flu', doctor: { id: 'd1', name: 'Priya Raman' } },
    { id: 'v2', visitDate: '2026-01-10', diagnosis: 'Review' },
  ],
  p2: [{ id: 'v3', visitDate: '2026-02-02', temperature: 38.1 }],
}
const yesterday = (() => {
  const d = new Date()
  d.setDate(d.getDate() - 1)
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`
})()
const today = (() => {
  const d = new Date()
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`
})()
const policies: Policy[] = [
  { id: 'i1', patientId: 'p1', patient: { id: 'p1', name: 'Daniel Okafor' }, providerName: 'Blue Harbor', policyNumber: 'BH-1', policyHolderName: 'Daniel Okafor', relationship: 'self', expirationDate: yesterday, copayAmount: 25, deductibleAmount: 500, isActive: true },
  { id: 'i2', patientId: 'p2', patient: { id: 'p2', name: 'Amina Qureshi' }, providerName: 'Northwind', policyNumber: 'NW-2', policyHolderName: 'Amina Qureshi', relationship: 'self', expirationDate: today, isActive: true },
]

function mockServer({ summary = true, refuse = '' }: { summary?: boolean; refuse?: string } = {}) {
  const calls: Call[] = []
  const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input), 'http://localhost')
    const method = init?.method ?? 'GET'
    const path = url.pathname.replace('/api/v1', '')
    const body = typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined
    calls.push({ method, path, search: url.search, body })
    if (path === '/admin/settings') return json(200, { data: { currency: 'PKR' } })
    if (path === '/admin/medical/patients') return json(200, { data: [daniel, amina], total: 2 })
    if (path === '/admin/medical/doctors') return json(200, { data: [{ id: 'd1', name: 'Priya Raman' }] })
    if (path === '/admin/medical/reminders' && method === 'GET') return json(200, { data: [reminder] })
    if (path.startsWith('/admin/medical/reminders/') && method === 'PATCH')
      return refuse ? json(422, { message: refuse }) : json(200, { data: { ...reminder, ...body } })
    if (path.startsWith('/admin/medical/reminders/') && method === 'DELETE') return json(404, { message: 'Reminder not found' })
    const visitsOf = /^\/admin\/medical\/patients\/(\w+)\/visits$/.exec(path)
    if (visitsOf && method === 'GET') return json(200, { data: visits[visitsOf[1]] ?? [] })
    if (visitsOf) return refuse ? json(422, { message: refuse }) : json(201, { data: {} })
    if (path === '/admin/medical/insurance' && method === 'GET') return json(200, { data: policies })
    if (path === '/admin/medical/dashboard')
      return summary ? json(200, { data: { todayAppointments: 3, totalPatients: 1234, totalDoctors: 2, pendingAppointments: 2, totalStaff: 5 } }) : json(403, { message: 'no' })
    if (path === '/admin/medical/appointments') {
      const row = (n: number) => ({ id: `a${n}`, patientId: 'p1', patient: n === 5 ? null : { id: 'p1', name: `Patient ${n}` }, appointmentDate: today, appointmentTime: `0${n}:00`, reason: 'Checkup', status: 'Scheduled' })
      return json(200, { data: [1, 2, 3, 4, 5].map(row), total: 5 })
    }
    return json(200, { data: {} })
  })
  return calls
}

function renderPage(page: React.ReactNode, user: Record<string, unknown> = { role: 'admin', permissionCodes: [] }) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'u1', name: 'Me', currency: 'PKR', ...user }))
  render(
    <Provider store={createStoreWith()}>
      <CurrencyProvider>
        <MemoryRouter>
          {page}
          <Toaster />
        </MemoryRouter>
      </CurrencyProvider>
    </Provider>,
  )
}

afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
  toast.dismiss()
})

const gets = (calls: Call[], path: string) => calls.filter((c) => c.method === 'GET' && c.path === path)

describe('RemindersPage', () => {
  it('reloads by status filter, edits the stored wall time and marks a reminder sent in place', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage(<RemindersPage />)
    const item = await screen.findByTestId('reminder')
    expect(within(item).getByText('Patient: Daniel Okafor')).toBeTruthy()
    expect(within(item).getByText('Follow-Up')).toBeTruthy()
    expect(gets(calls, '/admin/medical/reminders')[0].search).toBe('')

    await user.click(screen.getByRole('button', { name: 'sent' }))
    await waitFor(() => expect(gets(calls, '/admin/medical/reminders').at(-1)!.search).toBe('?status=sent'))
    await user.click(screen.getByRole('button', { name: 'All' }))
    await waitFor(() => expect(gets(calls, '/admin/medical/reminders').at(-1)!.search).toBe(''))

    await user.click(screen.getByRole('button', { name: 'Edit Call Daniel' }))
    const dialog = await screen.findByRole('dialog', { name: 'Edit Reminder' })
    expect(within(dialog).getByLabelText('Reminder Date & Time *')).toHaveValue('2026-03-09T14:30')
    expect(within(dialog).getByLabelText('Patient')).toHaveValue('p1')
    await user.click(within(dialog).getByRole('button', { name: 'Cancel' }))

    await user.click(within(await screen.findByTestId('reminder')).getByRole('button', { name: 'Mark sent' }))
    await screen.findByText('Marked as sent')
    expect(calls.find((c) => c.method === 'PATCH')!.body).toEqual({ status: 'sent' })
    expect(within(screen.getByTestId('reminder')).queryByRole('button', { name: 'Mark sent' })).toBeNull()
  })

  it('keeps a reminder whose delete the server refuses and shows why', async () => {
    const user = userEvent.setup()
    mockServer()
    vi.spyOn(window, 'confirm').mockReturnValue(true)
    renderPage(<RemindersPage />)
    await user.click(await screen.findByRole('button', { name: 'Delete Call Daniel' }))
    await screen.findByText('Reminder not found')
    expect(screen.getByTestId('reminder')).toBeTruthy()
    expect(screen.queryByText('Deleted')).toBeNull()
  })
})

describe('PatientTrackingPage', () => {
  it('searches patients, counts visits and shows only the vitals present', async () => {
    const user = userEvent.setup()
    mockServer()
    renderPage(<PatientTrackingPage />)
    await screen.findByText('Select a patient to view visit history')
    const search = screen.getByPlaceholderText('Search patients…')
    await user.type(search, '550141')
    expect(screen.queryByRole('button', { name: /Daniel Okafor/ })).toBeNull()
    await user.clear(search)

    await user.click(await screen.findByRole('button', { name: /Daniel Okafor/ }))
    await screen.findByText('2 visits recorded')
    const [first] = screen.getAllByTestId('visit')
    expect(within(first).getByText('Priya Raman')).toBeTruthy()
    await user.click(within(first).getByRole('button', { expanded: false }))
    expect(within(first).getByText('⚖️ 82.5 kg')).toBeTruthy()
    expect(within(first).getByText('🌡️ 37.2°C')).toBeTruthy()

    await user.click(screen.getByRole('button', { name: /Amina Qureshi/ }))
    await screen.findByText('1 visit recorded')
    const only = screen.getByTestId('visit')
    expect(within(only).getByText('No doctor assigned')).toBeTruthy()
    await user.click(within(only).getByRole('button', { expanded: false }))
    expect(within(only).getByText('Vitals')).toBeTruthy()
    expect(within(only).getByText('🌡️ 38.1°C')).toBeTruthy()
    expect(within(only).queryByText(/kg|mmHg/)).toBeNull()
  })

  it('defaults the visit date to the local day and shows the server’s refusal', async () => {
    const user = userEvent.setup()
    const calls = mockServer({ refuse: 'weight must be above 0' })
    renderPage(<PatientTrackingPage />)
    await user.click(await screen.findByRole('button', { name: /Daniel Okafor/ }))
    await user.click(await screen.findByRole('button', { name: 'Add Visit' }))
    const dialog = await screen.findByRole('dialog', { name: 'Record Visit' })
    expect(within(dialog).getByLabelText('Visit Date *')).toHaveValue(today)
    await user.type(within(dialog).getByLabelText('Weight (kg)'), '82.5')
    await user.click(within(dialog).getByRole('button', { name: 'Save Visit' }))
    await screen.findByText('weight must be above 0')
    expect(calls.find((c) => c.method === 'POST')!.body).toMatchObject({ visitDate: today, weight: 82.5, temperature: null, doctorId: null })
  })
})

describe('InsurancePage', () => {
  it('marks a policy expired only after its last day and shows amounts in the business currency', async () => {
    mockServer()
    renderPage(<InsurancePage />)
    const [lapsed, current] = await screen.findAllByTestId('policy')
    expect(within(lapsed).getByText('Active')).toBeTruthy()
    expect(within(lapsed).getByText('Expired')).toBeTruthy()
    expect(within(current).queryByText('Expired')).toBeNull()
    await waitFor(() => expect(within(lapsed).getByText('Rs25.00')).toBeTruthy())
    expect(within(lapsed).getByText('Rs500.00')).toBeTruthy()
    expect(within(lapsed).queryByText(/\$/)).toBeNull()
    expect(within(current).queryByText('Co-pay')).toBeNull()
  })
})

describe('MedicalDashboardPage', () => {
  it.each([
    ['the owner', { role: 'admin', permissionCodes: [] }, true],
    ['the receptionist', { role: 'staff', permissionCodes: ['access_medical', 'view_orders'] }, false],
  ])('shows %s the tiles and links their codes allow, and the appointments still ahead', async (_who, user, manager) => {
    // Half past two today: the 01:00 and 02:00 appointments are over.
    const now = new Date()
    vi.useFakeTimers({ toFake: ['Date'] })
    vi.setSystemTime(new Date(now.getFullYear(), now.getMonth(), now.getDate(), 2, 30))
    const calls = mockServer()
    renderPage(<MedicalDashboardPage />, user)
    expect(screen.getAllByTestId('tile')[0].textContent).toContain('...')
    await waitFor(() => expect(screen.getAllByTestId('tile')[0].textContent).toContain('3'))
    expect(screen.getAllByTestId('tile')).toHaveLength(manager ? 5 : 4)
    expect(screen.getByText((1234).toLocaleString())).toBeTruthy()
    expect(!!screen.queryByRole('link', { name: 'Staff Check-In' })).toBe(manager)
    const rows = screen.getAllByTestId('appointment')
    expect(rows.map((r) => r.querySelector('span:last-child')!.textContent)).toEqual(['03:00', '04:00', '05:00'])
    expect(within(rows[2]).getByText('Unknown')).toBeTruthy()
    expect(gets(calls, '/admin/medical/appointments')[0].search).toBe(`?date=${today}`)
    expect(gets(calls, '/admin/medical/patients')[0].search).toBe('?page=1&limit=4')
    expect(screen.getByText('No history')).toBeTruthy()
  })

  it('shows "—" when the summary is refused', async () => {
    mockServer({ summary: false })
    renderPage(<MedicalDashboardPage />)
    await waitFor(() => expect(screen.getAllByTestId('tile').every((t) => t.textContent!.includes('—'))).toBe(true))
  })
})
