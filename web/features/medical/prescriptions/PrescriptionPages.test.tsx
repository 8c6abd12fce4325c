import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { MemoryRouter, Route, Routes, useLocation } from 'react-router'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import PatientPrescriptionsPage from './PatientPrescriptionsPage'
import PrescriptionFormPage from './PrescriptionFormPage'
import type { Prescription } from './prescriptionRules'

vi.setConfig({ testTimeout: 30000 })

interface Call {
  method: string
  path: string
  body: unknown
}

const patient = { id: 'p1', name: 'Amina Qureshi', phone: '+12025550141', dateOfBirth: '1988-04-12', gender: 'Female' }
const flare: Prescription = {
  id: 'rx1',
  patientId: 'p1',
  diagnosis: 'Asthma flare',
  medications: [
    { name: 'Salbutamol', dosage: '100mcg', frequency: 'Every 4 hours', duration: '14 days', instructions: 'Use a spacer' },
    { name: '', dosage: '5ml', frequency: '', duration: '', instructions: '' },
  ],
  notes: 'Peak flow twice a day',
  prescribedDate: '2026-03-09',
  nextVisitDate: '2026-03-23',
  doctor: { id: 'd1', name: 'Sara Malik', specialization: 'Pulmonology' },
}
const older: Prescription = { id: 'rx2', patientId: 'p1', diagnosis: '', medications: [], notes: '', prescribedDate: '2025-11-02', nextVisitDate: null, doctor: null }

interface Server {
  list?: Prescription[] | 'fail'
  patient?: 'fail'
  refuseSave?: string | null
  refuseDelete?: boolean
}

function mockServer(opts: Server = {}) {
  const calls: Call[] = []
  let list = opts.list === 'fail' ? [] : [...(opts.list ?? [flare, older])]
  const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const method = init?.method ?? 'GET'
    const path = url.pathname.replace('/api/v1', '')
    const body = typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : init?.body
    calls.push({ method, path, body })
    if (path === '/admin/settings') return json(200, { data: { name: 'Demo Clinic', phone: '+12025550100', email: 'desk@clinic.test', address: '1 Main St', logoUrl: null } })
    if (path === '/admin/invoice-template') return json(200, { data: { config: { primaryColor: '#0f766e', showBusinessAddress: false } } })
    if (path === '/admin/medical/patients/p1') return opts.patient === 'fail' ? json(500, { message: 'down' }) : json(200, { data: patient })
    if (path === '/admin/medical/patients/p1/prescriptions' && method === 'GET')
      return opts.list === 'fail' ? json(500, { message: 'down' }) : json(200, { data: list })
    if (method === 'POST' || method === 'PATCH') {
      if (opts.refuseSave !== undefined) return json(422, opts.refuseSave === null ? {} : { message: opts.refuseSave })
      return json(method === 'POST' ? 201 : 200, { data: { id: 'new', ...(body as object) } })
    }
    if (method === 'DELETE') {
      if (opts.refuseDelete) return json(500, { message: 'down' })
      list = list.filter((p) => !path.endsWith(`/${p.id}`))
      return json(200, { data: {} })
    }
    return json(404, { message: 'not here' })
  })
  return calls
}

function Where() {
  const location = useLocation()
  return <output aria-label="Location">{location.pathname + location.search}</output>
}

const base = '/admin/medical/patients/:patientId/prescriptions'
function renderAt(at: string) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Riley', role: 'staff', permissionCodes: ['access_medical'] }))
  render(
    <Provider store={createStoreWith()}>
      <MemoryRouter initialEntries={[at]}>
        <Routes>
          <Route path={base} element={<PatientPrescriptionsPage />} />
          <Route path={`${base}/new`} element={<PrescriptionFormPage />} />
          <Route path={`${base}/:rxId`} element={<PrescriptionFormPage />} />
          <Route path="*" element={<p>elsewhere</p>} />
        </Routes>
        <Where />
        <Toaster />
      </MemoryRouter>
    </Provider>,
  )
}

