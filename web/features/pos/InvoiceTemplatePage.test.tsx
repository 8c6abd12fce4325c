import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { toast, Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { CurrencyProvider } from '@core/currency/CurrencyProvider'
import { createAppStore } from '@app/store'
import type { User } from '@core/types'
import InvoiceTemplatePage from './InvoiceTemplatePage'
import { selectInvoiceTemplate } from './invoiceTemplateSlice'

vi.setConfig({ testTimeout: 15000 })

const owner: Partial<User> = { role: 'admin', permissionCodes: [], businessPermissionCodes: [] }

const settings = {
  name: 'Corner Shop',
  phone: '+12025550100',
  email: 'shop@example.com',
  address: '1 Main St',
  logoUrl: null,
  currency: 'USD',
  invoiceTerms: 'No refunds.',
}

interface Call {
  method: string
  path: string
  body: unknown
}

/** The API server as far as this page needs it: the template, the settings, the rates. */
function mockServer(opts: { stored?: Record<string, unknown> | null; failSave?: boolean } = {}) {
  let stored = opts.stored ?? null
  const calls: Call[] = []
  const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const method = init?.method ?? 'GET'
    const path = url.pathname.replace('/api/v1', '')
    const body = typeof init?.body === 'string' ? JSON.parse(init.body) : undefined
    calls.push({ method, path, body })
    if (path === '/admin/invoice-template' && method === 'GET') return json(200, { data: stored ? { config: stored } : null })
    if (path === '/admin/invoice-template' && method === 'PUT') {
      if (opts.failSave) return json(422, { message: 'primaryColor must be a colour' })
      stored = body as Record<string, unknown>
      return json(200, { data: { config: stored } })
    }
    if (path === '/admin/settings') return json(200, { data: settings })
    if (url.pathname === '/v6/latest/USD') return json(200, { rates: { USD: 1 } })
    return json(404, { message: 'not here' })
  })
  return { calls }
}

async function renderPage(user: Partial<User>) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'User', ...user }))
  const store = createAppStore()
  const router = createMemoryRouter([{ path: '/admin/invoice-template', element: <InvoiceTemplatePage /> }], {
    initialEntries: ['/admin/invoice-template'],
  })
  const view = render(
    <Provider store={store}>
      <CurrencyProvider>
        <RouterProvider router={router} />
      </CurrencyProvider>
      <Toaster />
    </Provider>,
  )
  return { ...view, store }
}

const frame = () => screen.getByTitle('Invoice preview') as HTMLIFrameElement
const srcdoc = () => frame().getAttribute('srcdoc') ?? ''
const saveButton = () => screen.getByRole('button', { name: /Save Template|Saving…/ })

/** Waits for the loaded form (the preview names the business from the settings). */
async function loaded() {
  await waitFor(() => expect(srcdoc()).toContain('Corner Shop'))
}

afterEach(() => {
  vi.restoreAllMocks()
  toast.dismiss()
})

describe('InvoiceTemplatePage: access and tabs', () => {
  it.each<[string, Partial<User>, boolean]>([
    ['a cashier without manage_invoices', { role: 'cashier', permissionCodes: ['pos_sales'] }, false],
    ['an employee with manage_invoices', { role: 'manager', permissionCodes: ['manage_invoices'] }, true],
    ['an employee without any codes', { role: 'staff', permissionCodes: [] }, true],
    ['the owner', owner, true],
  ])('%s', async (_, user, admitted) => {
    const { calls } = mockServer()
    await renderPage(user)
    if (admitted) {
      await loaded()
      expect(screen.queryByText('Access Restricted')).not.toBeInTheDocument()
    } else {
      expect(screen.getByText('Access Restricted')).toBeInTheDocument()
      expect(screen.getByText('Invoice template management requires admin access.')).toBeInTheDocument()
      expect(screen.queryByTitle('Invoice preview')).not.toBeInTheDocument()
      expect(calls.some((c) => c.path === '/admin/invoice-template')).toBe(false)
    }
  })

  it.each<[string, string[], string[]]>([
    ['only pos_sales', ['pos_sales'], ['Sales Invoice', 'POS Installment']],
    ['repairs and clients', ['client_invoice', 'create_tickets'], ['Repair Ticket', 'Client Invoice', 'Client Installment']],
    ['no list: every type', [], ['Sales Invoice', 'Repair Ticket', 'Medical Invoice', 'Medical Installment', 'POS Installment', 'Prescription', 'Client Invoice', 'Client Installment']],
  ])('offers the types the business holds: %s', async (_, businessCodes, tabs) => {
    mockServer()
    await renderPage({ ...owner, businessPermissionCodes: businessCodes })
    await loaded()
    expect(screen.getAllByRole('tab').map((t) => t.textContent)).toEqual(tabs)
    expect(screen.getByRole('tab', { name: tabs[0] })).toHaveAttribute('aria-selected', 'true')
  })

  it('shows the fields of the selected type and its own sample document', async () => {
    mockServer()
    await renderPage(owner)
    await loaded()
    expect(srcdoc()).toContain('INV-001')
    expect(screen.getByRole('group', { name: 'Order / Ticket Info' })).toBeInTheDocument()
    expect(screen.queryByRole('group', { name: 'Repair Ticket Fields' })).not.toBeInTheDocument()

    await userEvent.click(screen.getByRole('tab', { name: 'Repair Ticket' }))
    expect(srcdoc()).toContain('TKT-001')
    expect(srcdoc()).toContain('REPAIR TICKET')
    expect(screen.getByText('Real business data · sample ticket · A4')).toBeInTheDocument()
    within(screen.getByRole('group', { name: 'Repair Ticket Fields' })).getByRole('switch', { name: 'Priority' })

    await userEvent.click(screen.getByRole('tab', { name: 'Client Invoice' }))
    expect(screen.getByRole('group', { name: 'Client Info' })).toBeInTheDocument()
    expect(screen.queryByRole('group', { name: 'Order / Ticket Info' })).not.toBeInTheDocument()
    expect(screen.getByRole('textbox', { name: 'Client Invoice — Footer Message' })).toHaveValue(
      'Thank you for your business. We look forward to working with you.',
    )

    await userEvent.click(screen.getByRole('tab', { name: 'Medical Invoice' }))
    expect(srcdoc()).not.toContain('Patient Prescriptions')
    await userEvent.click(within(screen.getByRole('group', { name: 'Medical Fields' })).getByRole('switch', { name: 'Patient Prescriptions' }))
    expect(srcdoc()).toContain('Patient Prescriptions')
  })
})

