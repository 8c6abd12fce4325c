import { afterEach, describe, expect, it, vi } from 'vitest'
import { clientInstallmentHtml, clientInvoiceHtml, printClientInvoice, type ClientPrintContext } from './clientPrints'
import type { ClientInvoice } from './projectClientsSlice'

const invoice = (over: Partial<ClientInvoice> = {}): ClientInvoice => ({
  id: 'i',
  lineItems: [{ description: '<img src=x onerror=alert(1)>', amount: 1234.5 }],
  taxRate: 17,
  currency: 'EUR',
  subtotal: 1234.5,
  taxAmount: 209.87,
  total: 1444.37,
  amountPaid: 0,
  status: 'Draft',
  thirdPartyEnabled: true,
  thirdPartyPercentage: 10,
  thirdPartyAmount: 144.44,
  showThirdPartyToClient: false,
  installments: [],
  notes: 'Due <soon>',
  createdAt: '2027-01-05T10:00:00Z',
  ...over,
})
const client = { id: 'c', name: 'Acme <b>Bold</b>', company: 'Acme & Co' }
const ctx: ClientPrintContext = {
  businessName: 'Studio',
  logoUrl: 'javascript:alert(1)',
  template: { primaryColor: 'red;background:url(x)' },
  businessSymbol: '$',
}

afterEach(() => vi.restoreAllMocks())

describe('client prints', () => {
  it('prints markup in client text as text, a bad colour and logo not at all, amounts without grouping', () => {
    const html = clientInvoiceHtml(invoice(), client, ctx)
    expect(html).toContain('Acme &lt;b&gt;Bold&lt;/b&gt;')
    expect(html).toContain('&lt;img src=x onerror=alert(1)&gt;')
    expect(html).not.toContain('<img')
    expect(html).not.toContain('javascript:')
    expect(html).not.toContain('url(x)')
    expect(html).toContain('#2563eb')
    expect(html).toContain('€1234.50')
    expect(html).toContain('Tax (17%)')
    expect(html).toContain('Thank you for your business. We look forward to working with you.')
    expect(html).toContain('class="print-btn"')
  })

  it.each([
    ['a due date', { invoiceNumber: 'CI-0007', dueDate: '2027-02-15' }, new Date(2027, 1, 15).toLocaleDateString()],
    ['none, due on receipt', { invoiceNumber: 'CI-0008', dueDate: null }, 'On receipt'],
  ])('prints the invoice number and %s', (_, over, due) => {
    const doc = new DOMParser().parseFromString(clientInvoiceHtml(invoice(over), client, ctx), 'text/html')
    const rows = Object.fromEntries([...doc.querySelectorAll('.row')].map((r) => [r.children[0].textContent, r.children[1].textContent]))
    expect(rows['Invoice #']).toBe(over.invoiceNumber)
    expect(rows['Due Date']).toBe(due)
    expect(rows.Date).toBe(new Date('2027-01-05T10:00:00Z').toLocaleDateString())
  })

  it('shows the cut only when shown to the client, and paid and pending once something is paid', () => {
    expect(clientInvoiceHtml(invoice(), client, ctx)).not.toContain('3rd Party Cut')
    const shown = clientInvoiceHtml(invoice({ showThirdPartyToClient: true, amountPaid: 400 }), client, ctx)
    expect(shown).toContain('3rd Party Cut (10%)')
    expect(shown).toContain('-€144.44')
    expect(shown).toContain('€1044.37')
  })

  it('prints a receipt with the instalment, its own footer and the template colour', () => {
    const row = { id: 'n', installmentNumber: 2, amount: 481.46, dueDate: '2027-02-01', status: 'Paid', paidAt: '2027-01-20T09:00:00Z' }
    const html = clientInstallmentHtml(invoice({ currency: null }), row, client, {
      ...ctx,
      template: { primaryColor: '#123456', typeOverrides: { clientInstallment: { footerMessage: 'Cheers <3' } } },
    })
    expect(html).toContain('<title>Installment #2 — Acme &lt;b&gt;Bold&lt;/b&gt;</title>')
    expect(html).toContain('$481.46')
    expect(html).toContain('Paid On')
    expect(html).toContain('Cheers &lt;3')
    expect(html).toContain('#123456')
  })

  it('opens a 560 × 750 window and prints nothing when the popup is blocked', () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null)
    expect(printClientInvoice(invoice(), client, ctx).ok).toBe(false)
    expect(open).toHaveBeenCalledWith('', '_blank', 'width=560,height=750,toolbar=0,menubar=0,scrollbars=1')
  })
})
