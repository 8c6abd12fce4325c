import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { MemoryRouter, Route, Routes } from 'react-router'
import { toast, Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import PosPage from './PosPage'

vi.setConfig({ testTimeout: 20000 })

const products = [
  { id: 'p1', name: 'USB Cable', sku: 'ACC-1', barcode: '400001', price: 10, stock: 3, category: 'Cables' },
  { id: 'p2', name: 'Wall Charger', sku: 'CHG-9', barcode: '400002', price: 110, stock: 0, taxRef: { name: 'VAT', percentage: 10 } },
  { id: 'p3', name: 'Guarded Phone', sku: 'PHN-1', barcode: '400003', price: 100, minSellingPrice: 90, stock: 8 },
]
const farAway = { id: 'p9', name: 'Old Stock Item', sku: 'OLD-1', barcode: '499999', price: 5, stock: 1 }

interface Call {
  method: string
  path: string
  body: unknown
  key: string | null
}

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

const sold = { orderNumber: 'ORD-00001', totalAmount: 50, amountPaid: 50, balanceDue: 0, paymentMethod: 'Card' }

function mockServer({
  checkoutStatus = 201,
  checkout,
}: { checkoutStatus?: number; checkout?: () => Promise<Response> } = {}) {
  const calls: Call[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const method = init?.method ?? 'GET'
    const path = url.pathname.replace('/api/v1', '')
    const body = typeof init?.body === 'string' ? JSON.parse(init.body) : undefined
    calls.push({ method, path: path + url.search, body, key: new Headers(init?.headers).get('Idempotency-Key') })
    if (path === '/admin/products' && url.searchParams.has('search')) {
      const text = url.searchParams.get('search')!.toLowerCase()
      const found = [...products, farAway].filter((p) => p.name.toLowerCase().includes(text))
      return json(200, { data: found, total: found.length })
    }
    if (path === '/admin/products') return json(200, { data: products, total: products.length })
    if (path === '/admin/settings') return json(200, { data: { name: 'Corner Shop' } })
    if (path === '/admin/misc-charges')
      return json(200, { data: [{ id: 'c1', name: 'Service Fee', amount: '10', type: 'percentage', isActive: true }] })
    if (path === '/admin/invoice-template') return json(404, { message: 'none' })
    if (path === '/admin/pos/products/lookup') {
      const code = url.searchParams.get('code')
      return code === farAway.barcode || code === farAway.sku
        ? json(200, { data: farAway })
        : json(404, { message: 'No product found for barcode: ' + code })
    }
    if (path === '/admin/pos/checkout') {
      if (checkout) return checkout()
      if (checkoutStatus !== 201) return json(checkoutStatus, { message: 'The price of USB Cable is too low' })
      return json(201, { data: sold })
    }
    return json(404, { message: 'not here' })
  })
  return calls
}

const cashier = { id: 1, name: 'Casey', role: 'cashier', permissionCodes: ['pos_sales'] }

async function renderPage(user: object = cashier) {
  localStorage.setItem('pos_user', JSON.stringify(user))
  localStorage.setItem('pos_access_token', 'token')
  const store = createAppStore()
  render(
    <Provider store={store}>
      <Toaster />
      <MemoryRouter initialEntries={['/admin/pos']}>
        <Routes>
          <Route path="/admin/pos" element={<PosPage />} />
          <Route path="/admin/tickets/new" element={<p>wizard opened</p>} />
        </Routes>
      </MemoryRouter>
    </Provider>,
  )
  await screen.findByText('USB Cable')
  return store
}

/** Keys as a scanner sends them: on the page body, a few milliseconds apart. */
// A wedge scanner's keys arrive within a few milliseconds: all in one task, whatever the machine's load
// (the pause rule itself is tested on the scanner alone).
async function scan(code: string) {
  await act(async () => {
    for (const key of [...code, 'Enter']) fireEvent.keyDown(document.body, { key })
  })
}

const lines = () => screen.queryAllByTestId('cart-line')
const card = (name: string) => screen.getAllByTestId('pos-product-card').find((c) => c.textContent?.includes(name))!

afterEach(() => {
  vi.restoreAllMocks()
  toast.dismiss()
  localStorage.clear()
})