describe('InvoiceTemplatePage: the preview follows the form', () => {
  it('takes the stored template, then follows style, colour, paper and footer', async () => {
    mockServer({ stored: { style: 'minimal', typeOverrides: { sales: { footerMessage: 'See you soon' } } } })
    await renderPage(owner)
    await loaded()
    expect(screen.getByRole('button', { name: 'minimal' })).toHaveAttribute('aria-pressed', 'true')
    expect(srcdoc()).toContain('See you soon')
    expect(srcdoc()).not.toContain('class="band"')
    expect(saveButton()).toBeDisabled()

    await userEvent.click(screen.getByRole('button', { name: 'modern' }))
    expect(srcdoc()).toContain('class="band"')
    expect(saveButton()).toBeEnabled()

    const colour = screen.getByLabelText('Primary Color')
    await userEvent.clear(colour)
    await userEvent.type(colour, '#ff0000')
    expect(srcdoc()).toContain('background:#ff0000')
    // A half-typed colour prints with the default colour, never as typed.
    await userEvent.type(colour, '{Backspace}{Backspace}')
    expect(srcdoc()).not.toContain('#ff00;')
    expect(srcdoc()).toContain('background:#2563eb')

    expect(frame()).toHaveAttribute('width', '560')
    await userEvent.click(screen.getByRole('button', { name: 'Thermal 58mm' }))
    expect(frame()).toHaveAttribute('width', '260')
    expect(frame()).toHaveAttribute('height', '680')
    expect(srcdoc()).toContain('width:220px')
    expect(srcdoc()).not.toContain('Bill To')
    expect(srcdoc()).not.toContain('class="band"') // thermal paper: the compact header whatever the style
    expect(screen.getByText('Real business data · sample invoice · Thermal 58mm')).toBeInTheDocument()

    const footer = screen.getByRole('textbox', { name: 'Sales Invoice — Footer Message' })
    await userEvent.clear(footer)
    expect(srcdoc()).toContain('Thank you for your business!')
  })

  it('prints the business contact from the settings and the switches remove them', async () => {
    mockServer()
    await renderPage(owner)
    await loaded()
    expect(srcdoc()).toContain('shop@example.com')
    expect(srcdoc()).not.toContain('1 Main St')
    const business = screen.getByRole('group', { name: 'Business Info' })
    await userEvent.click(within(business).getByRole('switch', { name: 'Email' }))
    await userEvent.click(within(business).getByRole('switch', { name: 'Address' }))
    expect(srcdoc()).not.toContain('shop@example.com')
    expect(srcdoc()).toContain('1 Main St')
  })
})

describe('InvoiceTemplatePage: saving', () => {
  it('saves the form with one footer per type, then counts as unchanged', async () => {
    const { calls } = mockServer()
    const { store } = await renderPage(owner)
    await loaded()
    await userEvent.click(screen.getByRole('button', { name: 'Thermal 80mm' }))
    await userEvent.click(screen.getByRole('tab', { name: 'Repair Ticket' }))
    await userEvent.type(screen.getByRole('textbox', { name: 'Repair Ticket — Footer Message' }), ' Thanks.')
    await userEvent.click(saveButton())

    expect(await screen.findByText('Invoice template saved')).toBeInTheDocument()
    const put = calls.find((c) => c.method === 'PUT')!
    const body = put.body as Record<string, unknown> & { typeOverrides: Record<string, { footerMessage: string }> }
    expect(body.paperSize).toBe('thermal-80')
    expect(Object.keys(body.typeOverrides)).toHaveLength(8)
    expect(body.typeOverrides.repair.footerMessage).toBe('Please keep this receipt for device collection. Thanks.')
    expect(body.typeOverrides.sales.footerMessage).toBe('Thank you for your business!')
    expect(selectInvoiceTemplate(store.getState()).paperSize).toBe('thermal-80')
    expect(saveButton()).toBeDisabled()
  })

  it('keeps the form and its changed mark when the save fails; Reset brings back the defaults', async () => {
    mockServer({ stored: { style: 'modern', primaryColor: '#10b981' }, failSave: true })
    await renderPage(owner)
    await loaded()
    expect(srcdoc()).toContain('#10b981')
    await userEvent.click(screen.getByRole('button', { name: 'large' }))
    await userEvent.click(saveButton())
    expect(await screen.findByText('Failed to save template')).toBeInTheDocument()
    expect(screen.getByRole('button', { name: 'large' })).toHaveAttribute('aria-pressed', 'true')
    expect(saveButton()).toBeEnabled()

    await userEvent.click(screen.getByRole('button', { name: 'Reset' }))
    expect(screen.getByRole('button', { name: 'classic' })).toHaveAttribute('aria-pressed', 'true')
    expect(screen.getByLabelText('Primary Color')).toHaveValue('#2563eb')
    expect(srcdoc()).not.toContain('#10b981')
    expect(saveButton()).toBeEnabled()
  })
})
