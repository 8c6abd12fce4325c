// The prescription pages as the doctor portal's twins: its requests, the patient found among the doctor's
// patients, and the form's Back to the list without "?name=".
import { render, screen, waitFor } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { MemoryRouter, Route, Routes, useLocation } from 'react-router'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import PatientPrescriptionsPage from '../prescriptions/PatientPrescriptionsPage'
import PrescriptionFormPage from '../prescriptions/PrescriptionFormPage'

vi.setConfig({ testTimeout: 30000 })

function mockServer() {
  const calls: { method: string; path: string; body: unknown }[] = []
  const reply = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const method = init?.method ?? 'GET'
    const path = url.pathname.replace('/api/v1', '')
    const body = typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined
    calls.push({ method, path, body })
    if (path === '/doctor/patients') return reply(200, { data: [{ id: 'p1', name: 'Amina Qureshi', phone: '+12025550141' }] })
    if (path === '/doctor/patients/p1/prescriptions' && method === 'GET') {
      return reply(200, { data: [{ id: 'rx1', diagnosis: 'Asthma flare', prescribedDate: '2027-01-15', doctor: { id: 'd1', name: 'Priya Raman' } }] })
    }
    if (method === 'POST') return reply(201, { data: { id: 'rx2', ...(body as object) } })
    if (path === '/admin/settings' || path === '/admin/invoice-template') return reply(200, { data: {} })
    return reply(404, { message: 'not here' })
  })
  return calls
}

function Where() {
  const location = useLocation()
  return <output aria-label="Location">{location.pathname + location.search}</output>
}

const base = '/doctor/patients/:patientId/prescriptions'
function renderAt(at: string) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Priya Raman', role: 'doctor', permissionCodes: [] }))
  render(
    <Provider store={createStoreWith()}>
      <MemoryRouter initialEntries={[at]}>
        <Routes>
          <Route path={base} element={<PatientPrescriptionsPage />} />
          <Route path={`${base}/new`} element={<PrescriptionFormPage />} />
        </Routes>
        <Where />
        <Toaster />
      </MemoryRouter>
    </Provider>,
  )
}

afterEach(() => {
  vi.restoreAllMocks()
})

describe("the doctor portal's prescription pages", () => {
  it('list through "/doctor", find the patient among the doctor\'s patients and save back to the list without ?name=', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderAt('/doctor/patients/p1/prescriptions')
    await screen.findByRole('article', { name: 'Asthma flare' })
    await screen.findByText('Patient: Amina Qureshi')
    expect(calls.some((c) => c.path.startsWith('/admin/medical'))).toBe(false)

    await user.click(screen.getByRole('button', { name: 'New Prescription' }))
    await screen.findByRole('heading', { name: 'New Prescription' })
    await user.type(screen.getByLabelText('Diagnosis *'), 'Bronchitis')
    await user.click(screen.getByRole('button', { name: 'Save Prescription' }))
    await screen.findByText('Prescription added')
    expect(calls.filter((c) => c.method === 'POST').map((c) => c.path)).toEqual(['/doctor/patients/p1/prescriptions'])
    await waitFor(() => expect(screen.getByRole('status', { name: 'Location' }).textContent).toBe('/doctor/patients/p1/prescriptions'))
  })
})
