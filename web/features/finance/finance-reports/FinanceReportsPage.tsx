// "Finance Reports": the team overview of the projects against their monthly plans, the receivables'
// aging and the tax summary, each for the codes that open it, in a chosen display currency.
import * as React from 'react'
import { ArrowDownRight, ArrowUpRight, Download, FileText, Loader2 } from 'lucide-react'
import { Bar, BarChart, CartesianGrid, Cell, Pie, PieChart, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts'
import { useAuth } from '@core/auth/useAuth'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { currencySymbols } from '@core/currency/currencyRules'
import { hasPermissionCode } from '@core/routing/access'
import { useAppDispatch, useAppSelector } from '@core/store'
import { downloadObjectsCsv } from '@ui/export/exportCsv'
import { exportElementAsPdf } from '@ui/export/exportPdf'
import { cn } from '@ui/utils'
import { readProjects } from '@features/finance/projectReads'
import { fetchARAging, fetchTaxSummary } from '@features/finance/reports/adminReportsSlice'
import { Pill, ReportCard, Section, selectClasses } from '@features/finance/reports/reportParts'
import {
  agingBuckets,
  agingColours,
  agingInRange,
  bucketSums,
  overviewCsvRows,
  overviewRow,
  overviewTotals,
  permittedTabs,
  rangeChip,
  rateBarClass,
  reportPeriods,
  reportRange,
  showBusiness,
  showUsd,
  statusPill,
  subtitleOf,
  tabLabels,
  usdRate,
  type FinanceReportTab,
  type OverviewProject,
  type ReportPeriod,
} from './financeReportRules'

const taxPeriods = [
  { value: '30d', label: 'Last 30 Days' },
  { value: '90d', label: 'Last 90 Days' },
  { value: '1y', label: 'This Year' },
  { value: 'all', label: 'All Time' },
]
const pieColours = ['#6366f1', '#22c55e', '#f59e0b', '#ef4444', '#14b8a6', '#8b5cf6', '#ec4899']
const bucketCards = [
  'from-green-50 to-green-100 text-green-800',
  'from-yellow-50 to-yellow-100 text-yellow-800',
  'from-orange-50 to-orange-100 text-orange-800',
  'from-red-50 to-red-100 text-red-800',
  'from-red-100 to-red-200 text-red-900',
]

const utcToday = () => new Date().toISOString().slice(0, 10)
const entries = (n: number) => `${n} ${n === 1 ? 'entry' : 'entries'}`

function ButtonGroup<T extends string>({ options, value, onChange, label }: { options: { value: T; label: string }[]; value: T; onChange: (v: T) => void; label: string }) {
  return (
    <div className="flex flex-wrap gap-1" role="group" aria-label={label}>
      {options.map((o) => (
        <button
          key={o.value}
          type="button"
          aria-pressed={value === o.value}
          className={cn('rounded-md border px-3 py-1 text-sm', value === o.value ? 'border-blue-600 bg-blue-600 text-white' : 'border-border bg-card hover:bg-muted')}
          onClick={() => onChange(o.value)}
        >
          {o.label}
        </button>
      ))}
    </div>
  )
}

function PdfButton({ busy, onClick }: { busy: boolean; onClick: () => void }) {
  return (
    <button type="button" className="pdf-hide inline-flex items-center gap-1 rounded-md border px-3 py-1 text-sm disabled:opacity-50" disabled={busy} onClick={onClick}>
      {busy ? <Loader2 className="size-4 animate-spin" /> : <FileText className="size-4" />}
      {busy ? 'Generating…' : 'PDF'}
    </button>
  )
}

function Placeholders({ count }: { count: number }) {
  return (
    <div className="space-y-2" aria-label="Loading">
      {Array.from({ length: count }, (_, i) => (
        <div key={i} className="h-10 animate-pulse rounded bg-muted" />
      ))}
    </div>
  )
}

export default function FinanceReportsPage() {
  const { user } = useAuth()
  const dispatch = useAppDispatch()
  const { currency: business, rates, fmt } = useCurrency()
  const has = React.useCallback((code: string) => hasPermissionCode(user, code as never), [user])
  const tabs = React.useMemo(() => permittedTabs(has), [has])
  const [tab, setTab] = React.useState<FinanceReportTab | undefined>(tabs[0])
  const [period, setPeriod] = React.useState<ReportPeriod>('all')
  const [customStart, setCustomStart] = React.useState('')
  const [customEnd, setCustomEnd] = React.useState('')
  const [display, setDisplay] = React.useState(business)
  const [taxPeriod, setTaxPeriod] = React.useState('30d')
  const [capturing, setCapturing] = React.useState<string | null>(null)
  React.useEffect(() => setDisplay(business), [business])
  React.useEffect(() => {
    if (!tab || !tabs.includes(tab)) setTab(tabs[0])
  }, [tabs, tab])

  const range = React.useMemo(() => reportRange(period, customStart, customEnd), [period, customStart, customEnd])
  const mayAging = tabs.includes('aging')
  const mayTax = tabs.includes('tax')
  // null until the list for the range has answered.
  const [projects, setProjects] = React.useState<OverviewProject[] | null>(null)
  React.useEffect(() => {
    let live = true
    setProjects(null)
    readProjects(range).then(
      (list) => live && setProjects(list),
      () => live && setProjects([]),
    )
    return () => {
      live = false
    }
  }, [range])
  React.useEffect(() => {
    if (mayAging) void dispatch(fetchARAging())
  }, [dispatch, mayAging])
  React.useEffect(() => {
    if (mayTax) void dispatch(fetchTaxSummary(taxPeriod))
  }, [dispatch, mayTax, taxPeriod])

  const capture = (id: string, name: string) => {
    setCapturing(id)
    void exportElementAsPdf(id, `${name}-${utcToday()}`).finally(() => setCapturing(null))
  }
  const usd = (n: number) => showUsd(n, display, rates)
  const biz = (n: number) => showBusiness(n, business, display, rates, fmt)

  if (tabs.length === 0) {
    return (
      <div className="p-6">
        <div className="rounded-lg border p-6 text-center text-muted-foreground">You don&apos;t have permission to view any finance reports.</div>
      </div>
    )
  }

  const periodPicker = (
    <div className="flex flex-wrap items-center gap-2">
      <ButtonGroup label="Period" options={reportPeriods} value={period} onChange={setPeriod} />
      {period === 'custom' && (
        <>
          <input type="date" aria-label="From date" className={selectClasses} value={customStart} onChange={(e) => setCustomStart(e.target.value)} />
          <span className="text-sm text-muted-foreground">to</span>
          <input type="date" aria-label="To date" className={selectClasses} value={customEnd} onChange={(e) => setCustomEnd(e.target.value)} />
        </>
      )}
    </div>
  )
  const currencyPicker = (
    <select aria-label="Display currency" className={selectClasses} value={display} onChange={(e) => setDisplay(e.target.value)}>
      {[business, ...Object.keys(currencySymbols).filter((c) => c !== business)].map((c) => (
        <option key={c} value={c}>
          {c}
        </option>
      ))}
    </select>
  )

  return (
    <div className="space-y-4 p-4 md:p-6">
      <div>
        <h1 className="text-2xl font-semibold">Finance Reports</h1>
        <p className="text-sm text-muted-foreground">{subtitleOf(tabs)}</p>
      </div>
      <div className="flex gap-2 border-b" role="tablist">
        {tabs.map((t) => (
          <button
            key={t}
            type="button"
            role="tab"
            aria-selected={tab === t}
            className={cn('-mb-px border-b-2 px-4 py-2 text-sm', tab === t ? 'border-blue-600 font-medium text-blue-600' : 'border-transparent text-muted-foreground')}
            onClick={() => setTab(t)}
          >
            {tabLabels[t]}
          </button>
        ))}
      </div>
      {tab === 'overview' && (
        <TeamOverview
          projects={projects ?? []}
          loading={projects === null}
          range={range}
          period={period}
          onAll={() => setPeriod('all')}
          toolbar={
            <>
              {periodPicker}
              {currencyPicker}
            </>
          }
          usd={usd}
          businessRate={usdRate(rates, business)}
          busy={capturing === 'report-overview'}
          onPdf={() => capture('report-overview', 'team-overview')}
        />
      )}
      {tab === 'aging' && (
        <ArAging range={range} toolbar={<>{periodPicker}{currencyPicker}</>} money={biz} busy={capturing === 'report-ar-aging'} onPdf={() => capture('report-ar-aging', 'ar-aging')} />
      )}
      {tab === 'tax' && (
        <TaxSummary
          toolbar={
            <>
              <ButtonGroup label="Tax period" options={taxPeriods} value={taxPeriod} onChange={setTaxPeriod} />
              {currencyPicker}
            </>
          }
          money={biz}
          busy={capturing === 'report-tax-summary'}
          onPdf={() => capture('report-tax-summary', 'tax-summary')}
        />
      )}
    </div>
  )
}

// ---------------------------------------------------------------------------------- team overview

function TeamOverview({
  projects,
  loading,
  range,
  period,
  onAll,
  toolbar,
  usd,
  businessRate,
  busy,
  onPdf,
}: {
  projects: OverviewProject[]
  loading: boolean
  range: { startDate?: string; endDate?: string }
  period: ReportPeriod
  onAll: () => void
  toolbar: React.ReactNode
  usd: (n: number) => string
  businessRate: number
  busy: boolean
  onPdf: () => void
}) {
  const [picked, setPicked] = React.useState<string[]>([])
  const [open, setOpen] = React.useState(false)
  const counted = picked.length === 0 ? projects : projects.filter((p) => picked.includes(p.id))
  const rows = counted.map((p) => overviewRow(p, businessRate))
  const totals = overviewTotals(rows)
  const chip = rangeChip(range)
  const planText = (n: number) => (n === 0 ? '—' : usd(n))
  const salesShare = totals.salesPlan > 0 ? (totals.sales / totals.salesPlan) * 100 : null
  const profitShare = totals.profitPlan > 0 ? (totals.profit / totals.profitPlan) * 100 : null
  const plan = (value: number, auto: boolean) =>
    auto ? (
      <span className="italic text-gray-400" title="Auto-calculated monthly average">
        ~{usd(value)}
      </span>
    ) : (
      usd(value)
    )
  const sign = (n: number) => (n >= 0 ? '+' : '')

  return (
    <div id="report-overview" className="space-y-4">
      <div className="flex flex-wrap items-center gap-2">
        {toolbar}
        {chip && (
          <span className="inline-flex items-center gap-1 rounded-full bg-blue-100 px-3 py-1 text-xs text-blue-700" data-testid="range-chip">
            {chip}
            {period !== 'custom' && (
              <button type="button" aria-label="Clear period" className="ml-1" onClick={onAll}>
                ×
              </button>
            )}
          </span>
        )}
        <div className="relative">
          <button type="button" className={selectClasses} onClick={() => setOpen((o) => !o)}>
            {picked.length === 0 ? 'All Projects' : `${picked.length} ${picked.length === 1 ? 'project' : 'projects'} selected`}
          </button>
          {open && (
            <div className="absolute z-10 mt-1 w-64 rounded-md border bg-card p-2 shadow">
              <div className="mb-1 flex items-center justify-between text-xs font-medium">
                Filter by project
                <button type="button" className="text-blue-600" onClick={() => setPicked([])}>
                  Clear
                </button>
              </div>
              {projects.map((p) => (
                <label key={p.id} className="flex items-center gap-2 py-0.5 text-sm">
                  <input
                    type="checkbox"
                    checked={picked.includes(p.id)}
                    onChange={(e) => setPicked((list) => (e.target.checked ? [...list, p.id] : list.filter((x) => x !== p.id)))}
                  />
                  {p.name}
                </label>
              ))}
            </div>
          )}
        </div>
      </div>
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
        <ReportCard label="Monthly Sales Plan" value={planText(totals.salesPlan)} />
        <ReportCard label="Monthly Profit Plan" value={planText(totals.profitPlan)} />
        <ReportCard
          label="Total Real Sales"
          value={usd(totals.sales)}
          sub={salesShare !== null && <span className={salesShare >= 100 ? 'text-green-600' : 'text-orange-600'}>{salesShare.toFixed(1)}% of plan</span>}
        />
        <ReportCard
          label="Total Real Profit"
          value={<span className={totals.profit >= 0 ? 'text-green-600' : 'text-red-600'}>{sign(totals.profit) + usd(totals.profit)}</span>}
          sub={profitShare !== null && <span className={profitShare >= 100 ? 'text-green-600' : 'text-orange-600'}>{profitShare.toFixed(1)}% of plan</span>}
        />
      </div>
      {(totals.salesPlan > 0 || totals.profitPlan > 0) && (
        <div className="grid gap-2 sm:grid-cols-2">
          {[
            ['Sales Difference', totals.sales - totals.salesPlan],
            ['Profit Difference', totals.profit - totals.profitPlan],
          ].map(([label, diff]) => (
            <div key={label as string} className={cn('rounded-md px-4 py-2 text-sm', (diff as number) >= 0 ? 'bg-green-50 text-green-700' : 'bg-red-50 text-red-700')}>
              {label}: {sign(diff as number) + usd(diff as number)}
            </div>
          ))}
        </div>
      )}
      <Section
        title="Per Store / Project Breakdown"
        right={
          <div className="flex gap-2">
            <PdfButton busy={busy} onClick={onPdf} />
            <button
              type="button"
              className="pdf-hide inline-flex items-center gap-1 rounded-md border px-3 py-1 text-sm"
              onClick={() => downloadObjectsCsv(overviewCsvRows(rows, range), `team-overview-${utcToday()}.csv`)}
            >
              <Download className="size-4" />
              Export CSV
            </button>
          </div>
        }
      >
        {loading && projects.length === 0 ? (
          <Placeholders count={4} />
        ) : rows.length === 0 ? (
          <p className="py-6 text-center text-sm text-muted-foreground">No projects match the current filters.</p>
        ) : (
          <div className="overflow-x-auto">
            <table className="w-full text-sm" aria-label="Per Store / Project Breakdown">
              <thead>
                <tr className="border-b text-left text-xs text-muted-foreground">
                  {['Acc Code', 'Store / Project', 'Marketplace', 'Status', 'Monthly Sales Plan', 'Monthly Profit Plan', 'Total COGS', 'Total Revenue', 'Total Profit', 'ROI%', 'Rate of Plan'].map((h) => (
                    <th key={h} className="px-2 py-2">
                      {h}
                    </th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {rows.map((r) => (
                  <tr key={r.project.id} className="border-b">
                    <td className="px-2 py-2">{r.project.accountCode || '—'}</td>
                    <td className="px-2 py-2 font-medium">{r.project.name}</td>
                    <td className="px-2 py-2">{r.project.marketplace ? <Pill className="bg-indigo-100 text-indigo-700">{r.project.marketplace}</Pill> : '—'}</td>
                    <td className="px-2 py-2">
                      <Pill className={statusPill(String(r.project.status))}>{r.project.status}</Pill>
                    </td>
                    <td className="px-2 py-2">{plan(r.salesPlan, r.salesPlanAuto)}</td>
                    <td className="px-2 py-2">{plan(r.profitPlan, r.profitPlanAuto)}</td>
                    <td className="px-2 py-2 text-red-600">{usd(r.costs)}</td>
                    <td className="px-2 py-2 text-green-600">{usd(r.sales)}</td>
                    <td className={cn('px-2 py-2', r.profit >= 0 ? 'text-green-600' : 'text-red-600')}>
                      <span className="inline-flex items-center gap-0.5">
                        {r.profit >= 0 ? <ArrowUpRight className="size-3" /> : <ArrowDownRight className="size-3" />}
                        {sign(r.profit) + usd(r.profit)}
                      </span>
                    </td>
                    <td className={cn('px-2 py-2', r.roi === null ? '' : r.roi >= 0 ? 'text-blue-600' : 'text-red-600')}>{r.roi === null ? '—' : r.roi.toFixed(1) + '%'}</td>
                    <td className="px-2 py-2">
                      {r.salesRate === null ? (
                        '—'
                      ) : (
                        <span className="flex items-center gap-2">
                          <span className="h-1.5 w-16 rounded bg-muted">
                            <span className={cn('block h-1.5 rounded', rateBarClass(r.salesRate))} style={{ width: `${Math.min(r.salesRate, 100)}%` }} />
                          </span>
                          {r.salesRate.toFixed(1)}%
                        </span>
                      )}
                    </td>
                  </tr>
                ))}
              </tbody>
              <tfoot>
                <tr className="font-semibold">
                  <td className="px-2 py-2" colSpan={4}>
                    TOTAL
                  </td>
                  <td className="px-2 py-2">{planText(totals.salesPlan)}</td>
                  <td className="px-2 py-2">{planText(totals.profitPlan)}</td>
                  <td className="px-2 py-2 text-red-600">{usd(totals.costs)}</td>
                  <td className="px-2 py-2 text-green-600">{usd(totals.sales)}</td>
                  <td className="px-2 py-2">{sign(totals.profit) + usd(totals.profit)}</td>
                  <td className="px-2 py-2">{totals.roi === null ? '—' : totals.roi.toFixed(1) + '%'}</td>
                  <td className="px-2 py-2">{totals.salesRate === null ? '—' : totals.salesRate.toFixed(1) + '%'}</td>
                </tr>
              </tfoot>
            </table>
          </div>
        )}
      </Section>
    </div>
  )
}

// ------------------------------------------------------------------------------------------ aging

function ArAging({ range, toolbar, money, busy, onPdf }: { range: { startDate?: string; endDate?: string }; toolbar: React.ReactNode; money: (n: number) => string; busy: boolean; onPdf: () => void }) {
  const data = useAppSelector((s) => s.admin.reports.arAgingData)
  const loading = useAppSelector((s) => s.admin.reports.arAgingLoading)
  const rows = agingInRange(data?.rows ?? [], range)
  const sums = bucketSums(rows)
  const total = rows.reduce((s, r) => s + (Number(r.outstanding) || 0), 0)
  const ranged = Boolean(range.startDate || range.endDate)
  return (
    <div id="report-ar-aging" className="space-y-4">
      <div className="flex flex-wrap items-center gap-2">
        {toolbar}
        {data && <PdfButton busy={busy} onClick={onPdf} />}
      </div>
      {loading ? (
        <Placeholders count={5} />
      ) : !data ? (
        <p className="py-6 text-center text-sm text-muted-foreground">Failed to load AR aging data.</p>
      ) : (
        <>
          <div className="grid gap-3 sm:grid-cols-3 lg:grid-cols-5">
            {sums.map((b, i) => (
              <div key={b.bucket} className={cn('rounded-lg bg-gradient-to-br p-4', bucketCards[i])} role="group" aria-label={b.bucket}>
                <p className="text-xs font-medium">{b.bucket}</p>
                <p className="mt-1 text-lg font-semibold">{money(b.amount)}</p>
                <p className="text-xs">{entries(b.count)}</p>
              </div>
            ))}
          </div>
          {sums.some((b) => b.amount > 0) && (
            <Section title="Outstanding by Aging Bucket">
              <ResponsiveContainer width="100%" height={220}>
                <BarChart data={sums}>
                  <CartesianGrid strokeDasharray="3 3" />
                  <XAxis dataKey="bucket" tick={{ fontSize: 11 }} />
                  <YAxis tick={{ fontSize: 11 }} width={80} tickFormatter={(v: number) => money(v)} />
                  <Tooltip formatter={(v) => money(Number(v))} />
                  <Bar dataKey="amount" barSize={36} isAnimationActive={false}>
                    {sums.map((b, i) => (
                      <Cell key={b.bucket} fill={agingColours[i]} />
                    ))}
                  </Bar>
                </BarChart>
              </ResponsiveContainer>
            </Section>
          )}
          <ReportCard label="Total Outstanding" value={money(total)} />
          <Section title="Outstanding Entries">
            {rows.length === 0 ? (
              <p className="py-6 text-center text-sm text-muted-foreground">{`No outstanding entries${ranged ? ' for the selected period' : ''}.`}</p>
            ) : (
              <div className="overflow-x-auto">
                <table className="w-full text-sm" aria-label="Outstanding entries">
                  <thead>
                    <tr className="border-b text-left text-xs text-muted-foreground">
                      {['Project', 'Title', 'Income Date', 'Days Old', 'Bucket', 'Amount', 'Received', 'Outstanding'].map((h) => (
                        <th key={h} className="px-2 py-2">
                          {h}
                        </th>
                      ))}
                    </tr>
                  </thead>
                  <tbody>
                    {rows.map((r) => {
                      const bucket = agingBuckets.indexOf(r.bucket as (typeof agingBuckets)[number])
                      const days = r.daysOld ?? 0
                      return (
                        <tr key={r.id} className="border-b">
                          <td className="px-2 py-2">{r.projectName || '—'}</td>
                          <td className="px-2 py-2">{r.title}</td>
                          <td className="px-2 py-2">{r.incomeDate ? new Date(r.incomeDate.slice(0, 10) + 'T00:00:00').toLocaleDateString() : '—'}</td>
                          <td className={cn('px-2 py-2', days > 0 ? 'text-red-600' : 'text-green-600')}>{days > 0 ? `${days}d` : 'Today'}</td>
                          <td className="px-2 py-2">
                            <span className="rounded-full px-2 py-0.5 text-xs text-white" style={{ background: agingColours[Math.max(bucket, 0)] }}>
                              {r.bucket}
                            </span>
                          </td>
                          <td className="px-2 py-2">{money(r.amount)}</td>
                          <td className="px-2 py-2">{money(r.receivedAmount)}</td>
                          <td className="px-2 py-2 font-medium">{money(r.outstanding)}</td>
                        </tr>
                      )
                    })}
                  </tbody>
                </table>
              </div>
            )}
          </Section>
        </>
      )}
    </div>
  )
}

// ------------------------------------------------------------------------------------ tax summary

function TaxSummary({ toolbar, money, busy, onPdf }: { toolbar: React.ReactNode; money: (n: number) => string; busy: boolean; onPdf: () => void }) {
  const data = useAppSelector((s) => s.admin.reports.taxSummaryData)
  const loading = useAppSelector((s) => s.admin.reports.taxSummaryLoading)
  const names = data?.byTaxName ?? []
  const months = data?.byMonth ?? []
  const allTax = names.reduce((s, n) => s + n.total, 0)
  return (
    <div id="report-tax-summary" className="space-y-4">
      <div className="flex flex-wrap items-center gap-2">
        {toolbar}
        {data && <PdfButton busy={busy} onClick={onPdf} />}
      </div>
      {loading ? (
        <Placeholders count={3} />
      ) : !data ? (
        <p className="py-6 text-center text-sm text-muted-foreground">Failed to load tax summary data.</p>
      ) : (
        <>
          <div className="grid gap-4 sm:grid-cols-3">
            <ReportCard label="Total Tax Collected" value={money(data.totalTaxCollected ?? 0)} />
            <ReportCard label="Taxable Revenue" value={money(data.taxableRevenue ?? 0)} />
            <ReportCard label="Effective Tax Rate" value={`${(data.effectiveRate ?? 0).toFixed(2)}%`} />
          </div>
          {names.length > 1 && (
            <Section title="Tax Collected by Type">
              <ResponsiveContainer width="100%" height={240}>
                <PieChart>
                  <Pie
                    data={names}
                    dataKey="total"
                    nameKey="name"
                    outerRadius={80}
                    isAnimationActive={false}
                    label={(e: { name?: string; value?: number }) => `${e.name} ${allTax > 0 ? Math.round(((e.value ?? 0) / allTax) * 100) : 0}%`}
                  >
                    {names.map((n, i) => (
                      <Cell key={n.name} fill={pieColours[i % pieColours.length]} />
                    ))}
                  </Pie>
                  <Tooltip formatter={(v) => money(Number(v))} />
                </PieChart>
              </ResponsiveContainer>
            </Section>
          )}
          {names.length > 0 && (
            <Section title="By Tax Type">
              <table className="w-full text-sm" aria-label="By Tax Type">
                <thead>
                  <tr className="border-b text-left text-xs text-muted-foreground">
                    <th className="px-2 py-2">Tax Name</th>
                    <th className="px-2 py-2">Times Applied</th>
                    <th className="px-2 py-2">Total Collected</th>
                  </tr>
                </thead>
                <tbody>
                  {names.map((n) => (
                    <tr key={n.name} className="border-b">
                      <td className="px-2 py-2">{n.name}</td>
                      <td className="px-2 py-2">{n.count}</td>
                      <td className="px-2 py-2">{money(n.total)}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </Section>
          )}
          {months.length > 0 && (
            <Section title="Monthly Tax Collected">
              <ResponsiveContainer width="100%" height={220}>
                <BarChart data={months}>
                  <CartesianGrid strokeDasharray="3 3" />
                  <XAxis dataKey="month" tick={{ fontSize: 11 }} />
                  <YAxis tick={{ fontSize: 11 }} width={80} tickFormatter={(v: number) => money(v)} />
                  <Tooltip formatter={(v) => money(Number(v))} />
                  <Bar dataKey="total" name="Tax Collected" fill="#6366f1" barSize={28} isAnimationActive={false} />
                </BarChart>
              </ResponsiveContainer>
            </Section>
          )}
          {names.length === 0 && months.length === 0 && <p className="py-6 text-center text-sm text-muted-foreground">No tax data for this period.</p>}
        </>
      )}
    </div>
  )
}
