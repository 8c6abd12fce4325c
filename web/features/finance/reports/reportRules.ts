// The reports page's rules: periods, tabs by permission, the filtered cards, taxes, stock tags, pills,
// the display currency and the CSV rows.
import type { InventoryProduct, ReportInvoice } from './adminReportsSlice'

export type ReportPeriodKey = 'week' | 'month' | 'quarter' | 'year'

export const reportPeriods: readonly { key: ReportPeriodKey; label: string; param: string }[] = [
  { key: 'week', label: 'Last 7 Days', param: '7d' },
  { key: 'month', label: 'Last 30 Days', param: '30d' },
  { key: 'quarter', label: 'Last 90 Days', param: '90d' },
  { key: 'year', label: 'Last Year', param: '1y' },
]

/** The period sent to the server; an unknown key sends "30d". */
export function periodParam(key: string): string {
  return reportPeriods.find((p) => p.key === key)?.param ?? '30d'
}

export type ReportTab = 'sales' | 'taxes' | 'inventory' | 'finance' | 'projects'

export const tabLabels: Record<ReportTab, string> = {
  sales: 'Invoices',
  taxes: 'Taxes',
  inventory: 'Inventory',
  finance: 'Profit & Loss',
  projects: 'Project Sales',
}

export interface ReportAccess {
  mayReport: boolean
  mayFinance: boolean
  hasSales: boolean
  mayProjects: boolean
}

/** What the codes allow; an empty list allows everything. */
export function reportAccess(codes: readonly string[] | null | undefined): ReportAccess {
  const list = codes ?? []
  const has = (code: string) => list.length === 0 || list.includes(code)
  return {
    mayReport: has('view_reports'),
    mayFinance: has('view_finance_reports'),
    hasSales: has('pos_sales') || has('view_orders'),
    mayProjects: has('manage_projects'),
  }
}

export function mayOpenReports(a: ReportAccess): boolean {
  return a.mayReport || a.mayProjects
}

/** The tabs offered, in their order. */
export function visibleTabs(a: ReportAccess): ReportTab[] {
  const tabs: ReportTab[] = []
  if (a.mayReport && a.hasSales) tabs.push('sales', 'taxes')
  if (a.mayReport) tabs.push('inventory')
  if (a.mayFinance && (a.hasSales || a.mayProjects)) tabs.push('finance')
  if (a.mayProjects) tabs.push('projects')
  return tabs
}

/** The tab shown first: Invoices with sales, else Project Sales with projects, else Inventory. */
export function firstTab(a: ReportAccess): ReportTab {
  if (a.hasSales && a.mayReport) return 'sales'
  if (a.mayProjects) return 'projects'
  return 'inventory'
}

/** A stored amount as a number; missing or unreadable counts 0. */
export function amountOf(value: unknown): number {
  const n = typeof value === 'number' ? value : Number(value)
  return Number.isFinite(n) ? n : 0
}

export type InvoiceTypeFilter = 'all' | 'sale' | 'ticket' | 'refund'

export const invoiceTypeOptions: readonly { value: InvoiceTypeFilter; label: string }[] = [
  { value: 'all', label: 'All Types' },
  { value: 'sale', label: 'Sales Invoices' },
  { value: 'ticket', label: 'Repair Tickets' },
  { value: 'refund', label: 'Refunds' },
]

export function matchingInvoices(invoices: readonly ReportInvoice[], type: string, customer: string): ReportInvoice[] {
  return invoices.filter((i) => (type === 'all' || i.type === type) && (customer === 'all' || (i.customerName ?? '') === customer))
}

/** The distinct customer names, sorted. */
export function customerNames(invoices: readonly ReportInvoice[]): string[] {
  return [...new Set(invoices.map((i) => i.customerName ?? '').filter((n) => n !== ''))].sort((a, b) => a.localeCompare(b))
}

export interface InvoiceCards {
  count: number
  gross: number
  net: number
  collected: number
  outstanding: number
}

/**
 * The five cards over the matching invoices: gross and collected over the sales that are not refunds,
 * net over all (refunds carry negative totals); outstanding a running max(0, run + total − paid) over
 * the sales still owed on. Refunded sales owe nothing and cancelled ones count nowhere, as on the server.
 */
export function filteredCards(invoices: readonly ReportInvoice[]): InvoiceCards {
  const cards: InvoiceCards = { count: invoices.length, gross: 0, net: 0, collected: 0, outstanding: 0 }
  for (const inv of invoices) {
    if (inv.status === 'Cancelled') continue
    const total = amountOf(inv.totalAmount)
    cards.net += total
    if (inv.type === 'refund') continue
    cards.gross += total
    cards.collected += amountOf(inv.amountPaid)
    if (inv.status !== 'Refunded') cards.outstanding = Math.max(0, cards.outstanding + total - amountOf(inv.amountPaid))
  }
  return cards
}

