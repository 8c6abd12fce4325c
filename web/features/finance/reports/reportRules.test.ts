import { describe, expect, it } from 'vitest'
import type { ReportInvoice } from './adminReportsSlice'
import {
  filteredCards,
  firstTab,
  invoicesCsv,
  mayOpenReports,
  periodParam,
  reportAccess,
  stockTag,
  taxableInvoices,
  taxCards,
  taxesCsv,
  toDisplay,
  visibleTabs,
} from './reportRules'

const inv = (type: string, status: string, total: unknown, paid?: unknown, extra: Partial<ReportInvoice> = {}): ReportInvoice => ({
  id: `${type}-${status}-${String(total)}`,
  type,
  status,
  totalAmount: total as number,
  amountPaid: paid as number,
  ...extra,
})

describe('tabs by permission', () => {
  it.each([
    ['everything (no codes)', [], ['sales', 'taxes', 'inventory', 'finance', 'projects'], 'sales', true],
    ['the demo manager', ['pos_sales', 'view_orders', 'view_reports'], ['sales', 'taxes', 'inventory'], 'sales', true],
    ['projects only', ['manage_projects'], ['projects'], 'projects', true],
    ['reports without sales', ['view_reports'], ['inventory'], 'inventory', true],
    ['finance with projects', ['view_finance_reports', 'manage_projects'], ['finance', 'projects'], 'projects', true],
    ['finance without sales or projects', ['view_reports', 'view_finance_reports'], ['inventory'], 'inventory', true],
    ['the cashier', ['pos_sales', 'view_orders', 'view_products'], [], 'inventory', false],
  ])('%s', (_, codes, tabs, first, allowed) => {
    const access = reportAccess(codes)
    expect(visibleTabs(access)).toEqual(tabs)
    expect(mayOpenReports(access)).toBe(allowed)
    if (allowed) expect(firstTab(access)).toBe(first)
  })

  it.each([
    ['week', '7d'],
    ['month', '30d'],
    ['quarter', '90d'],
    ['year', '1y'],
    ['decade', '30d'],
  ])('period %s is sent as %s', (key, param) => {
    expect(periodParam(key)).toBe(param)
  })
})

describe('filtered invoice cards', () => {
  it.each([
    ['a refund of −50 and a sale of 200 paid 120', [inv('refund', 'Refunded', -50, -50), inv('sale', 'Partially Paid', 200, 120)], [2, 200, 150, 120, 80]],
    ['a refunded part-paid sale owes nothing', [inv('sale', 'Refunded', 200, 120), inv('refund', 'Refunded', -120, -120)], [2, 200, 80, 120, 0]],
    ['a cancelled sale counts nowhere', [inv('sale', 'Cancelled', 90, 0), inv('sale', 'Completed', 10, 10)], [2, 10, 10, 10, 0]],
    ['totals as text, a missing payment counts 0', [inv('sale', 'Partially Paid', '30.5', undefined), inv('sale', 'Completed', 'n/a', 0)], [2, 30.5, 30.5, 0, 30.5]],
    ['overpaid sales do not take from what others owe', [inv('sale', 'Paid', 10, 15), inv('sale', 'Partially Paid', 20, 5)], [2, 30, 30, 20, 15]],
    ['nothing', [], [0, 0, 0, 0, 0]],
  ])('%s', (_, invoices, [count, gross, net, collected, outstanding]) => {
    expect(filteredCards(invoices)).toEqual({ count, gross, net, collected, outstanding })
  })
})

describe('taxes, stock tags, conversion and CSV rows', () => {
  it('sums the taxable invoices and their net', () => {
    const taxable = [inv('sale', 'Completed', 110, 110, { taxAmount: '10' }), inv('sale', 'Completed', 220, 220, { taxAmount: 20 })]
    expect(taxCards(taxable)).toEqual({ gross: 330, taxes: 30, net: 300 })
  })

  it('counts the tax of kept sales only, as the tax summary does', () => {
    const invoices = [
      inv('sale', 'Completed', 110, 110, { taxAmount: 10 }),
      inv('sale', 'Refunded', 220, 220, { taxAmount: 20 }),
      inv('sale', 'Cancelled', 55, 0, { taxAmount: 5 }),
      inv('refund', 'Completed', -110, 0, { taxAmount: 10 }),
      inv('sale', 'Completed', 40, 40, { taxAmount: 0 }),
    ]
    expect(taxCards(taxableInvoices(invoices))).toEqual({ gross: 110, taxes: 10, net: 100 })
  })

  it.each([
    [0, 5, 'out'],
    [-2, null, 'out'],
    [3, 5, 'low'],
    [5, 5, 'low'],
    [6, 5, null],
    [1, null, null],
  ])('stock %s with threshold %s is %s', (stock, threshold, tag) => {
    expect(stockTag({ stock, lowStockThreshold: threshold })).toBe(tag)
  })

  it('converts through US dollars, a missing rate counting 1', () => {
    expect(toDisplay(280, 'PKR', 'EUR', { PKR: 280, EUR: 0.9 })).toBeCloseTo(0.9)
    expect(toDisplay(100, 'USD', 'XYZ', { EUR: 0.9 })).toBe(100)
  })

  it('exports every invoice whatever the filters, and the taxable ones for taxes', () => {
    const invoices = [
      inv('sale', 'Completed', 110, 110, { orderNumber: 'ORD-1', customerName: '=HYPERLINK("x")', taxAmount: 10, paymentMethod: 'Cash', placedAt: '2027-01-24T15:00:00Z' }),
      inv('refund', 'Refunded', -20, -20, { orderNumber: 'ORD-2', customerName: 'Ana', placedAt: '2027-01-24T16:00:00Z' }),
    ]
    const csv = invoicesCsv(invoices)
    expect(csv.fileName).toBe('report-invoices')
    expect(csv.rows.map((r) => r.slice(0, 5))).toEqual([
      ['ORD-1', '=HYPERLINK("x")', 110, 'Completed', 'Cash'],
      ['ORD-2', 'Ana', -20, 'Refunded', '—'],
    ])
    expect(taxesCsv(invoices).rows.map((r) => r[0])).toEqual(['ORD-1'])
  })
})