describe('PosPage', () => {
  it.each<[string, boolean, object]>([
    ['a cashier without the code', false, cashier],
    ['a clerk holding create_tickets', true, { ...cashier, permissionCodes: ['pos_sales', 'create_tickets'] }],
    ['an owner without a permission list', true, { id: 2, name: 'Owner', role: 'admin' }],
  ])('"Create Ticket" for %s: shown %s, opening the new-ticket wizard', async (_, shown, user) => {
    mockServer()
    await renderPage(user)
    const button = screen.queryByRole('button', { name: 'Create Ticket' })
    expect(Boolean(button)).toBe(shown)
    if (!button) return
    await userEvent.setup().click(button)
    expect(await screen.findByText('wizard opened')).toBeTruthy()
  })

  it('opens the vendor suggestions when neither the loaded products nor the server search find the text', async () => {
    const calls = mockServer()
    await renderPage()
    const user = userEvent.setup()
    const box = screen.getByPlaceholderText('Enter item name, SKU or scan barcode')
    await user.type(box, 'battery')
    const drawer = await screen.findByRole('dialog', { name: 'Vendor Suggestions' })
    expect(within(drawer).getByText('"battery" not in your inventory')).toBeTruthy()
    // A cashier without the buyer code gets the empty drawer and no marketplace request.
    expect(within(drawer).getByText('No vendors carry this product')).toBeTruthy()
    expect(calls.map((c) => c.path)).toContain('/admin/products?search=battery&status=active&limit=1')
    expect(calls.some((c) => c.path.startsWith('/admin/vendor/'))).toBe(false)
  })

  it('adds by card, by scanner and by the server lookup; reports an unknown code', async () => {
    mockServer()
    await renderPage()
    expect(screen.getByText('0 (oversell)')).toBeInTheDocument()
    const user = userEvent.setup()
    await user.click(card('Wall Charger'))
    await user.click(card('Wall Charger'))
    expect(lines()).toHaveLength(1)
    expect(within(lines()[0]).getByLabelText('Quantity of Wall Charger')).toHaveValue(2)
    expect(screen.getByText('2 in cart')).toBeInTheDocument()
    expect(screen.getByText('Includes VAT 10%')).toBeInTheDocument()

    await scan('400001')
    await screen.findByText('USB Cable added to cart')
    await scan('499999')
    await screen.findByText('Old Stock Item added to cart')
    await scan('123456')
    await screen.findByText('No product found for barcode: 123456')
    await scan('AB')
    expect(lines().map((l) => within(l).getByText(/Cable|Charger|Item/).textContent)).toEqual([
      'Wall Charger',
      'USB Cable',
      'Old Stock Item',
    ])
  })

  it('Enter in the search box adds an exact SKU and empties the box; a partial name adds nothing', async () => {
    mockServer()
    await renderPage()
    const user = userEvent.setup()
    const box = screen.getByPlaceholderText('Enter item name, SKU or scan barcode')
    await user.type(box, 'Cable{Enter}')
    expect(lines()).toHaveLength(0)
    await screen.findByRole('columnheader', { name: 'Retail' })
    await user.clear(box)
    await user.type(box, 'CHG-9{Enter}')
    await screen.findByText('Wall Charger added to cart')
    expect(box).toHaveValue('')
    expect(lines()).toHaveLength(1)
    // Keys typed in a field never reach the scanner.
    await user.type(box, '400001{Enter}')
    await waitFor(() => expect(lines()).toHaveLength(2))
    expect(box).toHaveValue('')
  })

  it('edits lines, adds a charge, overrides the total and clears the cart', async () => {
    mockServer()
    await renderPage()
    const user = userEvent.setup()
    await user.click(screen.getByText('USB Cable'))
    const qty = screen.getByLabelText('Quantity of USB Cable')
    for (const [typed, shown] of [
      ['0', 1],
      ['-2', 1],
      ['2.5', 2.5],
    ] as const) {
      await user.clear(qty)
      await user.type(qty, `${typed}{Enter}`)
      expect(qty).toHaveValue(shown)
    }
    // 25 + 10% of 25
    await user.click(screen.getByRole('combobox', { name: 'Add fee' }))
    await user.click(await screen.findByRole('option', { name: 'Service Fee (10%)' }))
    expect(screen.getByTestId('cart-total')).toHaveTextContent('$27.50')

    await user.click(screen.getByTestId('cart-total'))
    const field = screen.getByLabelText('Total')
    expect(field).toHaveValue(27.5)
    await user.clear(field)
    await user.type(field, '25{Enter}')
    expect(screen.getByTestId('cart-total')).toHaveTextContent('$25.00')
    expect(screen.getByText('Total overridden')).toBeInTheDocument()
    await user.click(screen.getByRole('button', { name: 'Reset' }))
    expect(screen.getByTestId('cart-total')).toHaveTextContent('$27.50')

    await user.click(screen.getByRole('button', { name: 'Decrease USB Cable' }))
    await user.click(screen.getByRole('button', { name: 'Decrease USB Cable' }))
    expect(qty).toHaveValue(0.5)
    await user.click(screen.getByRole('button', { name: 'Clear cart' }))
    await user.click(screen.getByRole('button', { name: 'Clear' }))
    expect(screen.getByText('Cart is empty')).toBeInTheDocument()
    expect(screen.queryByText('Checkout')).not.toBeInTheDocument()
  })

  it('checks out with the override and the dialog price; a refusal keeps the cart and shows the reason', async () => {
    const calls = mockServer({ checkoutStatus: 422 })
    vi.spyOn(window, 'open').mockReturnValue(null)
    await renderPage()
    const user = userEvent.setup()
    await user.click(screen.getByText('Guarded Phone'))
    await user.click(screen.getByText('USB Cable'))
    await user.click(screen.getByTestId('cart-total'))
    await user.clear(screen.getByLabelText('Total'))
    await user.type(screen.getByLabelText('Total'), '105{Enter}')
    await user.click(screen.getByRole('button', { name: 'Checkout' }))
    const dialog = await screen.findByRole('dialog', { name: 'Complete Order' })
    const complete = within(dialog).getByRole('button', { name: 'Complete Sale' })
    expect(within(dialog).getByText('Total overridden in cart panel')).toBeInTheDocument()

    const received = within(dialog).getByLabelText('Amount Received *')
    await user.type(received, '104.99')
    expect(complete).toBeDisabled()
    await user.clear(received)
    await user.type(received, '105')
    expect(complete).toBeEnabled()
    expect(within(dialog).getByText('Change: $0.00')).toBeInTheDocument()

    const price = within(dialog).getByLabelText('Checkout price of Guarded Phone')
    await user.clear(price)
    await user.type(price, '80')
    await user.tab()
    expect(within(dialog).getByText('prices modified')).toBeInTheDocument()
    expect(within(dialog).getByText('Min: $90.00')).toBeInTheDocument()
    expect(complete).toBeDisabled()
    await user.clear(price)
    await user.type(price, '95')
    await user.tab()
    await user.click(complete)

    await screen.findByText('The price of USB Cable is too low')
    const posted = calls.find((c) => c.path === '/admin/pos/checkout')
    expect(posted?.body).toEqual({
      items: [
        { productId: 'p3', quantity: 1, unitPrice: 95 },
        { productId: 'p1', quantity: 1, unitPrice: 10 },
      ],
      paymentMethod: 'Cash',
      miscCharges: [],
      amountReceived: 105,
      totalOverride: 105,
    })
    expect(screen.getByRole('dialog', { name: 'Complete Order' })).toBeInTheDocument()
    expect(lines()).toHaveLength(2)
    // The cart keeps its own prices.
    expect(screen.getAllByText('$100.00 /ea')).toHaveLength(1)
  })

  it('the checkout dialog follows the cart while open and shows changes made while closed when reopened', async () => {
    mockServer()
    await renderPage()
    const user = userEvent.setup()
    await user.click(screen.getByText('USB Cable'))
    await user.click(screen.getByRole('button', { name: 'Checkout' }))
    const dialog = await screen.findByRole('dialog', { name: 'Complete Order' })
    expect(within(dialog).getAllByTestId('checkout-line')).toHaveLength(1)
    await scan('400002')
    await waitFor(() => expect(within(dialog).getAllByTestId('checkout-line')).toHaveLength(2))

    await user.click(within(dialog).getByRole('button', { name: 'Close' }))
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Complete Order' })).not.toBeInTheDocument())
    await user.click(screen.getByText('Guarded Phone'))
    await user.click(screen.getByRole('button', { name: 'Increase USB Cable' }))
    await user.click(screen.getByRole('button', { name: 'Checkout' }))
    const reopened = await screen.findByRole('dialog', { name: 'Complete Order' })
    const shown = within(reopened).getAllByTestId('checkout-line')
    expect(shown.map((l) => l.textContent)).toEqual([
      expect.stringMatching(/USB Cable.*Qty: 2/),
      expect.stringContaining('Wall Charger'),
      expect.stringContaining('Guarded Phone'),
    ])
  })

  it('a sale prints the receipt, empties the cart and reloads the products', async () => {
    const calls = mockServer()
    const write = vi.fn()
    const fakeWindow = { document: { open: vi.fn(), write, close: vi.fn() }, focus: vi.fn(), print: vi.fn() }
    vi.spyOn(window, 'open').mockReturnValue(fakeWindow as unknown as Window)
    await renderPage()
    const user = userEvent.setup()
    await user.click(screen.getByText('USB Cable'))
    await user.click(screen.getByRole('button', { name: 'Checkout' }))
    const dialog = await screen.findByRole('dialog', { name: 'Complete Order' })
    await user.click(within(dialog).getByRole('switch', { name: 'Partial Payment' }))
    await user.type(within(dialog).getByLabelText('Amount Paying Now *'), '10')
    expect(within(dialog).getByText('Full amount — will mark as Completed')).toBeInTheDocument()
    await user.clear(within(dialog).getByLabelText('Amount Paying Now *'))
    await user.type(within(dialog).getByLabelText('Amount Paying Now *'), '10.01')
    expect(within(dialog).getByRole('button', { name: 'Complete Sale' })).toBeDisabled()
    await user.clear(within(dialog).getByLabelText('Amount Paying Now *'))
    await user.type(within(dialog).getByLabelText('Amount Paying Now *'), '4')
    expect(within(dialog).getByText('Balance Due: $6.00')).toBeInTheDocument()
    await user.click(within(dialog).getByRole('button', { name: 'Complete Sale' }))

    await screen.findByText('Order completed successfully')
    expect(write.mock.calls.join('')).toContain('ORD-00001')
    expect(write.mock.calls.join('')).toContain('USB Cable')
    expect(screen.getByText('Cart is empty')).toBeInTheDocument()
    await waitFor(() =>
      expect(calls.filter((c) => c.path === '/admin/products?limit=200&status=active')).toHaveLength(2),
    )
    expect(calls.find((c) => c.path === '/admin/pos/checkout')?.body).toMatchObject({ amountPaid: 4 })
  })
})

