import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { MemoryRouter, Route, Routes, useLocation } from 'react-router'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { setBuiltRoutes } from '@core/routing/builtRoutes'
import { createStoreWith } from '@core/store'
import PatientsPage from './PatientsPage'
import type { Installment, MedicalInvoice, Patient } from './medicalRules'

vi.setConfig({ testTimeout: 30000 })

interface Call {
  method: string
  path: string
  body: unknown
}

const birthYear = new Date().getFullYear() - 41
const ivy: Patient = {
  id: 'p1aaaaaaaaaa',
  name: 'Ivy Chen',
  dateOfBirth: `${birthYear}-06-15`,
  gender: 'Female',
  bloodType: 'AB-',
  phone: '+12025550188',
  email: 'ivy@example.com',
  medicalHistory: 'Asthma',
  documents: [{ url: 'http://127.0.0.1:8080/api/v1/uploads/aa.pdf', name: 'scan.pdf' }],
  images: [],
}
const planned: MedicalInvoice = {
  id: 'inv1',
  invoiceNumber: 'MED-00001',
  patientId: ivy.id,
  patient: { id: ivy.id, name: ivy.name },
  lineItems: [{ description: 'Surgery', amount: 300 }],
  notes: '',
  status: 'Partially Paid',
  taxRate: 0,
  subtotal: 300,
  taxAmount: 0,
  total: 300,
  currency: 'USD',
  installmentsEnabled: true,
  createdAt: '2026-12-01T10:00:00.000Z',
}
const rows: Installment[] = [
  { id: 'r1', installmentNumber: 1, amount: 150, dueDate: '2027-01-01', status: 'Paid', paidAt: '2026-12-02T00:00:00.000Z' },
  { id: 'r2', installmentNumber: 2, amount: 150, dueDate: '2027-02-01', status: 'Pending', paidAt: null },
]

function mockServer({ uploadFails = false, refusePatient = '', refusePay = '' } = {}) {
  const calls: Call[] = []
  const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const method = init?.method ?? 'GET'
    const path = url.pathname.replace('/api/v1', '')
    const body = typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : init?.body
    calls.push({ method, path, body })
    if (path === '/upload') return uploadFails ? json(413, { message: 'File is too large' }) : json(200, { data: { key: 'k.pdf' } })
    if (path === '/admin/settings') return json(200, { data: { name: 'Demo Clinic', taxRate: 0 } })
    if (path === '/admin/invoice-template') return json(200, { data: { config: {} } })
    if (path === '/admin/medical/patients' && method === 'GET') return json(200, { data: [ivy], total: 1 })
    if (path.startsWith('/admin/medical/patients') && (method === 'PATCH' || method === 'POST'))
      return refusePatient ? json(422, { message: refusePatient }) : json(200, { data: ivy })
    if (path === '/admin/medical/invoices' && method === 'GET') return json(200, { data: [planned] })
    if (path === '/admin/medical/invoices/inv1' && method === 'PATCH') return json(200, { data: { ...planned, ...(body as object) } })
    if (path === '/admin/medical/invoices/inv1/installments' && method === 'GET') return json(200, { data: rows })
    if (path === '/admin/medical/invoices/inv1/installments' && method === 'POST') return json(201, { data: rows })
    if (path.endsWith('/pay')) return refusePay ? json(409, { message: refusePay }) : json(200, { data: { allPaid: true } })
    return json(404, { message: 'not here' })
  })
  return calls
}

function Where() {
  const location = useLocation()
  return <output aria-label="Location">{location.pathname + location.search}</output>
}

function renderPage(at = '/staff/medical/patients') {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Riley', role: 'staff', permissionCodes: ['access_medical'] }))
  render(
    <Provider store={createStoreWith()}>
      <MemoryRouter initialEntries={[at]}>
        <Routes>
          <Route path="*" element={<PatientsPage />} />
        </Routes>
        <Where />
        <Toaster />
      </MemoryRouter>
    </Provider>,
  )
}

afterEach(() => {
  vi.restoreAllMocks()
  setBuiltRoutes(null)
})

const writes = (calls: Call[], path: RegExp) => calls.filter((c) => c.method !== 'GET' && path.test(c.path))

