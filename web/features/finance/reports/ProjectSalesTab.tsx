// The Project Sales tab: project entries' sales, collections and profit, in US dollars shown in the
// business currency.
import { Area, AreaChart, CartesianGrid, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { DataTable } from '@ui/data-table'
import type { ProjectSalesReport } from './adminReportsSlice'
import { amountOf, projectStatusPillClass, rateOf, roiPillClass } from './reportRules'
import { MarginRing, Pill, ReportCard, Section } from './reportParts'

export function ProjectSalesTab({ data }: { data: ProjectSalesReport }) {
  const { currency, fmt, rates } = useCurrency()
  const money = (usd: unknown) => fmt(amountOf(usd) * rateOf(rates, currency))
  const margin = amountOf(data.profitMargin)
  const entries = data.invoices ?? []
  return (
    <div className="space-y-4">
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-5">
        <ReportCard label="Total Entries" value={amountOf(data.totalEntries)} />
        <ReportCard label="Total Revenue" value={money(data.totalSales)} trend={data.salesTrend} />
        <ReportCard label="Collected" value={money(data.totalReceived)} trend={data.collectedTrend} />
        <ReportCard label="Outstanding" value={money(data.totalOutstanding)} />
        <ReportCard label="Gross Profit" value={money(data.totalProfit)} />
      </div>
      <div className="grid gap-4 lg:grid-cols-2">
        <Section title="By Status">
          <ul className="space-y-1 text-sm">
            {(data.byStatus ?? []).map((s) => (
              <li key={s.status} className="flex items-center justify-between">
                <Pill className={projectStatusPillClass(s.status)}>{s.status}</Pill>
                <span>
                  {money(s.amount)} <span className="text-muted-foreground">({s.count})</span>
                </span>
              </li>
            ))}
          </ul>
        </Section>
        <Section title="Profit Margin">
          <MarginRing text={`${margin}%`} good={amountOf(data.totalProfit) >= 0} caption="Profit Margin">
            COGS: {money(data.totalCOGS)} · Profit: {money(data.totalProfit)}
          </MarginRing>
        </Section>
      </div>
      <Section title="Sales Trend">
        <ResponsiveContainer width="100%" height={220}>
          <AreaChart data={data.salesByDay ?? []}>
            <CartesianGrid strokeDasharray="3 3" />
            <XAxis dataKey="date" tick={{ fontSize: 11 }} />
            <YAxis tick={{ fontSize: 11 }} />
            <Tooltip formatter={(v) => money(v)} />
            <Area type="monotone" dataKey="amount" name="Sales" stroke="#7c3aed" fill="#ddd6fe" isAnimationActive={false} />
          </AreaChart>
        </ResponsiveContainer>
      </Section>
      <Section title="Per Project / Store Breakdown">
        <DataTable
          columns={[
            { header: 'Project', render: (p) => p.projectName },
            { header: 'Marketplace', render: (p) => (p.marketplace ? <Pill className="bg-muted">{p.marketplace}</Pill> : '—') },
            { header: 'Entries', render: (p) => p.count },
            { header: 'Total Revenue', render: (p) => money(p.sales) },
            { header: 'Collected', render: (p) => money(p.received) },
            { header: 'Outstanding', render: (p) => money(p.outstanding) },
            { header: 'COGS', render: (p) => money(p.cogs) },
            { header: 'Profit', render: (p) => money(p.profit) },
            {
              header: 'ROI%',
              render: (p) => (p.roi === null || p.roi === undefined ? '—' : <Pill className={roiPillClass(p.roi)}>{amountOf(p.roi).toFixed(1)}%</Pill>),
            },
          ]}
          data={data.byProject ?? []}
          keyExtractor={(p) => p.projectId}
        />
      </Section>
      <Section title={`All Sales Entries (${entries.length})`}>
        <DataTable
          columns={[
            { header: 'Date', render: (e) => e.incomeDate ?? '—' },
            { header: 'Title', render: (e) => e.title },
            { header: 'Project', render: (e) => e.projectName },
            { header: 'Marketplace', render: (e) => e.marketplace || '—' },
            { header: 'Customer', render: (e) => e.customerName || '—' },
            {
              header: 'Status',
              render: (e) => (
                <Pill className={e.status === 'Received' ? 'bg-green-100 text-green-700' : e.status === 'Pending' ? 'bg-yellow-100 text-yellow-700' : 'bg-blue-100 text-blue-700'}>
                  {e.status}
                </Pill>
              ),
            },
            { header: 'Amount', render: (e) => money(e.amount) },
            { header: 'Received', render: (e) => money(e.receivedAmount) },
          ]}
          data={entries.slice(0, 100)}
          keyExtractor={(e) => e.id}
          emptyMessage="No sales entries in this period."
        />
      </Section>
    </div>
  )
}