const location = () => screen.getByRole('status', { name: 'Location' }).textContent
const writes = (calls: Call[]) => calls.filter((c) => c.method !== 'GET')

afterEach(() => {
  vi.restoreAllMocks()
})

describe('the prescriptions list', () => {
  it('shows a card per prescription with its named medications, doctor, notes and next visit', async () => {
    mockServer()
    renderAt('/admin/medical/patients/p1/prescriptions?name=Amina')
    expect(screen.getByText('Loading...')).toBeTruthy()
    const card = await screen.findByRole('article', { name: 'Asthma flare' })
    expect(within(card).getByText('Mar 9, 2026 · Dr. Sara Malik')).toBeTruthy()
    const lines = within(card).getAllByRole('listitem')
    expect(lines.map((l) => l.textContent)).toEqual(['Salbutamol · 100mcg · Every 4 hours for 14 daysUse a spacer'])
    expect(within(card).getByText('Peak flow twice a day')).toBeTruthy()
    expect(within(card).getByText('Next visit: Mar 23, 2026')).toBeTruthy()

    const bare = screen.getByRole('article', { name: 'No diagnosis' })
    expect(within(bare).getByText('Nov 2, 2025')).toBeTruthy()
    expect(within(bare).queryByRole('listitem')).toBeNull()
    expect(within(bare).queryByText(/Next visit/)).toBeNull()
    await screen.findByText('Patient: Amina Qureshi')
  })

  it('keeps the name from the address when the patient cannot be read, and says when there is nothing', async () => {
    const user = userEvent.setup()
    mockServer({ list: [], patient: 'fail' })
    renderAt('/admin/medical/patients/p1/prescriptions?name=Amina%20Q')
    await screen.findByText('No prescriptions yet')
    expect(screen.getByText('Add the first prescription for this patient.')).toBeTruthy()
    expect(screen.getByText('Patient: Amina Q')).toBeTruthy()
    await user.click(screen.getByRole('button', { name: 'New Prescription' }))
    expect(location()).toBe('/admin/medical/patients/p1/prescriptions/new?name=Amina%20Q')
  })

  it('ends the loading with a message and a way back when the list fails', async () => {
    const user = userEvent.setup()
    mockServer({ list: 'fail' })
    renderAt('/admin/medical/patients/p1/prescriptions')
    await screen.findByText('Failed to load prescriptions')
    expect(screen.queryByText('Loading...')).toBeNull()
    await user.click(screen.getByRole('button', { name: 'Back' }))
    expect(location()).toBe('/admin/medical/patients')
  })

  it('deletes after asking and reloads the list', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderAt('/admin/medical/patients/p1/prescriptions')
    const card = await screen.findByRole('article', { name: 'Asthma flare' })
    await user.click(within(card).getByRole('button', { name: 'Delete prescription' }))
    const dialog = await screen.findByRole('dialog', { name: 'Delete Prescription' })
    expect(within(dialog).getByText('Are you sure you want to delete this prescription? This cannot be undone.')).toBeTruthy()
    await user.click(within(dialog).getByRole('button', { name: 'Delete' }))
    await screen.findByText('Prescription deleted')
    await waitFor(() => expect(screen.queryByRole('article', { name: 'Asthma flare' })).toBeNull())
    expect(writes(calls)).toEqual([{ method: 'DELETE', path: '/admin/medical/prescriptions/rx1', body: undefined }])
    expect(calls.filter((c) => c.path.endsWith('/prescriptions') && c.method === 'GET')).toHaveLength(2)
  })

  it('says when a delete fails and keeps the card', async () => {
    const user = userEvent.setup()
    mockServer({ refuseDelete: true })
    renderAt('/admin/medical/patients/p1/prescriptions')
    const card = await screen.findByRole('article', { name: 'Asthma flare' })
    await user.click(within(card).getByRole('button', { name: 'Delete prescription' }))
    await user.click(within(await screen.findByRole('dialog', { name: 'Delete Prescription' })).getByRole('button', { name: 'Delete' }))
    await screen.findByText('Failed to delete prescription')
    // The dialog stays open over the list, which keeps the card.
    expect(screen.getByRole('article', { name: 'Asthma flare', hidden: true })).toBeTruthy()
  })

  it('prints with the patient record, the settings and the template', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    const written: string[] = []
    const target = { document: { open: vi.fn(), write: (h: string) => written.push(h), close: vi.fn() }, print: vi.fn(), focus: vi.fn() }
    vi.spyOn(window, 'open').mockReturnValue(target as unknown as Window)
    renderAt('/admin/medical/patients/p1/prescriptions?name=Someone')
    await screen.findByText('Patient: Amina Qureshi')
    const card = await screen.findByRole('article', { name: 'Asthma flare' })
    // The settings and the template have arrived once the print names the clinic in the template's colour.
    await waitFor(async () => {
      written.length = 0
      await user.click(within(card).getByRole('button', { name: 'Print' }))
      expect(written[0]).toContain('Demo Clinic')
      expect(written[0]).toContain('#0f766e')
    })
    expect(calls.filter((c) => c.path === '/admin/settings' || c.path === '/admin/invoice-template')).toHaveLength(2)
    const page = new DOMParser().parseFromString(written[0], 'text/html')
    expect(page.title).toBe('Prescription — Amina Qureshi')
    const text = page.body.textContent ?? ''
    expect(text).toContain(`${new Date().getFullYear() - 1988} yrs / Female`)
    expect(text).toContain('+12025550141')
    expect(text).toContain('+12025550100 · desk@clinic.test')
    expect(text).not.toContain('1 Main St')
    expect(text).toContain('Sara MalikPulmonology')
  })
})