async function openEdit(user: ReturnType<typeof userEvent.setup>) {
  await user.click(await screen.findByRole('button', { name: 'Ivy Chen' }))
  return screen.findByRole('dialog', { name: 'Edit Patient' })
}

describe('PatientsPage', () => {
  it('shows the row and saves an unchanged edit with the true birth date and a cleared blood type as null', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage()
    const row = (await screen.findByRole('button', { name: 'Ivy Chen' })).closest('tr')!
    expect(within(row).getByText('41 yrs / Female')).toBeTruthy()
    expect(within(row).getByText('p1aaaaaa')).toBeTruthy()
    expect(within(row).getByRole('button', { name: '1 Docs' })).toBeTruthy()

    const dialog = await openEdit(user)
    expect(within(dialog).getByLabelText('Age *')).toHaveValue(41)
    await user.selectOptions(within(dialog).getByLabelText('Blood Type'), '')
    await user.click(within(dialog).getByRole('button', { name: 'Update Patient' }))
    await waitFor(() => expect(writes(calls, /patients/)).toHaveLength(1))
    const [patch] = writes(calls, /patients/)
    expect(patch.method).toBe('PATCH')
    expect(patch.body).toMatchObject({ dateOfBirth: ivy.dateOfBirth, bloodType: null, documentUrls: [ivy.documents![0].url], imageUrls: [] })
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Edit Patient' })).toBeNull())
  })

  it('stops the save at a file that fails to upload, names it and keeps the dialog and the file', async () => {
    const user = userEvent.setup()
    URL.createObjectURL = vi.fn(() => 'blob:http://localhost:3000/picked-1')
    URL.revokeObjectURL = vi.fn()
    const calls = mockServer({ uploadFails: true })
    renderPage()
    const dialog = await openEdit(user)
    await user.upload(within(dialog).getByLabelText('Patient Records (PDF)'), new File(['%PDF'], 'lab-results.pdf', { type: 'application/pdf' }))
    expect(within(dialog).getByText('lab-results.pdf')).toBeTruthy()
    await user.click(within(dialog).getByRole('button', { name: 'Update Patient' }))
    await screen.findByText(/Could not upload lab-results\.pdf: File is too large/)
    expect(writes(calls, /^\/upload$/)).toHaveLength(1)
    expect(writes(calls, /patients/)).toEqual([])
    expect(screen.getByRole('dialog', { name: 'Edit Patient' })).toBeTruthy()
    expect(within(dialog).getByText('lab-results.pdf')).toBeTruthy()
    expect(URL.revokeObjectURL).not.toHaveBeenCalled()
  })

  it.each(['/staff/medical/patients', '/admin/medical/patients'])(
    'offers the built prescriptions page from %s and opens it with the name',
    async (at) => {
      const user = userEvent.setup()
      mockServer()
      setBuiltRoutes(['/staff/medical/patients', '/admin/medical/patients', '/admin/medical/patients/:patientId/prescriptions'])
      renderPage(at)
      await user.click(await screen.findByRole('button', { name: 'Actions for Ivy Chen' }))
      await user.click(await screen.findByRole('menuitem', { name: 'Prescriptions' }))
      expect(screen.getByRole('status', { name: 'Location' }).textContent).toBe('/admin/medical/patients/p1aaaaaaaaaa/prescriptions?name=Ivy%20Chen')
    },
  )

  it('shows the loading text, not the empty one, until the first answer', async () => {
    mockServer()
    renderPage()
    expect(screen.getByText('Loading patients...')).toBeTruthy()
    expect(screen.queryByText('No patients found')).toBeNull()
    await screen.findByRole('button', { name: 'Ivy Chen' })
    expect(screen.queryByText('Loading patients...')).toBeNull()
  })

  it('refuses a save with a negative age, as the form marks the age required', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage()
    const dialog = await openEdit(user)
    const age = within(dialog).getByLabelText('Age *')
    await user.clear(age)
    await user.type(age, '-3')
    await user.click(within(dialog).getByRole('button', { name: 'Update Patient' }))
    await screen.findByText('Age must be a whole number from 0 to 150')
    expect(writes(calls, /patients/)).toEqual([])
    expect(screen.getByRole('dialog', { name: 'Edit Patient' })).toBeTruthy()
  })

  it('shows the server message of a refused patient save and keeps the dialog', async () => {
    const user = userEvent.setup()
    mockServer({ refusePatient: 'email must be an e-mail address' })
    renderPage()
    const dialog = await openEdit(user)
    await user.click(within(dialog).getByRole('button', { name: 'Update Patient' }))
    await screen.findByText('email must be an e-mail address')
    expect(screen.getByRole('dialog', { name: 'Edit Patient' })).toBeTruthy()
  })

  it('re-saves an invoice whose instalments were expanded without posting the plan, and posts a changed one', async () => {
    const user = userEvent.setup()
    const calls = mockServer({ refusePay: 'This installment is already paid' })
    renderPage()
    await user.click(await screen.findByRole('button', { name: 'Actions for Ivy Chen' }))
    await user.click(await screen.findByRole('menuitem', { name: 'Invoices' }))
    const sheet = await screen.findByRole('dialog', { name: 'Invoices — Ivy Chen' })
    await user.click(await within(sheet).findByRole('button', { name: /Installments/ }))
    const second = await within(sheet).findByRole('listitem', { name: 'Installment 2' })
    expect(within(second).getByText('$150.00')).toBeTruthy()

    // A refused payment says why and changes nothing.
    await user.click(within(second).getByRole('button', { name: 'Mark Paid' }))
    await screen.findByText('This installment is already paid')
    expect(within(second).getByText('Pending')).toBeTruthy()

    const plans = () => calls.filter((c) => c.method === 'POST' && c.path.endsWith('/installments'))
    await user.click(within(sheet).getByRole('button', { name: 'Edit invoice' }))
    let form = await screen.findByRole('dialog', { name: 'Edit Invoice' })
    expect(within(form).getByLabelText('Installment 1 amount')).toHaveValue(150)
    await user.click(within(form).getByRole('button', { name: 'Update Invoice' }))
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Edit Invoice' })).toBeNull())
    expect(writes(calls, /invoices\/inv1$/)).toHaveLength(1)
    expect(plans()).toEqual([])

    await user.click(within(sheet).getByRole('button', { name: 'Edit invoice' }))
    form = await screen.findByRole('dialog', { name: 'Edit Invoice' })
    await user.clear(within(form).getByLabelText('Installment 2 amount'))
    await user.type(within(form).getByLabelText('Installment 2 amount'), '140')
    await user.click(within(form).getByRole('button', { name: 'Update Invoice' }))
    await waitFor(() => expect(plans()).toHaveLength(1))
    expect(plans()[0].body).toEqual({
      installments: [
        { installmentNumber: 1, amount: 150, dueDate: '2027-01-01' },
        { installmentNumber: 2, amount: 140, dueDate: '2027-02-01' },
      ],
    })
  })

  it('splits the total when instalments are switched on and keeps the split when lines change', async () => {
    const user = userEvent.setup()
    mockServer()
    renderPage()
    await user.click(await screen.findByRole('button', { name: 'Actions for Ivy Chen' }))
    await user.click(await screen.findByRole('menuitem', { name: 'Invoices' }))
    const sheet = await screen.findByRole('dialog', { name: 'Invoices — Ivy Chen' })
    await user.click(within(sheet).getByRole('button', { name: /New Invoice/ }))
    const form = await screen.findByRole('dialog', { name: 'New Invoice' })
    await user.type(within(form).getByLabelText('Description 1'), 'Consultation')
    await user.clear(within(form).getByLabelText('Amount 1'))
    await user.type(within(form).getByLabelText('Amount 1'), '100')
    await user.click(within(form).getByRole('checkbox', { name: 'Enable Installments' }))
    await user.clear(within(form).getByLabelText('Number of Installments'))
    await user.type(within(form).getByLabelText('Number of Installments'), '3')
    const amounts = () => [1, 2, 3].map((i) => (within(form).getByLabelText(`Installment ${i} amount`) as HTMLInputElement).value)
    expect(amounts()).toEqual(['33.33', '33.33', '33.34'])
    await user.clear(within(form).getByLabelText('Amount 1'))
    await user.type(within(form).getByLabelText('Amount 1'), '200')
    expect(amounts()).toEqual(['33.33', '33.33', '33.34'])
    await user.click(within(form).getByRole('button', { name: 'Create Invoice' }))
    await within(form).findByText('Please set a due date for all installments.')
  })
})
