import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { MemoryRouter } from 'react-router'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import AppointmentsPage from './AppointmentsPage'
import DoctorsPage from './DoctorsPage'
import type { Appointment, Doctor } from './bookingRules'

vi.setConfig({ testTimeout: 30000 })

interface Call {
  method: string
  path: string
  query: URLSearchParams
  body: any
}

const priya: Doctor = {
  id: 'doc1aaaaaaaa',
  name: 'Priya Raman',
  specialization: 'General Physician',
  phone: '',
  email: 'priya@clinic.test',
  licenseNumber: '',
  isActive: true,
  schedule: { workingDays: ['Mon', 'Tue', 'Wed', 'Thu', 'Fri'], workStartTime: '09:00', workEndTime: '17:00' },
}
const hana: Doctor = { id: 'doc2bbbbbbbb', name: 'Hana Sato', isActive: false, schedule: { workingDays: [], workStartTime: null, workEndTime: null } }
const done: Appointment = {
  id: 'apt1cccccccc',
  patientId: 'p1',
  patient: { id: 'p1', name: 'Lena Fischer' },
  doctorId: priya.id,
  doctor: { id: priya.id, name: 'Priya Raman' },
  appointmentDate: '2026-03-09',
  appointmentTime: '10:00',
  reason: 'Follow-up',
  status: 'Completed',
}

function mockServer({ refuse = '' } = {}) {
  const calls: Call[] = []
  const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const method = init?.method ?? 'GET'
    const path = url.pathname.replace('/api/v1', '')
    const body = typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined
    calls.push({ method, path, query: url.searchParams, body })
    if (path === '/admin/medical/appointments' && method === 'GET') return json(200, { data: [done], total: 31 })
    if (path.startsWith('/admin/medical/appointments') && method !== 'GET') return refuse ? json(409, { message: refuse }) : json(200, { data: done })
    if (path === '/admin/medical/patients') return json(200, { data: [{ id: 'p1', name: 'Lena Fischer' }], total: 1 })
    if (path === '/admin/medical/doctors') return json(200, { data: [hana, priya] })
    if (path.endsWith('/availability')) return json(200, { data: priya.schedule })
    if (path.endsWith('/portal-status')) return json(200, { data: { hasPortalAccess: false, email: null } })
    if (path.endsWith('/portal-access') && method === 'POST') return refuse ? json(409, { message: refuse }) : json(200, { data: {} })
    if (path === '/admin/medical/appointment-types') return json(200, { data: [{ id: 't1', name: 'Follow-up', duration: 15, color: '#10b981' }] })
    return json(404, { message: 'not here' })
  })
  return calls
}

function renderPage(page: React.ReactNode) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Riley', role: 'staff', permissionCodes: ['access_medical'] }))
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

const lists = (calls: Call[]) => calls.filter((c) => c.method === 'GET' && c.path === '/admin/medical/appointments')
const writes = (calls: Call[]) => calls.filter((c) => c.method !== 'GET')

describe('AppointmentsPage', () => {
  it('pages by 15, searches from page 1 with the trimmed text and drops the key when cleared', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage(<AppointmentsPage />)
    await screen.findByText('Lena Fischer')
    expect(Object.fromEntries(lists(calls)[0].query)).toEqual({ page: '1', limit: '15' })

    await user.click(screen.getByRole('button', { name: '2' }))
    await waitFor(() => expect(lists(calls).at(-1)!.query.get('page')).toBe('2'))
    await user.type(screen.getByPlaceholderText('Search by patient or doctor name...'), '  lena ')
    await waitFor(() => expect(Object.fromEntries(lists(calls).at(-1)!.query)).toEqual({ page: '1', limit: '15', search: 'lena' }))
    await user.clear(screen.getByPlaceholderText('Search by patient or doctor name...'))
    await waitFor(() => expect(Object.fromEntries(lists(calls).at(-1)!.query)).toEqual({ page: '1', limit: '15' }))
  })

  it('edits a completed appointment without sending a status and shows a refusal in the open dialog', async () => {
    const user = userEvent.setup()
    const calls = mockServer({ refuse: 'Dr. Priya Raman already has an appointment from 10:00 to 10:30 on 2026-03-09' })
    renderPage(<AppointmentsPage />)
    const row = (await screen.findByText('Lena Fischer')).closest('tr')!
    expect(within(row).queryByRole('button', { name: 'Complete' })).toBeNull()
    await user.click(within(row).getByRole('button', { name: 'Edit Lena Fischer' }))
    const dialog = await screen.findByRole('dialog', { name: 'Edit Appointment' })
    await within(dialog).findByText('Available: Mon, Tue, Wed, Thu, Fri | 09:00 – 17:00')
    await user.click(within(dialog).getByRole('button', { name: 'Update Appointment' }))
    await within(dialog).findByText('Dr. Priya Raman already has an appointment from 10:00 to 10:30 on 2026-03-09')
    const [patch] = writes(calls)
    expect(patch.method).toBe('PATCH')
    expect(patch.path).toBe(`/admin/medical/appointments/${done.id}`)
    expect(patch.body).toEqual({ patientId: 'p1', doctorId: priya.id, appointmentDate: '2026-03-09', appointmentTime: '10:00', reason: 'Follow-up' })
    expect(screen.getByRole('dialog', { name: 'Edit Appointment' })).toBeTruthy()
  })
})

describe('DoctorsPage', () => {
  it('asks each doctor’s portal status once and shows a refused grant’s reason', async () => {
    const user = userEvent.setup()
    const calls = mockServer({ refuse: 'An account with this email already exists' })
    renderPage(<DoctorsPage />)
    const card = await screen.findByRole('listitem', { name: 'Hana Sato' })
    expect(within(card).getByText('No schedule set')).toBeTruthy()
    expect(within(card).getByText('Inactive')).toBeTruthy()
    await waitFor(() => expect(calls.filter((c) => c.path.endsWith('/portal-status'))).toHaveLength(2))

    const priyaCard = screen.getByRole('listitem', { name: 'Priya Raman' })
    expect(within(priyaCard).getByText('Mon, Tue, Wed, Thu, Fri | 09:00 – 17:00')).toBeTruthy()
    await user.click(within(priyaCard).getByRole('button', { name: 'Portal Access' }))
    const dialog = await screen.findByRole('dialog', { name: 'Doctor Portal Access — Priya Raman' })
    expect(within(dialog).getByLabelText('Email')).toHaveValue('priya@clinic.test')
    expect(within(dialog).getByRole('button', { name: 'Grant Access' })).toBeDisabled()
    await user.type(within(dialog).getByLabelText('Password *'), 'portal-pass-1')
    await user.click(within(dialog).getByRole('button', { name: 'Grant Access' }))
    await screen.findByText('An account with this email already exists')
    expect(writes(calls)[0].body).toEqual({ email: 'priya@clinic.test', password: 'portal-pass-1' })
    expect(screen.getByRole('dialog', { name: 'Doctor Portal Access — Priya Raman' })).toBeTruthy()
  })
})
