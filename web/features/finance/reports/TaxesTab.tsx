// The Taxes tab: the sales report's taxable invoices, by customer.
import { useCurrency } from '@core/currency/CurrencyProvider'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import type { ReportInvoice, SalesReport } from './adminReportsSlice'
import { amountOf, customerNames, localDate, taxableInvoices, taxCards } from './reportRules'
import { ReportCard, Section, selectClasses } from './reportParts'

export function TaxesTab({ data, customer, onCustomer }: { data: SalesReport; customer: string; onCustomer: (c: string) => void }) {
  const { fmt } = useCurrency()
  const taxable = taxableInvoices(data.invoices ?? [])
  const shown = customer === 'all' ? taxable : taxable.filter((i) => (i.customerName ?? '') === customer)
  const cards = taxCards(shown)
  const columns: DataTableColumn<ReportInvoice>[] = [
    { header: 'Order #', render: (i) => <span className="font-mono text-sm text-blue-600">{i.orderNumber}</span> },
    { header: 'Date', render: (i) => localDate(i.placedAt) },
    { header: 'Customer', render: (i) => i.customerName || '—' },
    { header: 'Gross Amount', render: (i) => fmt(amountOf(i.totalAmount)) },
    { header: 'Tax Collected', render: (i) => <span className="text-amber-600">{fmt(amountOf(i.taxAmount))}</span> },
    { header: 'Net Amount', render: (i) => fmt(amountOf(i.totalAmount) - amountOf(i.taxAmount)) },
  ]
  return (
    <div className="space-y-4">
      <div className="flex flex-wrap items-center gap-2">
        <select aria-label="Tax customer" className={selectClasses} value={customer} onChange={(e) => onCustomer(e.target.value)}>
          <option value="all">All Customers</option>
          {customerNames(taxable).map((n) => (
            <option key={n} value={n}>
              {n}
            </option>
          ))}
        </select>
        {customer !== 'all' && (
          <button type="button" className="text-sm text-blue-600 hover:underline" onClick={() => onCustomer('all')}>
            Clear
          </button>
        )}
      </div>
      <div className="grid gap-4 sm:grid-cols-3">
        <ReportCard label="Gross Revenue" value={fmt(cards.gross)} />
        <ReportCard label="Total Taxes Collected" value={fmt(cards.taxes)} />
        <ReportCard label="Net Revenue" value={fmt(cards.net)} />
      </div>
      <Section
        title={customer === 'all' ? 'Tax Collection History' : `Tax History — ${customer}`}
        right={<span className="text-xs text-muted-foreground">{shown.length} taxable invoice(s)</span>}
      >
        <DataTable columns={columns} data={shown.slice(0, 50)} keyExtractor={(i) => `${i.type}-${i.id}`} emptyMessage="No taxable sales recorded for this filter." />
      </Section>
    </div>
  )
}
