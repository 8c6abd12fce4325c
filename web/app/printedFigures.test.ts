// Every printed document laid out by a real browser at the width of its print window: no figure, column
// heading or other short word is split over two lines, and long names wrap inside the page instead of
// pushing the figures out. (jsdom lays nothing out, so the documents go to Debian's Chromium.)
import { chromium, type Browser } from 'playwright-core'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { buildGamingTicketHtml } from '@features/gaming/tickets/gamingTicketHtml'
import { buildPayslipHtml } from '@features/hr/payroll/payslipHtml'
import { installmentReceiptHtml, medicalInvoiceHtml } from '@features/medical/medicalPrints'
import { prescriptionHtml } from '@features/medical/prescriptions/printPrescription'
import { buildInstallmentReceiptHtml, buildOrderReceiptHtml } from '@features/pos/orders/orderReceipts'
import { clientInstallmentHtml, clientInvoiceHtml } from '@features/projects/clients/clientPrints'
import { buildRentInvoiceHtml } from '@features/real-estate/rent/rentInvoiceHtml'
import { payslipHtml } from '@features/workplace/self-service/selfServiceRules'
import { buildInvoiceHtml } from '@ui/print/invoicePrinter'
import { withInvoiceDefaults } from '@ui/print/invoiceTemplate'
import { buildTicketHtml } from '@ui/print/ticketPrinter'

// A product name that must wrap, one long word among them, and figures as large as a shop prints.
const LONG_NAME = 'Premium Ergonomic Stainless Steel Vacuum Insulated Travel Mug with Leakproof Lid and Handle'
const LONG_WORD = 'Supercalifragilisticexpialidocious-Extra-Long-Model-Number-XJ9000'
const order = {
  id: 'o1',
  orderNumber: 'INV-2026-000123',
  placedAt: '2026-06-01T10:00:00Z',
  status: 'Partially Paid',
  paymentMethod: 'Bank Transfer',
  currency: 'USD',
  customer: { name: 'Alexandra Konstantinopoulou-Vandenberghe', phone: '+14155550123' },
  lines: [
    { id: 'l1', product: { name: LONG_NAME }, quantity: 12, unitPrice: 9876.43, warrantyDays: 365 },
    { id: 'l2', product: { name: LONG_WORD }, quantity: 1000, unitPrice: 123456.78 },
  ],
  subtotal: 1242973.94,
  taxAmount: 124297.39,
  taxesJson: JSON.stringify([{ name: 'Value Added Tax', percentage: 10, amount: 124297.39, type: 'excluded' }]),
  miscChargesJson: '[]',
  totalAmount: 1367271.33,
  amountPaid: 1000000,
  balanceDue: 367271.33,
}
const cart = order.lines.map((l) => ({ name: l.product.name, quantity: l.quantity, price: l.unitPrice, warrantyDays: l.warrantyDays }))
const sale = (paperSize: string) =>
  buildInvoiceHtml({
    order: { orderNumber: order.orderNumber, paymentMethod: 'Cash', totalAmount: order.totalAmount, amountPaid: order.amountPaid, balanceDue: order.balanceDue, amountReceived: 1000000 },
    cart,
    businessName: 'Acme Traders',
    symbol: '$',
    subtotal: order.subtotal,
    excludedTaxes: [{ name: 'Value Added Tax', percentage: 10, amount: 124297.39, type: 'excluded' }],
    includedTaxes: [],
    cartMiscCharges: [],
    selectedCustomer: order.customer,
    template: withInvoiceDefaults({ paperSize } as never),
  } as never)

const lineItems = [
  { description: LONG_NAME, amount: 987654.32 },
  { description: LONG_WORD, amount: 123456.78 },
]

interface Doc {
  name: string
  width: number
  html: string
}

