import { act, render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { MemoryRouter } from 'react-router'
import { toast, Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import type { User } from '@core/types'
import InvoicesPage from './InvoicesPage'
import { detailMoney, listMoney, orderSymbol, showingText, typeOptions } from './orderRules'
import type { UnifiedInvoice } from './ordersSlice'

vi.setConfig({ testTimeout: 20000 })

const owner: Partial<User> = { role: 'admin', permissionCodes: [] }

const rows: UnifiedInvoice[] = [
  { id: 'o1', type: 'sales', invoiceNumber: 'ORD-00001', customerName: 'Ann Lee', date: '2026-01-05T10:00:00Z', status: 'Partially Paid', totalAmount: '1234.5', amountPaid: '40' },
  { id: 'o2', type: 'sales', invoiceNumber: 'ORD-00002', customerName: 'Bo', date: '2026-01-04T10:00:00Z', status: 'Refunded', totalAmount: 25, amountPaid: 25 },
  { id: 'f1', type: 'refund', invoiceNumber: 'ORD-00002', customerName: 'Bo', date: '2026-01-04T11:00:00Z', status: 'Refunded', totalAmount: -25, amountPaid: -25 },
]

const detail = {
  id: 'o1',
  orderNumber: 'ORD-00001',
  placedAt: '2026-01-05T10:00:00Z',
  status: 'Partially Paid',
  paymentMethod: 'Cash',
  currency: 'EUR',
  customer: { name: 'Ann Lee', phone: '+1 555' },
  createdBy: { name: 'Casey' },
  lines: [{ id: 'l1', product: { name: 'Lamp' }, quantity: '2', unitPrice: '35' }],
  subtotal: '70',
  taxAmount: '0',
  taxesJson: '[]',
  miscChargesJson: '[]',
  totalAmount: '70',
  amountPaid: '40',
  balanceDue: '30',
}

interface Call {
  method: string
  path: string
  query: URLSearchParams
  body: unknown
  key: string | null
}

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

interface ServerOptions {
  /** the payment endpoint's answer instead of recording */
  refusePayment?: () => Response
  /** the payment's answer when it comes (a test may hold it back) */
  payment?: (record: () => Response) => Promise<Response>
  /** the refund answer carries what went back */
  refundAmount?: number
  refund?: (record: () => Response) => Promise<Response>
}

function mockServer(options: ServerOptions = {}) {
  const calls: Call[] = []
  let order = { ...detail }
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const method = init?.method ?? 'GET'
    const path = url.pathname.replace('/api/v1', '')
    const body = typeof init?.body === 'string' ? JSON.parse(init.body) : undefined
    calls.push({ method, path, query: url.searchParams, body, key: new Headers(init?.headers).get('Idempotency-Key') })
    if (path === '/admin/orders/unified') return json(200, { data: rows, total: 45 })
    if (path === '/admin/orders/o1' && method === 'GET') return json(200, { data: order })
    if (path === '/admin/orders/o1/payment') {
      if (options.refusePayment) return options.refusePayment()
      const record = () => {
        const paid = (body as { amountPaid: number }).amountPaid
        order = { ...order, amountPaid: String(paid), balanceDue: String(70 - paid), status: paid >= 70 ? 'Paid' : 'Partially Paid' }
        return json(200, { data: order })
      }
      return options.payment ? options.payment(record) : record()
    }
    if (path === '/admin/orders/o1/refund') {
      const record = () => {
        order = { ...order, status: 'Refunded', balanceDue: '0' }
        const answer = options.refundAmount === undefined ? order : { ...order, refundAmount: options.refundAmount }
        return json(200, { data: answer })
      }
      return options.refund ? options.refund(record) : record()
    }
    if (path === '/admin/settings') return json(200, { data: { name: 'Corner Shop', phone: '1', email: 'e', address: 'a', currency: 'USD' } })
    if (path === '/admin/invoice-template') return json(200, { data: { config: {} } })
    return json(404, { message: 'not here' })
  })
  return {
    calls,
    unified: () => calls.filter((c) => c.path === '/admin/orders/unified'),
    sent: (path: string) => calls.filter((c) => c.path === path && c.method === 'PATCH'),
  }
}

