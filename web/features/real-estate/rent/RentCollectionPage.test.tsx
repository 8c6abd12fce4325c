import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import RentCollectionPage from './RentCollectionPage'
import rentInvoicesReducer from './rentInvoicesSlice'
import rentInvoiceTemplateReducer from './rentInvoiceTemplateSlice'
import type { RentInvoice } from './rentRules'
import { json, mockFetch } from '../testApi'

vi.setConfig({ testTimeout: 30000 })

const overdue: RentInvoice = {
  id: 'i1',
  invoiceNumber: 'RE-RI-0001',
  lease: { unit: { unitNumber: '101', property: { title: 'Harbor View Residences' } }, tenant: { name: 'Omar Haddad' } },
  periodStart: '2027-03-10',
  periodEnd: '2027-03-31',
  dueDate: '2027-03-10',
  amount: 1312.9,
  currency: 'USD',
  status: 'Overdue',
}
const cancelled: RentInvoice = { ...overdue, id: 'i2', invoiceNumber: 'RE-RI-0002', lease: null, status: 'Cancelled' }

function mockServer({ generated = 0 } = {}) {
  let invoices = [overdue, cancelled]
  return mockFetch(({ method, path, query, body }) => {
    if (path === '/admin/settings') return [200, { data: { name: 'Demo Realty', currency: 'USD' } }]
    if (path === '/admin/real-estate/rent-invoice-template') return [200, { data: { config: { style: 'modern' } } }]
    if (path === '/admin/real-estate/rent-invoices') {
      const shown = query.get('status') || query.get('search') ? [] : invoices
      return [200, { data: shown, total: shown.length }]
    }
    if (path === '/admin/real-estate/rent-invoices/generate-now') return [200, { data: { generated } }]
    if (path.endsWith('/mark-paid') && method === 'PATCH') {
      const { paidAmount } = body as { paidAmount?: number }
      if (paidAmount !== undefined && paidAmount < 1312.9) return json(422, { message: 'The full amount of 1,312.90 USD is due' })
      const paid = { ...overdue, status: 'Paid', paidAt: '2027-03-29T09:00:00.000Z', paymentMethod: 'Cash' }
      invoices = [paid, cancelled]
      return [200, { data: paid }]
    }
    return [404, { message: 'not here' }]
  })
}

function renderPage() {
  localStorage.setItem('pos_access_token', 'token')
  const store = createStoreWith({
    admin: { realEstateRentInvoices: rentInvoicesReducer, realEstateRentInvoiceTemplate: rentInvoiceTemplateReducer },
  })
  render(
    <Provider store={store}>
      <RentCollectionPage />
      <Toaster />
    </Provider>,
  )
}

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

const rowOf = (text: string) => screen.getByRole('row', { name: new RegExp(text) })

describe('RentCollectionPage', () => {
  it('shows the cells, offers Mark paid on unpaid invoices only and names the empty table by its filters', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage()
    await screen.findByText('Harbor View Residences')
    const row = rowOf('RE-RI-0001')
    expect(within(row).getByText('Omar Haddad')).toBeTruthy()
    expect(within(row).getByText('2027-03-10 → 2027-03-31')).toBeTruthy()
    expect(within(row).getByText(`$${(1312.9).toLocaleString(undefined, { minimumFractionDigits: 2 })}`)).toBeTruthy()
    expect(within(row).getByRole('button', { name: 'Mark paid' })).toBeTruthy()
    const old = rowOf('RE-RI-0002')
    expect(within(old).getAllByText('—')).toHaveLength(2)
    expect(within(old).queryByRole('button', { name: 'Mark paid' })).toBeNull()
    expect(within(old).getByRole('button', { name: /Print invoice/ })).toBeTruthy()

    await user.click(screen.getByRole('button', { name: /Filter/ }))
    await user.type(screen.getByRole('textbox', { name: 'Search' }), 'x')
    await screen.findByText('No invoices match the selected filters.')
    await user.click(screen.getByRole('button', { name: 'Clear' }))
    await screen.findByText('Harbor View Residences')
    await user.type(screen.getByLabelText('Due from'), '2027-03-01')
    await waitFor(() => expect(calls.at(-1)?.query.get('dateFrom')).toBe('2027-03-01'))
    expect(calls.at(-1)?.query.get('page')).toBe('1')
  })

  it('says when a run found nothing due and reloads the list', async () => {
    const user = userEvent.setup()
    const calls = mockServer({ generated: 0 })
    renderPage()
    await screen.findByText('Harbor View Residences')
    const loads = () => calls.filter((c) => c.path === '/admin/real-estate/rent-invoices').length
    const before = loads()
    await user.click(screen.getByRole('button', { name: /Generate Now/ }))
    await screen.findByText('No new invoices due yet — everything is already up to date')
    await waitFor(() => expect(loads()).toBe(before + 1))
  })

  it('marks an invoice paid once, with the amount due to start with, and shows the reason of a refusal', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage()
    await screen.findByText('Harbor View Residences')
    await user.click(within(rowOf('RE-RI-0001')).getByRole('button', { name: 'Mark paid' }))
    const dialog = await screen.findByRole('dialog', { name: 'Mark Paid — RE-RI-0001' })
    const amount = within(dialog).getByLabelText('Paid Amount')
    expect(amount).toHaveProperty('value', '1312.9')
    expect(amount).toHaveAttribute('max', '1312.9')

    await user.clear(amount)
    await user.type(amount, '0')
    await user.click(within(dialog).getByRole('button', { name: 'Mark Paid' }))
    await screen.findByText('The full amount of 1,312.90 USD is due')
    expect(screen.getByRole('dialog', { name: 'Mark Paid — RE-RI-0001' })).toBeTruthy()

    await user.clear(amount)
    await user.type(amount, '1312.90')
    await user.type(within(dialog).getByLabelText('Payment Method'), 'Cash')
    const send = within(dialog).getByRole('button', { name: 'Mark Paid' })
    await user.dblClick(send)
    await screen.findByText('Invoice marked paid')
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull())
    const patches = calls.filter((c) => c.method === 'PATCH')
    expect(patches.map((c) => c.body)).toEqual([{ paidAmount: 0 }, { paidAmount: 1312.9, paymentMethod: 'Cash' }])
    expect(within(rowOf('RE-RI-0001')).getByText('Paid')).toBeTruthy()
  })
})
