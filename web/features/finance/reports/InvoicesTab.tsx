// The Invoices tab: type and customer filters, the five cards (the server's, or computed over the
// filter), the breakdowns and the first 100 matching invoices.
import { DollarSign, FileText, Receipt, TrendingUp, Wallet } from 'lucide-react'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { cn } from '@ui/utils'
import type { ReportInvoice, SalesReport } from './adminReportsSlice'
import {
  amountOf,
  customerNames,
  filteredCards,
  invoiceTypeOptions,
  localDate,
  matchingInvoices,
  statusPillClass,
} from './reportRules'
import { Pill, ReportCard, Section, selectClasses } from './reportParts'

const typeBorder: Record<string, string> = { sale: 'border-l-blue-500', ticket: 'border-l-orange-500', refund: 'border-l-red-500' }
const typeCaption: Record<string, string> = { sale: 'Total billed', ticket: 'Estimated costs', refund: 'Total refunded' }

export interface InvoicesTabProps {
  data: SalesReport
  typeFilter: string
  customerFilter: string
  onTypeFilter: (type: string) => void
  onCustomerFilter: (customer: string) => void
}

export function InvoicesTab({ data, typeFilter, customerFilter, onTypeFilter, onCustomerFilter }: InvoicesTabProps) {
  const { fmt } = useCurrency()
  const invoices = data.invoices ?? []
  const filtered = typeFilter !== 'all' || customerFilter !== 'all'
  const matching = matchingInvoices(invoices, typeFilter, customerFilter)
  const mine = filteredCards(matching)
  const cards = filtered
    ? { count: mine.count, gross: mine.gross, net: mine.net, collected: mine.collected, outstanding: mine.outstanding, trends: [null, null, null] }
    : {
        count: amountOf(data.totalInvoices),
        gross: amountOf(data.grossRevenue),
        net: amountOf(data.netRevenue),
        collected: amountOf(data.totalPaid),
        outstanding: amountOf(data.outstanding),
        trends: [data.revenueTrend, data.collectedTrend, data.outstandingTrend],
      }
  const columns: DataTableColumn<ReportInvoice>[] = [
    {
      header: 'Invoice #',
      render: (i) => (
        <span className={cn('font-mono text-sm', i.type === 'refund' ? 'text-red-600' : 'text-blue-600')}>
          {i.orderNumber}
          {i.type === 'ticket' && <Pill className="ml-2 bg-orange-100 font-sans text-orange-700">Ticket</Pill>}
          {i.type === 'refund' && <Pill className="ml-2 bg-red-100 font-sans text-red-700">Refund</Pill>}
        </span>
      ),
    },
    { header: 'Date', render: (i) => localDate(i.placedAt) },
    { header: 'Customer', render: (i) => i.customerName || '—' },
    { header: 'Status', render: (i) => <Pill className={statusPillClass(i.status)}>{i.status}</Pill> },
    { header: 'Method', render: (i) => i.paymentMethod || (i.type === 'ticket' ? 'Repair' : '—') },
    {
      header: 'Paid',
      render: (i) =>
        i.type === 'refund' ? (
          <span className="text-red-600">-{fmt(Math.abs(amountOf(i.totalAmount)))}</span>
        ) : (
          <span className="text-green-600">{fmt(amountOf(i.amountPaid))}</span>
        ),
    },
    {
      header: 'Total',
      render: (i) =>
        i.type === 'refund' ? <span className="text-red-600">-{fmt(Math.abs(amountOf(i.totalAmount)))}</span> : fmt(amountOf(i.totalAmount)),
    },
  ]
  const refunded = amountOf(data.totalRefunded)

  return (
    <div className="space-y-4">
      <div className="flex flex-wrap items-center gap-2">
        <span className="text-sm text-muted-foreground">Filter:</span>
        <select
          aria-label="Type"
          className={selectClasses}
          value={typeFilter}
          onChange={(e) => onTypeFilter(e.target.value)}
        >
          {invoiceTypeOptions.map((o) => (
            <option key={o.value} value={o.value}>
              {o.label}
            </option>
          ))}
        </select>
        <select aria-label="Customer" className={selectClasses} value={customerFilter} onChange={(e) => onCustomerFilter(e.target.value)}>
          <option value="all">All Customers</option>
          {customerNames(invoices).map((n) => (
            <option key={n} value={n}>
              {n}
            </option>
          ))}
        </select>
        {filtered && (
          <button
            type="button"
            className="text-sm text-blue-600 hover:underline"
            onClick={() => {
              onTypeFilter('all')
              onCustomerFilter('all')
            }}
          >
            Clear filters
          </button>
        )}
      </div>

      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-5">
        <ReportCard icon={<FileText className="size-4" />} label="Total Entries" value={cards.count} caption="Sales and refunds" />
        <ReportCard icon={<DollarSign className="size-4" />} label="Gross Revenue" value={fmt(cards.gross)} caption="Sales not cancelled, refunded ones too" />
        <ReportCard
          icon={<TrendingUp className="size-4" />}
          label="Net Revenue"
          value={fmt(cards.net)}
          trend={cards.trends[0]}
          caption="Gross less the refunds made in the period"
        />
        <ReportCard icon={<Wallet className="size-4" />} label="Collected" value={fmt(cards.collected)} trend={cards.trends[1]} />
        <ReportCard icon={<Receipt className="size-4" />} label="Outstanding" value={fmt(cards.outstanding)} trend={cards.trends[2]} />
      </div>

      {!filtered && (
        <>
          {(data.typeBreakdown ?? []).length > 0 && (
            <div className="grid gap-4 sm:grid-cols-3">
              {(data.typeBreakdown ?? []).map((t) => (
                <div key={t.type} className={cn('rounded-lg border border-l-4 border-border bg-card p-4', typeBorder[t.type])} aria-label={t.label} role="group">
                  <div className="flex items-center justify-between">
                    <span className="text-sm font-medium text-foreground">{t.label}</span>
                    <Pill className="bg-muted text-foreground">{t.count}</Pill>
                  </div>
                  <p className="mt-2 text-lg font-semibold">
                    {t.type === 'refund' ? '-' : ''}
                    {fmt(amountOf(t.amount))}
                  </p>
                  <p className="text-xs text-muted-foreground">{typeCaption[t.type] ?? ''}</p>
                </div>
              ))}
            </div>
          )}
          {refunded > 0 && (
            <div className="flex items-center justify-between rounded-lg border border-red-200 bg-red-50 px-4 py-2 text-sm text-red-700 dark:border-red-900 dark:bg-red-950/40 dark:text-red-300">
              <span>Total Refunded (deducted from Net Revenue)</span>
              <span className="font-semibold">-{fmt(refunded)}</span>
            </div>
          )}
          <div className="grid gap-4 lg:grid-cols-2">
            <Section title="Payment Methods">
              {(data.paymentBreakdown ?? []).length === 0 ? (
                <p className="text-sm text-muted-foreground">No payment data</p>
              ) : (
                <ul className="divide-y divide-border text-sm">
                  {(data.paymentBreakdown ?? []).map((p) => (
                    <li key={p.method} className="flex justify-between py-1.5">
                      <span>{p.method}</span>
                      <span className="font-medium">{fmt(amountOf(p.amount))}</span>
                    </li>
                  ))}
                </ul>
              )}
            </Section>
            <Section title="Status Breakdown">
              {(data.statusBreakdown ?? []).length === 0 ? (
                <p className="text-sm text-muted-foreground">No status data</p>
              ) : (
                <ul className="divide-y divide-border text-sm">
                  {(data.statusBreakdown ?? []).map((s) => (
                    <li key={s.status} className="flex justify-between py-1.5">
                      <span>{s.status}</span>
                      <Pill className="bg-muted text-foreground">{s.count}</Pill>
                    </li>
                  ))}
                </ul>
              )}
            </Section>
          </div>
        </>
      )}

      <Section
        title={filtered ? `Filtered: ${matching.length} record(s)` : 'All Invoice Records'}
        right={<span className="text-xs text-muted-foreground">{matching.length} record(s)</span>}
      >
        <DataTable
          columns={columns}
          data={matching.slice(0, 100)}
          keyExtractor={(i) => `${i.type}-${i.id}`}
          emptyMessage="No records found."
        />
      </Section>
    </div>
  )
}