async function renderPage(user: Partial<User>, state?: unknown) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Someone', ...user }))
  const store = createAppStore()
  const view = render(
    <Provider store={store}>
      <MemoryRouter initialEntries={[{ pathname: '/admin/orders', state }]}>
        <InvoicesPage />
      </MemoryRouter>
      <Toaster />
    </Provider>,
  )
  await screen.findByText('Ann Lee')
  return { ...view, store }
}

afterEach(() => {
  vi.restoreAllMocks()
  toast.dismiss()
  localStorage.clear()
})

describe('invoice rules', () => {
  it.each([
    ['$', 1234.5, '$1,234.50'],
    ['$', '-25', '-$25.00'],
    ['$', null, '—'],
    ['$', 'abc', '—'],
  ])('list money %s %j → %s', (symbol, value, text) => expect(listMoney(symbol, value)).toBe(text))

  it.each([
    ['EUR', '€'],
    ['XYZ', 'XYZ '],
    [null, '$'],
  ])('order currency %j uses %j', (code, symbol) => expect(orderSymbol(code, '$')).toBe(symbol))

  it('formats detail money with grouping in the order currency', () => {
    expect(detailMoney(orderSymbol('XYZ', '$'), '1500')).toBe('XYZ 1,500.00')
  })

  it.each([
    [[], ['All Types', 'Sales Invoice', 'Refund', 'Repair Ticket', 'Medical Invoice', 'Installment']],
    [['access_medical', 'view_orders'], ['All Types', 'Sales Invoice', 'Refund', 'Medical Invoice']],
    [['create_tickets'], ['All Types', 'Sales Invoice', 'Refund', 'Repair Ticket']],
  ])('type picker for %j', (codes, labels) => expect(typeOptions({ permissionCodes: codes }).map((o) => o.label)).toEqual(labels))

  it.each([
    [1, 45, 'Showing 1–20 of 45 invoices'],
    [3, 45, 'Showing 41–45 of 45 invoices'],
    [1, 0, 'Showing 0–0 of 0 invoices'],
  ])('page %i of %i', (page, total, text) => expect(showingText(page, total)).toBe(text))
})

