import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { MemoryRouter } from 'react-router'
import { toast, Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { apiUrl } from '@core/api'
import { createAppStore } from '@app/store'
import ClientInvoicesPage from './ClientInvoicesPage'
import { maxProofBytes } from './portalRules'

vi.setConfig({ testTimeout: 20000 })

const sent = {
  id: 'inv1',
  invoiceNumber: 'CI-0002',
  dueDate: '2026-03-20',
  lineItems: [{ description: 'Monthly store management', amount: 2400 }],
  taxRate: 17,
  currency: 'EUR',
  subtotal: 2400,
  taxAmount: 408,
  total: 2808,
  amountPaid: 0,
  status: 'Sent',
  createdAt: '2026-03-04T10:00:00.000Z',
  paymentProofUrl: null,
  paymentSubmittedAt: null,
}
const draft = { ...sent, id: 'inv2', invoiceNumber: 'CI-0003', dueDate: null, status: 'Draft' }
const proofUrl = apiUrl('/uploads/' + 'a'.repeat(32) + '.png')

function mockServer() {
  const calls: { method: string; path: string; body: unknown }[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const method = init?.method ?? 'GET'
    const path = url.pathname.replace('/api/v1', '')
    calls.push({ method, path, body: typeof init?.body === 'string' ? JSON.parse(init.body) : init?.body })
    const json = (body: unknown) => new Response(JSON.stringify(body), { status: 200 })
    if (path === '/client/invoices') return json({ data: [sent, draft] })
    if (path === '/upload') return json({ data: { key: 'k', url: proofUrl } })
    if (path === '/client/invoices/inv1/submit-proof')
      return json({ data: { ...sent, status: 'Payment Submitted', paymentProofUrl: proofUrl, paymentSubmittedAt: '2026-03-05T09:00:00.000Z' } })
    return new Response('{}', { status: 404 })
  })
  return calls
}

function renderPage() {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Client', role: 'project-client', permissionCodes: [] }))
  render(
    <Provider store={createAppStore()}>
      <MemoryRouter>
        <ClientInvoicesPage />
        <Toaster />
      </MemoryRouter>
    </Provider>,
  )
}

const file = (name: string, type: string, size: number) => {
  const f = new File(['x'], name, { type })
  Object.defineProperty(f, 'size', { value: size })
  return f
}

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

describe('ClientInvoicesPage', () => {
  it('shows the invoice by its number in its own currency with its tax line and due date; a draft takes no proof', async () => {
    mockServer()
    renderPage()
    const card = await screen.findByRole('listitem', { name: 'Invoice inv1' })
    expect(within(card).getByRole('heading', { name: 'Invoice CI-0002 — €2,808.00' })).toBeInTheDocument()
    expect(within(card).getByText('Tax (17.0%)')).toBeInTheDocument()
    expect(within(card).getByText('March 4, 2026 · EUR · Due March 20, 2026')).toBeInTheDocument()
    expect(within(card).getByRole('button', { name: 'Submit Payment Proof' })).toBeInTheDocument()
    const unsent = screen.getByRole('listitem', { name: 'Invoice inv2' })
    expect(within(unsent).getByText('March 4, 2026 · EUR')).toBeInTheDocument()
    expect(within(unsent).queryByRole('button', { name: 'Submit Payment Proof' })).toBeNull()
  })

  it('refuses a non-image and a file over 5 MB, then uploads an image and hands in its link', async () => {
    const calls = mockServer()
    const error = vi.spyOn(toast, 'error')
    const success = vi.spyOn(toast, 'success')
    renderPage()
    const user = userEvent.setup({ applyAccept: false })
    await user.click(await screen.findByRole('button', { name: 'Submit Payment Proof' }))
    const dialog = await screen.findByRole('dialog', { name: 'Submit Payment Proof' })
    const input = within(dialog).getByLabelText('Payment proof image')

    await user.upload(input, file('slip.pdf', 'application/pdf', 10))
    await waitFor(() => expect(error).toHaveBeenCalledWith('Please upload an image file'))
    await user.upload(input, file('big.png', 'image/png', maxProofBytes + 1))
    await waitFor(() => expect(error).toHaveBeenCalledWith('File must be under 5 MB'))
    expect(calls.filter((c) => c.method !== 'GET')).toEqual([])

    await user.upload(input, file('slip.png', 'image/png', maxProofBytes))
    await waitFor(() => expect(success).toHaveBeenCalledWith('Payment proof submitted! The admin will review and confirm.'))
    const writes = calls.filter((c) => c.method !== 'GET')
    expect(writes.map((c) => [c.method, c.path])).toEqual([
      ['POST', '/upload'],
      ['PATCH', '/client/invoices/inv1/submit-proof'],
    ])
    expect(writes[1].body).toEqual({ proofUrl })
    const card = screen.getByRole('listitem', { name: 'Invoice inv1' })
    expect(await within(card).findByText('Payment Submitted')).toBeInTheDocument()
    expect(within(card).queryByRole('button', { name: 'Submit Payment Proof' })).toBeNull()
    expect(within(card).getByRole('button', { name: 'View Payment Proof' })).toBeInTheDocument()
  })
})