describe('the prescription form', () => {
  it('refuses a blank diagnosis and saves two medications as the whole form', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderAt('/admin/medical/patients/p1/prescriptions/new?name=Amina%20Qureshi')
    await screen.findByRole('heading', { name: 'New Prescription' })
    const today = (screen.getByLabelText('Prescribed Date') as HTMLInputElement).value
    expect(today).toMatch(/^\d{4}-\d{2}-\d{2}$/)
    expect(screen.queryByRole('button', { name: 'Remove medication 1' })).toBeNull()

    await user.type(screen.getByLabelText('Diagnosis *'), '   ')
    await user.click(screen.getByRole('button', { name: 'Save Prescription' }))
    await screen.findByText('Diagnosis is required')
    expect(writes(calls)).toEqual([])

    await user.clear(screen.getByLabelText('Diagnosis *'))
    await user.type(screen.getByLabelText('Diagnosis *'), 'Bronchitis')
    const first = screen.getByRole('group', { name: 'Medication 1' })
    await user.type(within(first).getByLabelText('Drug Name *'), 'Amoxicillin')
    await user.type(within(first).getByLabelText('Dosage'), '500mg')
    await user.click(screen.getByRole('button', { name: 'Add medication' }))
    const second = screen.getByRole('group', { name: 'Medication 2' })
    await user.type(within(second).getByLabelText('Drug Name *'), 'Paracetamol')
    await user.type(within(second).getByLabelText('Special Instructions'), 'After meals')
    await user.click(screen.getByRole('button', { name: 'Add medication' }))
    await user.click(screen.getByRole('button', { name: 'Remove medication 3' }))
    await user.type(screen.getByLabelText('Next Visit Date'), '2027-01-05')
    await user.type(screen.getByLabelText('Additional Notes'), 'Rest')
    await user.click(screen.getByRole('button', { name: 'Save Prescription' }))

    await screen.findByText('Prescription added')
    expect(writes(calls)).toEqual([
      {
        method: 'POST',
        path: '/admin/medical/patients/p1/prescriptions',
        body: {
          diagnosis: 'Bronchitis',
          medications: [
            { name: 'Amoxicillin', dosage: '500mg', frequency: '', duration: '', instructions: '' },
            { name: 'Paracetamol', dosage: '', frequency: '', duration: '', instructions: 'After meals' },
          ],
          notes: 'Rest',
          prescribedDate: today,
          nextVisitDate: '2027-01-05',
        },
      },
    ])
    await waitFor(() => expect(location()).toBe('/admin/medical/patients/p1/prescriptions?name=Amina%20Qureshi'))
  })

  it('fills an edit from the list and updates that prescription', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderAt('/admin/medical/patients/p1/prescriptions/rx1?name=Amina%20Qureshi')
    expect(screen.getByText('Loading...')).toBeTruthy()
    await screen.findByRole('heading', { name: 'Edit Prescription' })
    const diagnosis = await screen.findByLabelText('Diagnosis *')
    expect(diagnosis).toHaveValue('Asthma flare')
    expect(screen.getByLabelText('Prescribed Date')).toHaveValue('2026-03-09')
    expect(screen.getByLabelText('Next Visit Date')).toHaveValue('2026-03-23')
    expect(within(screen.getByRole('group', { name: 'Medication 2' })).getByLabelText('Dosage')).toHaveValue('5ml')
    await user.clear(diagnosis)
    await user.type(diagnosis, 'Asthma, controlled')
    await user.click(screen.getByRole('button', { name: 'Update Prescription' }))
    await screen.findByText('Prescription updated')
    const [patch] = writes(calls)
    expect(patch.method).toBe('PATCH')
    expect(patch.path).toBe('/admin/medical/prescriptions/rx1')
    expect(patch.body).toMatchObject({ diagnosis: 'Asthma, controlled', prescribedDate: '2026-03-09', nextVisitDate: '2026-03-23', notes: 'Peak flow twice a day' })
    expect((patch.body as { medications: unknown[] }).medications).toHaveLength(2)
    await waitFor(() => expect(location()).toBe('/admin/medical/patients/p1/prescriptions?name=Amina%20Qureshi'))
    expect(location()).toBe('/admin/medical/patients/p1/prescriptions?name=Amina%20Qureshi')
  })

  it.each([
    ['an id that is not the patient’s', 'rx-unknown', {}, 'Prescription not found'],
    ['a list that fails', 'rx1', { list: 'fail' as const }, 'Failed to load prescriptions'],
  ])('with %s shows a message, no form and a way back', async (_, id, server, message) => {
    const user = userEvent.setup()
    const calls = mockServer(server)
    renderAt(`/admin/medical/patients/p1/prescriptions/${id}?name=Amina`)
    await screen.findByText(message)
    await screen.findByText('Patient: Amina Qureshi')
    expect(screen.queryByText('Loading...')).toBeNull()
    expect(screen.queryByRole('button', { name: 'Update Prescription' })).toBeNull()
    expect(screen.queryByLabelText('Diagnosis *')).toBeNull()
    await user.click(screen.getByRole('button', { name: 'Back' }))
    expect(location()).toBe('/admin/medical/patients/p1/prescriptions?name=Amina%20Qureshi')
    expect(writes(calls)).toEqual([])
  })

  it.each([
    ['the server’s message', 'nextVisitDate must not be before prescribedDate', 'nextVisitDate must not be before prescribedDate'],
    ['the fallback', null, 'Failed to save prescription'],
  ])('a refused save shows %s and stays', async (_, refusal, shown) => {
    const user = userEvent.setup()
    mockServer({ refuseSave: refusal })
    renderAt('/admin/medical/patients/p1/prescriptions/new')
    await user.type(await screen.findByLabelText('Diagnosis *'), 'Gout')
    await user.click(screen.getByRole('button', { name: 'Save Prescription' }))
    await screen.findByText(shown)
    expect(location()).toBe('/admin/medical/patients/p1/prescriptions/new')
    expect(screen.getByLabelText('Diagnosis *')).toHaveValue('Gout')
  })
})