describe('InvoicesPage', () => {
  it('lists the server page with money read from text, refunded rows in red, and the paging line', async () => {
    const server = mockServer()
    await renderPage(owner)
    expect(screen.getByText('Showing 1–20 of 45 invoices')).toBeInTheDocument()
    expect(screen.getByText('$1,234.50')).toBeInTheDocument()
    expect(screen.getAllByText('-$25.00')).toHaveLength(2)
    const refundedSale = screen.getByText('ORD-00002', { selector: 'button' }).closest('tr')!
    const [amount, paid] = within(refundedSale).getAllByText('$25.00')
    expect(paid).toHaveClass('text-red-600')
    expect(amount).not.toHaveClass('text-red-600')
    const partSale = screen.getByText('ORD-00001', { selector: 'button' }).closest('tr')!
    expect(within(partSale).getByText('$40.00')).toHaveClass('text-green-600')
    expect(server.unified()[0].query.get('limit')).toBe('20')
    expect(server.unified()[0].query.has('type')).toBe(false)
  })

  it('sends the search to the server and goes back to page 1', async () => {
    const server = mockServer()
    await renderPage(owner)
    await userEvent.type(screen.getByPlaceholderText('Search by invoice # or customer...'), 'ann')
    await waitFor(() => expect(server.unified().at(-1)?.query.get('search')).toBe('ann'), { timeout: 3000 })
    expect(server.unified().at(-1)?.query.get('page')).toBe('1')
  })

  it('collects a payment as the previous amount plus the value and shows the new balance in the order currency', async () => {
    const server = mockServer()
    await renderPage(owner)
    await userEvent.click(screen.getByText('ORD-00001', { selector: 'button' }))
    const dialog = await screen.findByRole('dialog', { name: 'Invoice: ORD-00001' })
    expect(await within(dialog).findByText('Lamp × 2')).toBeInTheDocument()
    expect(within(dialog).getByText('€30.00')).toBeInTheDocument()
    await userEvent.click(within(dialog).getByRole('button', { name: 'Collect Payment' }))
    const field = within(dialog).getByLabelText('Payment amount')
    expect(field).toHaveAttribute('placeholder', 'Max 30')
    await userEvent.type(field, '10')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Collect' }))
    expect(await screen.findByText('Payment recorded')).toBeInTheDocument()
    expect(server.calls.find((c) => c.path === '/admin/orders/o1/payment')?.body).toEqual({ amountPaid: 50 })
    expect(within(dialog).getByText('€20.00')).toBeInTheDocument()
    expect(within(dialog).queryByLabelText('Payment amount')).not.toBeInTheDocument()
  })

  it.each([
    ['the server text of a stale payment (409)', () => json(409, { message: 'This invoice already has 55.00 paid. Reload it and collect again.' }), 'This invoice already has 55.00 paid. Reload it and collect again.'],
    ['the server text of an amount over the total (422)', () => json(422, { message: 'The amount paid (80.00) is more than the total of 70.00' }), 'The amount paid (80.00) is more than the total of 70.00'],
    ['the page text when the server gives none', () => json(500, {}), 'Failed to record payment'],
  ])('a refused payment shows %s and reloads the invoice', async (_name, refusePayment, text) => {
    const server = mockServer({ refusePayment })
    await renderPage(owner)
    await userEvent.click(screen.getByText('ORD-00001', { selector: 'button' }))
    const dialog = await screen.findByRole('dialog', { name: 'Invoice: ORD-00001' })
    await userEvent.click(await within(dialog).findByRole('button', { name: 'Collect Payment' }))
    await userEvent.type(within(dialog).getByLabelText('Payment amount'), '10')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Collect' }))
    expect(await screen.findByText(text)).toBeInTheDocument()
    await waitFor(() => expect(server.calls.filter((c) => c.path === '/admin/orders/o1')).toHaveLength(2))
  })

  it('collects once however often Collect is pressed before the answer; a retry after a lost answer resends the same payment and key', async () => {
    let lose = true
    let hold: (() => void) | null = null
    const server = mockServer({
      payment: async (record) => {
        if (lose) throw new TypeError('connection reset')
        return new Promise<Response>((resolve) => (hold = () => resolve(record())))
      },
    })
    await renderPage(owner)
    const user = userEvent.setup()
    await user.click(screen.getByText('ORD-00001', { selector: 'button' }))
    const dialog = await screen.findByRole('dialog', { name: 'Invoice: ORD-00001' })
    await user.click(await within(dialog).findByRole('button', { name: 'Collect Payment' }))
    await user.type(within(dialog).getByLabelText('Payment amount'), '10')
    const collect = within(dialog).getByRole('button', { name: 'Collect' })

    await user.click(collect)
    expect(await screen.findByText('Failed to record payment')).toBeInTheDocument()
    // No answer: the invoice shown stays as it was, so the retry is the same request.
    expect(server.calls.filter((c) => c.path === '/admin/orders/o1')).toHaveLength(1)

    lose = false
    act(() => {
      collect.click()
      collect.click()
    })
    await user.dblClick(collect)
    await waitFor(() => expect(hold).not.toBeNull())
    await act(async () => hold!())
    expect(await screen.findByText('Payment recorded')).toBeInTheDocument()

    const sent = server.sent('/admin/orders/o1/payment')
    expect(sent.map((c) => c.body)).toEqual([{ amountPaid: 50 }, { amountPaid: 50 }])
    expect(sent[0].key).toMatch(/^[0-9a-f-]{36}$/)
    expect(sent[1].key).toBe(sent[0].key)

    // The next payment on the same invoice is another attempt.
    await user.click(within(dialog).getByRole('button', { name: 'Collect Payment' }))
    await user.type(within(dialog).getByLabelText('Payment amount'), '5')
    await user.click(within(dialog).getByRole('button', { name: 'Collect' }))
    await waitFor(() => expect(server.sent('/admin/orders/o1/payment')).toHaveLength(3))
    const third = server.sent('/admin/orders/o1/payment')[2]
    expect(third.body).toEqual({ amountPaid: 55 })
    expect(third.key).not.toBe(sent[0].key)
  })

  it.each([
    ['the amount the server answers', 35, 'Refund of €35.00 processed'],
    ['the amount paid when the answer has none', undefined, 'Refund of €40.00 processed'],
  ])('refunds a part-paid invoice once, without restoring stock, telling %s, and reloads the list', async (_name, refundAmount, toastText) => {
    let release: (() => void) | null = null
    const server = mockServer({
      refundAmount,
      refund: (record) => new Promise<Response>((resolve) => (release = () => resolve(record()))),
    })
    await renderPage(owner)
    const user = userEvent.setup()
    await user.click(screen.getByText('ORD-00001', { selector: 'button' }))
    const dialog = await screen.findByRole('dialog', { name: 'Invoice: ORD-00001' })
    await user.click(await within(dialog).findByRole('button', { name: 'Refund' }))
    const refund = await screen.findByRole('dialog', { name: 'Process Refund' })
    // 40 of the 70 was paid: that is what goes back.
    expect(within(refund).getByText(/You are about to refund invoice ORD-00001 for €40\.00\./)).toBeInTheDocument()
    expect(within(refund).getByText('Product quantities will be added back to stock')).toBeInTheDocument()
    await user.click(within(refund).getByRole('switch'))
    expect(within(refund).getByText('Stock levels will not be changed')).toBeInTheDocument()
    const loads = server.unified().length
    const confirm = within(refund).getByRole('button', { name: 'Confirm Refund' })
    act(() => {
      confirm.click()
      confirm.click()
    })
    await waitFor(() => expect(release).not.toBeNull())
    await act(async () => release!())
    expect(await screen.findByText(toastText)).toBeInTheDocument()
    const sent = server.sent('/admin/orders/o1/refund')
    expect(sent).toHaveLength(1)
    expect(sent[0].body).toEqual({ restoreStock: false })
    expect(sent[0].key).toMatch(/^[0-9a-f-]{36}$/)
    await waitFor(() => expect(server.unified().length).toBe(loads + 1))
    expect(within(dialog).queryByRole('button', { name: 'Refund' })).not.toBeInTheDocument()
  })

  it('prints a sales row from its menu once the menu has gone', async () => {
    mockServer()
    const write = vi.fn()
    const open = vi.spyOn(window, 'open').mockReturnValue({
      document: { open: vi.fn(), write, close: vi.fn(), querySelectorAll: () => [] },
      print: vi.fn(),
    } as unknown as Window)
    await renderPage(owner)
    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Actions for ORD-00001' }))
    await user.click(await screen.findByRole('menuitem', { name: 'Print' }))
    await waitFor(() => expect(open).toHaveBeenCalledTimes(1))
    expect(screen.queryByRole('menu')).not.toBeInTheDocument()
    expect(write.mock.calls.join('')).toContain('ORD-00001')
  })

  it('offers Delete only to a platform user acting as the business', async () => {
    mockServer()
    const first = await renderPage(owner)
    await userEvent.click(screen.getByRole('button', { name: 'Actions for ORD-00001' }))
    expect(await screen.findByRole('menuitem', { name: /Print/ })).toBeInTheDocument()
    expect(screen.queryByRole('menuitem', { name: /Delete/ })).not.toBeInTheDocument()
    first.unmount()

    await renderPage({ ...owner, isImpersonating: true })
    await userEvent.click(screen.getByRole('button', { name: 'Actions for ORD-00001' }))
    expect(await screen.findByRole('menuitem', { name: /Delete/ })).toBeInTheDocument()
  })

  it('opens the order named in the navigation state once', async () => {
    const server = mockServer()
    await renderPage(owner, { openOrderId: 'o1' })
    expect(await screen.findByRole('dialog', { name: 'Invoice: ORD-00001' })).toBeInTheDocument()
    const dialog = screen.getByRole('dialog', { name: 'Invoice: ORD-00001' })
    await userEvent.click(within(dialog).getAllByRole('button', { name: 'Close' })[0])
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument())
    await act(async () => {
      await new Promise((r) => setTimeout(r, 50))
    })
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument()
    expect(server.calls.filter((c) => c.path === '/admin/orders/o1').length).toBe(1)
  })
})