const documents: Doc[] = [
  { name: 'the official receipt of the invoice detail', width: 560, html: buildOrderReceiptHtml({ order: order as never, symbol: '$', businessName: 'Acme Traders' }) },
  { name: 'the sales invoice on A4', width: 560, html: sale('a4') },
  { name: 'the sales invoice on 80 mm paper', width: 382, html: sale('thermal-80') },
  { name: 'the sales invoice on 58 mm paper', width: 300, html: sale('thermal-58') },
  {
    name: 'the repair ticket',
    width: 560,
    html: buildTicketHtml(
      { ticketNumber: 'TKT-000123', customerName: order.customer.name, deviceType: LONG_NAME, issue: LONG_WORD, estimatedCost: 987654.32, advancePayment: 123456.78 } as never,
      'Acme Traders',
      '$',
    ),
  },
  {
    name: 'the instalment receipt',
    width: 480,
    html: buildInstallmentReceiptHtml({
      row: { id: 'r1', type: 'installment', invoiceNumber: 'INS-000123', customerName: LONG_NAME, date: '2026-06-01', status: 'Paid', totalAmount: 987654.32, amountPaid: 987654.32 } as never,
      businessName: 'Acme Traders',
      symbol: '$',
      template: null,
    }),
  },
  {
    name: 'the client invoice',
    width: 560,
    html: clientInvoiceHtml(
      { id: 'i', lineItems, taxRate: 17, currency: 'USD', subtotal: 1111111.1, taxAmount: 188888.89, total: 1299999.99, amountPaid: 0, status: 'Sent', installments: [], createdAt: '2026-06-01T10:00:00Z' } as never,
      { id: 'c', name: order.customer.name, company: LONG_NAME } as never,
      { businessName: 'Studio', template: {}, businessSymbol: '$' } as never,
    ),
  },
  {
    name: 'the client instalment receipt',
    width: 480,
    html: clientInstallmentHtml(
      { id: 'i', lineItems, taxRate: 0, currency: 'USD', subtotal: 1111111.1, taxAmount: 0, total: 1111111.1, amountPaid: 987654.32, status: 'Partially Paid', installments: [], createdAt: '2026-06-01T10:00:00Z' } as never,
      { id: 'n1', installmentNumber: 12, amount: 987654.32, dueDate: '2026-07-01', status: 'Paid', paidAt: '2026-06-20T10:00:00Z' } as never,
      { id: 'c', name: order.customer.name, company: LONG_NAME } as never,
      { businessName: 'Studio', template: {}, businessSymbol: '$' } as never,
    ),
  },
  {
    name: 'the medical invoice',
    width: 560,
    html: medicalInvoiceHtml(
      {
        invoice: { id: 'm', patientId: 'p', patient: { id: 'p', name: order.customer.name }, lineItems, status: 'Pending', taxRate: 7.5, subtotal: 1111111.1, taxAmount: 83333.33, total: 1194444.43, currency: 'USD', installmentsEnabled: true, createdAt: '2026-06-01T10:00:00Z' } as never,
        installments: [{ id: 'a', installmentNumber: 1, amount: 597222.22, dueDate: '2026-07-01', status: 'Pending' }] as never,
        prescriptions: [],
      },
      { clinicName: 'Demo Clinic', template: {}, businessSymbol: '$' } as never,
    ),
  },
  {
    name: 'the medical instalment receipt',
    width: 480,
    html: installmentReceiptHtml(
      { id: 'm', patientId: 'p', patient: { id: 'p', name: LONG_NAME }, lineItems, status: 'Pending', taxRate: 0, subtotal: 1, taxAmount: 0, total: 1194444.43, currency: 'USD', createdAt: '2026-06-01T10:00:00Z' } as never,
      { id: 'a', installmentNumber: 1, amount: 597222.22, dueDate: '2026-07-01', status: 'Paid', paidAt: '2026-06-20T10:00:00Z' } as never,
      { clinicName: 'Demo Clinic', template: {}, businessSymbol: '$' } as never,
    ),
  },
  {
    name: 'the prescription',
    width: 800,
    html: prescriptionHtml(
      {
        diagnosis: LONG_NAME,
        medications: [{ name: LONG_WORD, dosage: '500mg', frequency: '3x daily', duration: '14 days', instructions: LONG_NAME }] as never,
        patientName: order.customer.name,
        doctorName: 'Dr. Maximilian Featherstonehaugh',
        prescribedDate: '2026-06-01',
      },
      'Demo Clinic',
      {},
      new Date(2026, 5, 1),
    ),
  },
  {
    name: 'the payslip of the payroll page',
    width: 720,
    html: buildPayslipHtml(
      { baseSalary: 1234567.89, workingDays: 26, claimsTotal: 98765.43, netPay: 1333333.32, employee: { name: LONG_NAME, email: 'a@b.test', employeeId: 'EMP-000123' } } as never,
      'June 2026',
      'Acme Traders',
      '$',
    ),
  },
  {
    name: "the staff member's own payslip",
    width: 720,
    html: payslipHtml({ id: 's', month: 6, year: 2026, baseSalary: 1234567.89, claimsTotal: 98765.43, deductions: 4321.09, netPay: 1329012.23 }, { name: LONG_NAME, businessName: 'Acme Traders' }, 'Rs ', new Date(2026, 5, 30)),
  },
  {
    name: 'the gaming ticket',
    width: 560,
    html: buildGamingTicketHtml(
      { ticketNumber: 'GT-000123', ticketName: LONG_NAME, customerName: LONG_WORD, numberOfUsers: 12, durationMinutes: 1440, amount: 987654.32, currencySymbol: '$', startTime: '2026-06-01T10:00:00Z', expiresAt: '2026-06-02T10:00:00Z' },
      'Arcade',
    ),
  },
  {
    name: 'the rent invoice',
    width: 560,
    html: buildRentInvoiceHtml(
      { invoiceNumber: 'RE-RI-000123', propertyTitle: LONG_NAME, unitNumber: '12B', tenantName: LONG_WORD, periodStart: '2026-06-01', periodEnd: '2026-06-30', dueDate: '2026-06-05', amount: 987654.32, currencySymbol: '$', status: 'Pending' },
      'Demo Realty',
    ),
  },
]

