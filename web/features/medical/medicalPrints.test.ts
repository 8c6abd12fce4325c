import { describe, expect, it } from 'vitest'
import { installmentReceiptHtml, medicalInvoiceHtml, type ClinicPrintContext } from './medicalPrints'
import type { Installment, MedicalInvoice } from './medicalRules'

const invoice: MedicalInvoice = {
  id: 'i1',
  patientId: 'p1',
  patient: { id: 'p1', name: '<img src=x onerror=alert(1)>Ana' },
  lineItems: [
    { description: 'Consultation <b>', amount: 100 },
    { description: 'Blood test', amount: 50.5 },
  ],
  notes: '</p><script>steal()</script>\nsecond line',
  status: 'Paid',
  taxRate: 7.5,
  subtotal: 150.5,
  taxAmount: 11.29,
  total: 161.79,
  currency: 'USD',
  installmentsEnabled: true,
  createdAt: '2026-12-01T10:00:00.000Z',
}
const ctx: ClinicPrintContext = {
  clinicName: 'Demo "Clinic"',
  logoUrl: 'javascript:alert(1)',
  template: { primaryColor: 'red;background:url(x)' },
  businessSymbol: '$',
}
const plan: Installment[] = [
  { id: 'a', installmentNumber: 1, amount: 80, dueDate: '2027-01-01', status: 'Paid', paidAt: '2026-12-05T09:00:00.000Z' },
  { id: 'b', installmentNumber: 2, amount: 81.79, dueDate: '2027-02-01', status: 'Pending' },
]

const doc = (html: string) => new DOMParser().parseFromString(html, 'text/html')

describe('the printed medical invoice', () => {
  it('prints markup in record text as text and refuses an unsafe colour and logo', () => {
    const html = medicalInvoiceHtml({ invoice, installments: [], prescriptions: [] }, ctx)
    const page = doc(html)
    expect(page.querySelectorAll('script, img')).toHaveLength(0)
    expect(page.body.textContent).toContain('<img src=x onerror=alert(1)>Ana')
    expect(page.body.textContent).toContain('Consultation <b>')
    expect(page.body.textContent).toContain('</p><script>steal()</script>')
    expect(page.title).toBe('Medical Invoice')
    expect(html).not.toContain('url(x)')
    expect(html).toContain('#059669')
    expect(page.querySelector('h1')?.textContent).toBe('Demo "Clinic"')
  })

  it.each([
    ['with tax, a plan and prescriptions', invoice, plan, true, ['Tax (7.5%)', '$11.29', 'Payment Installments', 'Patient Prescriptions', 'Amoxicillin 500mg · 3x daily']],
    ['without tax or extras', { ...invoice, taxRate: 0, taxAmount: 0, total: 150.5, notes: '' }, [], false, ['$150.50', 'TOTAL']],
  ])('%s', (_, inv, installments, withRx, present) => {
    const prescriptions = withRx ? [{ diagnosis: 'Bronchitis', prescribedDate: '2026-12-01', medications: [{ name: 'Amoxicillin', dosage: '500mg', frequency: '3x daily' }, { name: '' }] }] : []
    const page = doc(medicalInvoiceHtml({ invoice: inv, installments, prescriptions }, { ...ctx, template: { primaryColor: '#123456' } }))
    const text = page.body.textContent ?? ''
    for (const p of present) expect(text).toContain(p)
    expect(text.includes('Tax (')).toBe(inv.taxRate > 0)
    expect(text.includes('Payment Installments')).toBe(installments.length > 0)
    expect(text.includes('Patient Prescriptions')).toBe(withRx)
    expect(text.includes('Notes:')).toBe(!!inv.notes)
    expect(page.querySelectorAll('.chip')).toHaveLength(withRx ? 1 : 0)
    expect(page.querySelector('th')?.getAttribute('style') ?? page.head.innerHTML).toContain('#123456')
    expect(page.querySelector('button.print-btn')?.textContent).toBe('Print Invoice')
  })

  it('heads the print with the clinic address and the invoice number, in its title too', () => {
    const numbered = { ...invoice, invoiceNumber: 'MED-0007' }
    const page = doc(medicalInvoiceHtml({ invoice: numbered, installments: [], prescriptions: [] }, { ...ctx, address: '12 Elm <Street>\nSpringfield' }))
    expect(page.title).toBe('Medical Invoice MED-0007')
    const text = page.body.textContent ?? ''
    expect(text).toContain('Invoice #MED-0007')
    expect(page.querySelector('.address')?.innerHTML).toBe('12 Elm &lt;Street&gt;<br>Springfield')
    // the address sits under the clinic's name, before the invoice's rows
    expect(text.indexOf('Springfield')).toBeLessThan(text.indexOf('Invoice #'))
    expect(text.indexOf('Demo "Clinic"')).toBeLessThan(text.indexOf('12 Elm'))
    // no address, no address line
    expect(doc(medicalInvoiceHtml({ invoice: numbered, installments: [], prescriptions: [] }, ctx)).querySelector('.address')).toBeNull()
  })

  it('names the status, falls back to the open patient and uses the footers of the template', () => {
    const page = doc(
      medicalInvoiceHtml(
        { invoice: { ...invoice, patient: null, status: 'Partially Paid' }, installments: [], prescriptions: [] },
        { ...ctx, openPatientName: 'Open Patient', invoiceTerms: 'No refunds.\nPay in 30 days.' },
      ),
    )
    const text = page.body.textContent ?? ''
    expect(text).toContain('Open Patient')
    expect(page.querySelector('.pill')?.textContent).toBe('Partially Paid')
    expect(text).toContain('Thank you for choosing Demo "Clinic".')
    expect(text).toContain('Terms & Conditions')
    expect(page.body.innerHTML).toContain('No refunds.<br>Pay in 30 days.')
    const custom = doc(medicalInvoiceHtml({ invoice, installments: [], prescriptions: [] }, { ...ctx, template: { typeOverrides: { medical: { footerMessage: 'Get well soon' } } } }))
    expect(custom.body.textContent).toContain('Get well soon')
  })
})

describe('the printed instalment receipt', () => {
  it.each([
    [plan[0], true],
    [plan[1], false],
  ])('instalment %#', (row, paid) => {
    const page = doc(installmentReceiptHtml(invoice, row, { ...ctx, logoUrl: 'abcdef0123456789abcdef0123456789.png' }))
    const text = page.body.textContent ?? ''
    expect(page.title).toBe(`Installment #${row.installmentNumber} — <img src=x onerror=alert(1)>Ana`)
    expect(text).toContain('Medical Installment Receipt')
    expect(text).toContain('$161.79')
    expect(text.includes('Paid On')).toBe(paid)
    expect(page.querySelector('.pill')?.textContent).toBe(paid ? 'Paid' : 'Pending')
    expect(page.querySelector('img')?.getAttribute('src')).toMatch(/\/api\/v1\/uploads\/abcdef0123456789abcdef0123456789\.png$/)
    expect(text).toContain('Thank you for your payment. Please make remaining payments on time.')
    expect(page.querySelector('button.print-btn')?.textContent).toBe('Print Receipt')
  })
})