describe('PosPage: one sale per attempt', () => {
  const posted = (calls: Call[]) => calls.filter((c) => c.path === '/admin/pos/checkout')

  /** The cart holds the USB Cable (10.00); the dialog is open with the cash received entered. */
  async function readyToComplete(user: ReturnType<typeof userEvent.setup>, received = '10') {
    await user.click(screen.getByRole('button', { name: 'Checkout' }))
    const dialog = await screen.findByRole('dialog', { name: 'Complete Order' })
    await user.type(within(dialog).getByLabelText('Amount Received *'), received)
    return within(dialog).getByRole('button', { name: 'Complete Sale' })
  }

  it.each([
    ['two activations in one task', async (button: HTMLElement) => act(() => {
      button.click()
      button.click()
    })],
    ['a double click', (button: HTMLElement, user: ReturnType<typeof userEvent.setup>) => user.dblClick(button)],
    ['Enter twice on the focused button', async (button: HTMLElement, user: ReturnType<typeof userEvent.setup>) => {
      act(() => button.focus())
      await user.keyboard('{Enter}{Enter}')
    }],
  ])('%s posts the sale once', async (_name, activate) => {
    let answer!: (response: Response) => void
    const calls = mockServer({ checkout: () => new Promise<Response>((resolve) => (answer = resolve)) })
    vi.spyOn(window, 'open').mockReturnValue(null)
    await renderPage()
    const user = userEvent.setup()
    await user.click(screen.getByText('USB Cable'))
    const complete = await readyToComplete(user)

    await activate(complete, user)
    await waitFor(() => expect(posted(calls)).toHaveLength(1))
    expect(complete).toBeDisabled()
    await act(async () => answer(json(201, { data: sold })))
    await screen.findByText('Order completed successfully')
    expect(posted(calls)).toHaveLength(1)
  })

  it('a retry after a lost answer sends the same key; a changed cart, and the next sale, send new ones', async () => {
    let lose = true
    const calls = mockServer({
      checkout: async () => {
        if (lose) throw new TypeError('connection reset')
        return json(201, { data: sold })
      },
    })
    vi.spyOn(window, 'open').mockReturnValue(null)
    await renderPage()
    const user = userEvent.setup()
    await user.click(screen.getByText('USB Cable'))
    const complete = await readyToComplete(user)
    await user.click(complete)
    await screen.findByText('Checkout failed')
    await user.click(complete)
    await waitFor(() => expect(posted(calls)).toHaveLength(2))

    // The cashier adds a line: another sale, under another key.
    await user.click(screen.getByRole('button', { name: 'Cancel' }))
    await user.click(screen.getByText('Wall Charger'))
    lose = false
    await user.click(await readyToComplete(user, '120'))
    await screen.findByText('Order completed successfully')

    await user.click(screen.getByText('USB Cable'))
    await user.click(await readyToComplete(user))
    await waitFor(() => expect(posted(calls)).toHaveLength(4))

    const [first, retry, changed, next] = posted(calls).map((c) => c.key)
    expect(first).toMatch(/^[0-9a-f-]{36}$/)
    expect(retry).toBe(first)
    expect(changed).not.toBe(first)
    // The same cart as the first attempt, after a sale went through, is a sale of its own.
    expect(next).not.toBe(first)
    expect(next).not.toBe(changed)
  })
})
