// "Finance & Projects Dashboard": budgets, project revenue and profit, earnings after salaries, client
// invoices, pending expenses, supplier bills and the salary trend, each card for the codes that open it.
import * as React from 'react'
import { Link } from 'react-router'
import { Loader2 } from 'lucide-react'
import { Bar, BarChart, CartesianGrid, Cell, Legend, Pie, PieChart, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts'
import { useAuth } from '@core/auth/useAuth'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { currencySymbols } from '@core/currency/currencyRules'
import { hasPermissionCode } from '@core/routing/access'
import { useAppDispatch, useAppSelector } from '@core/store'
import { monthNames, recentYears } from '@ui/constants'
import { periodOptions, periodRange, type PeriodMode } from '@ui/period'
import { PeriodFilter } from '@ui/period-filter'
import { cn } from '@ui/utils'
import { fetchBudgets, selectBudgetAggregate } from '@features/finance/expenses/budgetsSlice'
import { readInvoiceSummary, type InvoiceSummary } from '../projectReads'
import { Section, selectClasses } from '@features/finance/reports/reportParts'
import { invoiceTotal, showPlain, showUsd } from '@features/finance/finance-reports/financeReportRules'
import { fetchSalaryTrend, fetchStats, selectFinanceDashboard } from './financeDashboardSlice'

const statusColours = ['#22c55e', '#6366f1', '#f59e0b', '#94a3b8', '#ef4444']

function Card({ label, value, sub, className }: { label: string; value: React.ReactNode; sub?: React.ReactNode; className?: string }) {
  return (
    <div className="rounded-lg border border-border bg-card p-4" role="group" aria-label={label}>
      <p className="text-sm text-muted-foreground">{label}</p>
      <p className={cn('mt-2 text-xl font-semibold', className)} data-testid="card-value">
        {value}
      </p>
      {sub && <p className="mt-1 text-xs text-muted-foreground">{sub}</p>}
    </div>
  )
}

function LinkButton({ to, children }: { to: string; children: React.ReactNode }) {
  return (
    <Link to={to} className="inline-flex rounded-md border px-3 py-1 text-sm hover:bg-muted">
      {children}
    </Link>
  )
}

export default function FinanceDashboardPage() {
  const { user } = useAuth()
  const dispatch = useAppDispatch()
  const { currency: business, rates } = useCurrency()
  const has = React.useCallback((code: string) => hasPermissionCode(user, code as never), [user])
  const { stats, loading, error, salaryTrend, salaryTrendLoading } = useAppSelector(selectFinanceDashboard)
  const budgets = useAppSelector(selectBudgetAggregate)
  const [period, setPeriod] = React.useState<PeriodMode>('monthly')
  const [customStart, setCustomStart] = React.useState('')
  const [customEnd, setCustomEnd] = React.useState('')
  const [display, setDisplay] = React.useState(business)
  const [year, setYear] = React.useState<number | null>(null)
  const [summary, setSummary] = React.useState<InvoiceSummary | null>(null)
  const mayInvoice = has('client_invoice')
  React.useEffect(() => setDisplay(business), [business])

  const range = React.useMemo(() => periodRange(period, customStart, customEnd), [period, customStart, customEnd])
  React.useEffect(() => {
    void dispatch(fetchStats(range))
  }, [dispatch, range])
  React.useEffect(() => {
    void dispatch(fetchBudgets())
  }, [dispatch])
  React.useEffect(() => {
    if (!mayInvoice) return
    let live = true
    readInvoiceSummary().then(
      (s) => live && setSummary(s),
      () => {},
    )
    return () => {
      live = false
    }
  }, [mayInvoice])
  React.useEffect(() => {
    void dispatch(fetchSalaryTrend({ year }))
  }, [dispatch, year])

  const usd = (n: number | null | undefined) => showUsd(Number(n) || 0, display, rates)
  const option = periodOptions.find((o) => o.value === period)
  const label = option?.label ?? ''

  const header = (
    <div className="flex flex-wrap items-start justify-between gap-3">
      <div>
        <h1 className="text-2xl font-semibold">Finance &amp; Projects Dashboard</h1>
        <p className="text-sm text-muted-foreground">Overview of budgets, projects, expenses and supplier bills</p>
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <PeriodFilter mode={period} onModeChange={setPeriod} customStart={customStart} onCustomStartChange={setCustomStart} customEnd={customEnd} onCustomEndChange={setCustomEnd} />
        <select aria-label="Display currency" className={selectClasses} value={display} onChange={(e) => setDisplay(e.target.value)}>
          {[business, ...Object.keys(currencySymbols).filter((c) => c !== business)].map((c) => (
            <option key={c} value={c}>
              {c} — {currencySymbols[c] ?? c}
            </option>
          ))}
        </select>
      </div>
    </div>
  )

  if (!stats || loading) {
    return (
      <div className="space-y-4 p-4 md:p-6">
        {header}
        {error && !loading ? (
          <div className="rounded-lg border p-6 text-center" role="alert">
            <p className="font-medium">Not available</p>
            <p className="text-sm text-muted-foreground">{error}</p>
          </div>
        ) : (
          <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4" aria-label="Loading">
            {Array.from({ length: 4 }, (_, i) => (
              <div key={i} className="h-24 animate-pulse rounded-lg bg-muted" />
            ))}
          </div>
        )}
      </div>
    )
  }

  const invoiceSum = (key: 'paid' | 'pending') => {
    if (!summary) return showPlain(0, display)
    const values: Record<string, number> = {}
    for (const [code, v] of Object.entries(summary.byCurrency)) values[code] = Number(v?.[key]) || 0
    return showPlain(invoiceTotal(values, business, display, rates), display)
  }
  // The list's totals hold the completed milestones already for a holder of "manage_milestones".
  const profit = stats.projects.totalProfit
  const net = stats.netAvailable
  const trend = salaryTrend?.data ?? []
  const bars = trend.map((d) => ({
    label: monthNames[d.month - 1]?.slice(0, 3) + (year === null ? ` ${d.year}` : ''),
    totalPaid: d.totalPaid,
  }))
  const statusTotal = stats.projectStatusBreakdown.reduce((s, x) => s + x.count, 0)

  return (
    <div className="space-y-6 p-4 md:p-6">
      {header}
      <div className="grid gap-4" style={{ gridTemplateColumns: 'repeat(auto-fill, minmax(220px, 1fr))' }}>
        <Card label="Budget Remaining" value={usd(budgets.totalRemainingUSD)} sub={`${usd(budgets.totalSpentAllUSD)} spent of ${usd(budgets.totalBudgetUSD)}`} />
        <Card label="Active Projects" value={stats.projects.active} sub={`${stats.projects.total} total • ${usd(profit)} profit`} />
        <Card label={`Revenue (${label})`} value={usd(stats.revenue.thisMonth)} sub="From project income" />
        <Card
          label={`Net P&L (${label})`}
          value={usd(Math.abs(stats.revenue.netPL))}
          sub={<span className={stats.revenue.netPL >= 0 ? 'text-green-600' : 'text-red-600'}>{stats.revenue.netPL >= 0 ? 'Profit' : 'Loss'}</span>}
        />
        {has('manage_projects') && <Card label="Company Earning" value={usd(stats.totalCompanyEarnings ?? 0)} sub="Service charge on all projects" />}
        {has('manage_payroll') && net && (
          <Card
            label="Earnings (After Salaries)"
            value={usd(net.remaining)}
            className={net.remaining >= 0 ? 'text-green-600' : 'text-red-600'}
            sub={`${usd(net.salariesPaid)} salaries deducted from ${usd(net.total)}`}
          />
        )}
        {has('manage_transport') && stats.transport?.included && (
          <Card label="Transportation Deductions" value={usd(stats.transport.totalDeductionsUSD)} sub="Total across all employees" />
        )}
        {mayInvoice && (
          <>
            <Card label="Client Invoice Paid" value={invoiceSum('paid')} sub="Total paid client invoices" />
            <Card label="Client Invoice Pending" value={invoiceSum('pending')} sub="Unpaid client invoices" />
          </>
        )}
      </div>

      {salaryTrend?.included !== false && (
        <Section
          title={
            <span>
              Salary Trend <span className="text-xs font-normal text-muted-foreground">Total salaries paid per month</span>
            </span>
          }
          right={
            <select aria-label="Salary year" className={selectClasses} value={year ?? ''} onChange={(e) => setYear(e.target.value ? Number(e.target.value) : null)}>
              <option value="">All Time</option>
              {recentYears.map((y) => (
                <option key={y} value={y}>
                  {y}
                </option>
              ))}
            </select>
          }
        >
          {salaryTrendLoading ? (
            <Loader2 className="mx-auto size-6 animate-spin" aria-label="Loading salaries" />
          ) : bars.length === 0 ? (
            <p className="py-6 text-center text-sm text-muted-foreground">{year === null ? 'No payroll runs yet.' : `No payroll runs for ${year}.`}</p>
          ) : (
            <ResponsiveContainer width="100%" height={240}>
              <BarChart data={bars}>
                <CartesianGrid strokeDasharray="3 3" />
                <XAxis dataKey="label" tick={{ fontSize: 11 }} angle={bars.length > 8 ? -35 : 0} textAnchor={bars.length > 8 ? 'end' : 'middle'} />
                <YAxis tick={{ fontSize: 11 }} width={80} tickFormatter={(v: number) => usd(v)} />
                <Tooltip formatter={(v) => usd(Number(v))} />
                <Bar dataKey="totalPaid" name="Salaries Paid" fill="#8b5cf6" barSize={year === null ? 14 : 28} isAnimationActive={false} />
              </BarChart>
            </ResponsiveContainer>
          )}
        </Section>
      )}

      <div className="grid gap-4 lg:grid-cols-3">
        <Section title="Pending Expenses" right={<span className="rounded-full bg-amber-100 px-2 py-0.5 text-xs text-amber-700">{stats.expenses.pendingCount} waiting</span>}>
          <p className="text-xl font-semibold">{usd(stats.expenses.pendingTotal)}</p>
          <p className="text-xs text-muted-foreground">Awaiting approval</p>
          <p className="mb-3 text-xs text-muted-foreground">
            Approved expenses {option?.sub ?? ''}: {usd(stats.expenses.monthTotal)}
          </p>
          <LinkButton to="/admin/expenses">Review Expenses</LinkButton>
        </Section>
        {has('manage_supplier_bills') && stats.supplierBills && (
          <Section
            title="Supplier Bills (AP)"
            right={stats.supplierBills.overdue > 0 && <span className="rounded-full bg-red-100 px-2 py-0.5 text-xs text-red-700">{stats.supplierBills.overdue} overdue</span>}
          >
            <p className="text-xl font-semibold">{stats.supplierBills.pending + stats.supplierBills.overdue}</p>
            <p className="mb-3 text-xs text-muted-foreground">
              {stats.supplierBills.pending} pending · {stats.supplierBills.overdue} overdue
            </p>
            <LinkButton to="/admin/supplier-bills">View Bills</LinkButton>
          </Section>
        )}
        <Section title="Project Status">
          {stats.projectStatusBreakdown.length === 0 ? (
            <p className="text-sm text-muted-foreground">No projects yet</p>
          ) : (
            <ul className="mb-3 space-y-1 text-sm">
              {stats.projectStatusBreakdown.map((s) => (
                <li key={s.status} className="flex justify-between">
                  <span>{s.status}</span>
                  <span className="font-medium">{s.count}</span>
                </li>
              ))}
            </ul>
          )}
          <LinkButton to="/admin/projects">All Projects</LinkButton>
        </Section>
      </div>

      <div className="grid gap-4 lg:grid-cols-2">
        <Section title="Top Projects by Profit" right={<Link to="/admin/projects" className="text-sm text-blue-600">View All</Link>}>
          {stats.topProjects.length === 0 ? (
            <p className="text-sm text-muted-foreground">No projects with income yet</p>
          ) : (
            <ul className="divide-y text-sm">
              {stats.topProjects.map((p) => (
                <li key={p.id} className="flex items-center justify-between py-2">
                  <div>
                    <Link to={`/admin/projects/${p.id}`} className="font-medium text-blue-600 hover:underline">
                      {p.name}
                    </Link>
                    <p className="text-xs text-muted-foreground">
                      {usd(p.income)} income · {usd(p.expense)} expense
                    </p>
                  </div>
                  <span className={p.profit >= 0 ? 'text-green-600' : 'text-red-600'}>{(p.profit >= 0 ? '+' : '') + usd(p.profit)}</span>
                </li>
              ))}
            </ul>
          )}
        </Section>
        <Section title="Pending Expense Approvals" right={<Link to="/admin/expenses" className="text-sm text-blue-600">View All</Link>}>
          {stats.expenses.pendingList.length === 0 ? (
            <p className="text-sm text-muted-foreground">No pending expenses</p>
          ) : (
            <ul className="divide-y text-sm">
              {stats.expenses.pendingList.map((e) => (
                <li key={e.id} className="flex items-center justify-between py-2">
                  <div>
                    <p className="font-medium">{e.title}</p>
                    <p className="text-xs text-muted-foreground">
                      {e.category || 'Uncategorised'} · {e.expenseDate}
                    </p>
                  </div>
                  <span>{usd(e.amount)}</span>
                </li>
              ))}
            </ul>
          )}
        </Section>
      </div>

      {(stats.topProjects.length > 0 || stats.projectStatusBreakdown.length > 0) && (
        <div className="grid gap-4 lg:grid-cols-2">
          <Section title="Income vs Expense — Top Projects">
            <ResponsiveContainer width="100%" height={220}>
              <BarChart data={stats.topProjects.slice(0, 6).map((p) => ({ ...p, short: p.name.length > 10 ? p.name.slice(0, 10) + '…' : p.name }))} barGap={4}>
                <CartesianGrid strokeDasharray="3 3" />
                <XAxis dataKey="short" tick={{ fontSize: 11 }} />
                <YAxis tick={{ fontSize: 11 }} width={80} tickFormatter={(v: number) => usd(v)} />
                <Tooltip formatter={(v) => usd(Number(v))} />
                <Legend />
                <Bar dataKey="income" name="Income" fill="#22c55e" barSize={18} isAnimationActive={false} />
                <Bar dataKey="expense" name="Expense" fill="#ef4444" barSize={18} isAnimationActive={false} />
              </BarChart>
            </ResponsiveContainer>
          </Section>
          <Section title="Project Status Distribution">
            <ResponsiveContainer width="100%" height={220}>
              <PieChart>
                <Pie
                  data={stats.projectStatusBreakdown}
                  dataKey="count"
                  nameKey="status"
                  outerRadius={80}
                  isAnimationActive={false}
                  label={(e: { name?: string; value?: number }) => `${e.name} ${statusTotal > 0 ? Math.round(((e.value ?? 0) / statusTotal) * 100) : 0}%`}
                >
                  {stats.projectStatusBreakdown.map((s, i) => (
                    <Cell key={s.status} fill={statusColours[i % statusColours.length]} />
                  ))}
                </Pie>
                <Tooltip formatter={(v) => `${v} projects`} />
              </PieChart>
            </ResponsiveContainer>
          </Section>
        </div>
      )}

      <Section title="Quick Links">
        <div className="flex flex-wrap gap-2">
          <LinkButton to="/admin/projects">Projects</LinkButton>
          <LinkButton to="/admin/budgets">Budgets</LinkButton>
          <LinkButton to="/admin/expenses">Expenses</LinkButton>
          <LinkButton to="/admin/expense-categories">Categories</LinkButton>
          {has('manage_supplier_bills') && <LinkButton to="/admin/supplier-bills">Supplier Bills</LinkButton>}
          {has('manage_suppliers') && <LinkButton to="/admin/suppliers">Suppliers</LinkButton>}
        </div>
      </Section>
    </div>
  )
}