/** The kept sales (neither refunded nor cancelled) that carry tax, as the tax summary counts them. */
export function taxableInvoices(invoices: readonly ReportInvoice[]): ReportInvoice[] {
  return invoices.filter(
    (i) => i.type === 'sale' && i.status !== 'Refunded' && i.status !== 'Cancelled' && amountOf(i.taxAmount) > 0,
  )
}

export function taxCards(invoices: readonly ReportInvoice[]): { gross: number; taxes: number; net: number } {
  const gross = invoices.reduce((s, i) => s + amountOf(i.totalAmount), 0)
  const taxes = invoices.reduce((s, i) => s + amountOf(i.taxAmount), 0)
  return { gross, taxes, net: gross - taxes }
}

/** "out" at 0 or below, "low" above 0 and at most the threshold. */
export function stockTag(p: Pick<InventoryProduct, 'stock' | 'lowStockThreshold'>): 'out' | 'low' | null {
  const stock = amountOf(p.stock)
  if (stock <= 0) return 'out'
  if (p.lowStockThreshold !== null && p.lowStockThreshold !== undefined && stock <= amountOf(p.lowStockThreshold)) return 'low'
  return null
}

export function searchProducts(products: readonly InventoryProduct[], text: string): InventoryProduct[] {
  const needle = text.trim().toLowerCase()
  if (!needle) return [...products]
  return products.filter((p) => p.name.toLowerCase().includes(needle) || (p.sku ?? '').toLowerCase().includes(needle))
}

export function marginPillClass(margin: number): string {
  if (margin >= 30) return 'bg-green-100 text-green-700'
  if (margin >= 10) return 'bg-amber-100 text-amber-700'
  return 'bg-red-100 text-red-700'
}

export function roiPillClass(roi: number | null | undefined): string {
  if (roi === null || roi === undefined) return 'text-muted-foreground'
  if (roi >= 20) return 'bg-green-100 text-green-700'
  if (roi >= 0) return 'bg-amber-100 text-amber-700'
  return 'bg-red-100 text-red-700'
}

export function statusPillClass(status: string | undefined): string {
  if (status === 'Completed' || status === 'paid') return 'bg-green-100 text-green-700'
  if (status === 'Refunded') return 'bg-red-100 text-red-700'
  return 'bg-gray-100 text-gray-700'
}

export function projectStatusPillClass(status: string | undefined): string {
  if (status === 'Received') return 'bg-green-100 text-green-700'
  if (status === 'Pending') return 'bg-yellow-100 text-yellow-700'
  if (status === 'Partial') return 'bg-blue-100 text-blue-700'
  return 'bg-gray-100 text-gray-700'
}

/** The local calendar date of an ISO time, as the browser shows dates; "—" when unreadable. */
export function localDate(iso: string | undefined): string {
  if (!iso) return '—'
  const d = new Date(iso)
  return Number.isNaN(d.getTime()) ? '—' : d.toLocaleDateString()
}

/** A rate per US dollar; a missing one counts as 1. */
export function rateOf(rates: Record<string, number> | null | undefined, code: string): number {
  const r = rates?.[code]
  return typeof r === 'number' && Number.isFinite(r) && r > 0 ? r : 1
}

/** A business-currency amount in the display currency. */
export function toDisplay(amount: number, business: string, display: string, rates: Record<string, number> | null | undefined): number {
  return (amount / rateOf(rates, business)) * rateOf(rates, display)
}

export interface CsvTable {
  fileName: string
  headers: string[]
  rows: unknown[][]
}

/** Every invoice of the report, whatever the filters. */
export function invoicesCsv(invoices: readonly ReportInvoice[]): CsvTable {
  return {
    fileName: 'report-invoices',
    headers: ['Invoice #', 'Customer', 'Total', 'Status', 'Method', 'Date'],
    rows: invoices.map((i) => [i.orderNumber ?? '', i.customerName ?? '', amountOf(i.totalAmount), i.status ?? '', i.paymentMethod || '—', localDate(i.placedAt)]),
  }
}

export function taxesCsv(invoices: readonly ReportInvoice[]): CsvTable {
  return {
    fileName: 'report-taxes',
    headers: ['Invoice #', 'Customer', 'Gross Total', 'Tax Amount', 'Date'],
    rows: taxableInvoices(invoices).map((i) => [i.orderNumber ?? '', i.customerName ?? '', amountOf(i.totalAmount), amountOf(i.taxAmount), localDate(i.placedAt)]),
  }
}

export function inventoryCsv(products: readonly InventoryProduct[]): CsvTable {
  return {
    fileName: 'report-inventory',
    headers: ['Name', 'SKU', 'Stock', 'Price', 'Cost'],
    rows: products.map((p) => [p.name, p.sku ?? '', p.stock, p.price, p.cost]),
  }
}