let browser: Browser

beforeAll(async () => {
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] })
})
afterAll(async () => {
  await browser?.close()
})

interface Layout {
  /** Short words and figures that the browser split over lines, with the lines they took. */
  split: string[]
  /** Whether the page is wider than the window. */
  overflows: boolean
  /** How many lines the long name takes, where it is printed. */
  nameLines: number
}

async function layout(doc: Doc): Promise<Layout> {
  const page = await browser.newPage({ viewport: { width: doc.width, height: 800 } })
  try {
    await page.setContent(doc.html)
    // PRINT_SHOTS=<folder> keeps a picture of each document as laid out, to look at.
    if (process.env.PRINT_SHOTS) await page.screenshot({ path: `${process.env.PRINT_SHOTS}/${doc.name.replace(/\W+/g, '-')}.png`, fullPage: true })
    return await page.evaluate((longName) => {
      const lines = (node: Node) => {
        const range = document.createRange()
        range.selectNodeContents(node)
        return new Set(Array.from(range.getClientRects(), (r) => Math.round(r.top))).size
      }
      const figure = /^[-+\u2212]?\s?[^\s\d]{0,3}\s?[\d][\d.,:/%]*\s?[^\s\d]{0,3}$/
      const split: string[] = []
      let nameLines = 0
      const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT)
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const text = (node.textContent ?? '').trim()
        if (!text || getComputedStyle(node.parentElement!).display === 'none') continue
        const n = lines(node)
        if (text.includes(longName)) nameLines = Math.max(nameLines, n)
        const word = !/\s/.test(text) && text.length <= 16
        if (n > 1 && (word || figure.test(text))) split.push(`${text} (${n} lines)`)
      }
      return { split, overflows: document.documentElement.scrollWidth > window.innerWidth + 1, nameLines }
    }, LONG_NAME)
  } finally {
    await page.close()
  }
}

describe('printed documents keep their figures whole', () => {
  it.each(documents)('$name', async (doc) => {
    const { split, overflows, nameLines } = await layout(doc)
    expect(split).toEqual([])
    expect(overflows).toBe(false)
    if (doc.html.includes(LONG_NAME)) expect(nameLines).toBeGreaterThan(1)
  })
})
