import { fireEvent, render, screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { MemoryRouter, Route, Routes } from 'react-router'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import NewTicketPage from './NewTicketPage'
import newTicketReducer from './newTicketSlice'

vi.setConfig({ testTimeout: 40000 })

const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

function mockServer() {
  const created: Record<string, unknown>[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const method = init?.method ?? 'GET'
    const path = url.pathname.replace('/api/v1', '')
    if (path === '/admin/misc-charges') return json(200, { data: [{ id: 'c1', name: 'Labour', amount: '10', type: 'percentage', isActive: true }] })
    if (path === '/admin/taxes') return json(200, { data: [{ id: 'x1', name: 'VAT', percentage: 5, isActive: true }] })
    if (path === '/admin/staff') return json(200, { data: [{ id: 'u2', fullName: 'Taylor Technician' }] })
    if (path === '/admin/customers') return json(200, { data: [] })
    if (path === '/admin/products') {
      const text = url.searchParams.get('search') ?? ''
      return json(200, { data: 'screen'.startsWith(text.toLowerCase()) ? [{ id: 'p1', name: 'Screen', sku: 'SCR-1', price: 200 }] : [] })
    }
    if (path === '/admin/tickets' && method === 'POST') {
      created.push(JSON.parse(String(init?.body)))
      return json(201, { data: { id: 't1' } })
    }
    // Manufacturers, categories and statuses: none in this shop.
    return json(200, { data: [] })
  })
  return created
}

function renderPage() {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Desk', role: 'admin' }))
  const store = createStoreWith({ admin: { newTicket: newTicketReducer } })
  render(
    <Provider store={store}>
      <MemoryRouter initialEntries={['/admin/tickets/new']}>
        <Routes>
          <Route path="/admin/tickets/new" element={<NewTicketPage />} />
          <Route path="/admin/tickets" element={<p>ticket list</p>} />
        </Routes>
      </MemoryRouter>
      <Toaster />
    </Provider>,
  )
}

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

describe('NewTicketPage', () => {
  it('needs a name to leave step 1 and a problem to leave step 3', async () => {
    mockServer()
    renderPage()
    const user = userEvent.setup({ delay: null })
    const next = await screen.findByRole('button', { name: 'Next: Device Details' })
    expect(next).toBeDisabled()
    await user.type(screen.getByLabelText('Customer Name *'), '   ')
    expect(next).toBeDisabled()
    await user.type(screen.getByLabelText('Customer Name *'), 'Rita')
    await user.click(next)
    await user.click(screen.getByRole('button', { name: 'Next: Service & Pricing' }))
    const toPricing = screen.getByRole('button', { name: 'Next: Pricing & Assign' })
    expect(toPricing).toBeDisabled()
    await user.type(screen.getByLabelText('Problem Description *'), 'Cracked')
    expect(toPricing).toBeEnabled()
  })

  it('keeps the estimate on parts, charges and tax, keeps a typed value until the next change, and sends it', async () => {
    const created = mockServer()
    renderPage()
    const user = userEvent.setup({ delay: null })
    await user.type(await screen.findByLabelText('Customer Name *'), 'Rita Repair')
    await user.click(screen.getByRole('button', { name: 'Next: Device Details' }))
    await user.type(screen.getByLabelText('Passcode'), '4826')
    await user.click(screen.getByRole('button', { name: 'Next: Service & Pricing' }))
    await user.type(screen.getByLabelText('Problem Description *'), 'Cracked screen')

    // The same product picked twice is one line of 2; the quantity is then set back to 1.
    for (let i = 0; i < 2; i++) {
      await user.type(screen.getByLabelText('Search parts'), 'scr')
      await user.click(await screen.findByRole('button', { name: /SCR-1/ }, { timeout: 2000 }))
    }
    const qty = screen.getByLabelText('Qty of Screen')
    expect(qty).toHaveValue(2)
    fireEvent.change(qty, { target: { value: '1' } })
    await user.selectOptions(screen.getByLabelText('Add charge'), 'c1')
    expect(within(screen.getByRole('region', { name: 'Misc Charges' })).getAllByText('$20.00').length).toBeGreaterThan(0)
    await user.click(screen.getByRole('button', { name: 'Next: Pricing & Assign' }))

    const estimate = screen.getByLabelText(/Estimated Cost/)
    expect(estimate).toHaveValue(220)
    await user.selectOptions(screen.getByLabelText('Tax Configuration'), 'exclude')
    await user.selectOptions(screen.getByLabelText('Select Tax'), 'x1')
    expect(estimate).toHaveValue(231)
    await user.clear(estimate)
    await user.type(estimate, '250')
    expect(estimate).toHaveValue(250)
    // Another tax choice recomputes over the typed value.
    await user.selectOptions(screen.getByLabelText('Select Tax'), '')
    expect(estimate).toHaveValue(220)
    await user.selectOptions(screen.getByLabelText('Select Tax'), 'x1')
    await user.clear(estimate)
    await user.type(estimate, '240')
    await user.type(screen.getByLabelText('Warranty Applicable'), '2')
    await user.selectOptions(screen.getByLabelText('Warranty unit'), 'Months')
    await user.click(screen.getByRole('button', { name: 'Create Ticket' }))

    await screen.findByText('ticket list')
    expect(created).toEqual([
      {
        customerName: 'Rita Repair',
        issue: 'Cracked screen',
        priority: 'Normal',
        isTaxExcluded: true,
        estimatedCost: 240,
        products: [{ productId: 'p1', quantity: 1, unitPrice: 200 }],
        miscCharges: [{ name: 'Labour', amount: 10, type: 'percentage' }],
        taxId: 'x1',
        lockType: 'passcode',
        lockCode: '4826',
        warrantyDays: 60,
      },
    ])
  })

  it('disables "Create Ticket" while the phone is not a valid number', async () => {
    const created = mockServer()
    renderPage()
    const user = userEvent.setup({ delay: null })
    await user.type(await screen.findByLabelText('Customer Name *'), 'Rita')
    await user.type(document.querySelector<HTMLInputElement>('input[type="tel"]')!, '+1202')
    await user.click(screen.getByRole('button', { name: 'Next: Device Details' }))
    await user.click(screen.getByRole('button', { name: 'Next: Service & Pricing' }))
    await user.type(screen.getByLabelText('Problem Description *'), 'Cracked')
    await user.click(screen.getByRole('button', { name: 'Next: Pricing & Assign' }))
    const create = screen.getByRole('button', { name: 'Create Ticket' })
    expect(create).toBeDisabled()
    await user.click(create)
    expect(created).toEqual([])
  })
})
