// "/admin/projects/:id": one project's profit and loss over a chosen period in a chosen display currency,
// and its tabs. Every figure is computed here from the stored entries of the P&L answer (projectPl.ts).
import * as React from 'react'
import { useNavigate, useParams, useSearchParams } from 'react-router'
import { ArrowLeftIcon, FileDownIcon, Loader2 } from 'lucide-react'
import { Bar, BarChart, CartesianGrid, Legend, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts'
import { useAuth } from '@core/auth/useAuth'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { currencySymbols } from '@core/currency/currencyRules'
import { fetchCustomers, selectCustomers } from '@core/customers/customersSlice'
import { hasPermissionCode } from '@core/routing/access'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import { exportElementAsPdf } from '@ui/export/exportPdf'
import { localDateText } from '@ui/period'
import { Tabs, TabsContent, TabsList, TabsTrigger } from '@ui/tabs'
import { selectGoogleSheets } from '@ui/googleSheetsSlice'
import { SheetConnectionControl } from '@ui/sheet-connection'
import { cn } from '@ui/utils'
import { fetchExpenseCategoriesForProjects, selectProjectExpenseCategories } from './projectRequests'
import { getProjectCategory } from './projectCategories'
import { projectSheetConfig } from './projectSheetConnection'
import {
  categoriesCaption,
  chartCaption,
  chartGap,
  chartSeries,
  computePl,
  displayCurrency,
  entryPeriods,
  entryUsd,
  expensesByCategory,
  filterByPeriod,
  formatAxis,
  formatDisplay,
  type EntryPeriod,
} from './projectPl'
import { fetchPL, selectPLLoading, selectProjectPL, type Project } from './projectsSlice'
import { statusChipClasses } from './projectStatus'
import ExpensesTab from './expenses/ExpensesTab'
import MilestonesTab from './milestones/MilestonesTab'
import EntriesTab from './entries/EntriesTab'

import { KanbanBoard } from './kanban/KanbanBoard'
import { SalesTab } from './sales/SalesTab'

const tabNames = ['overview', 'sales', 'expenses', 'milestones', 'kanban'] as const

const capitalised = (s: string) => s.charAt(0).toUpperCase() + s.slice(1)
const signed = (value: number, text: (v: number) => string) => (value >= 0 ? '+' + text(value) : text(Math.abs(value)))

function clientName(project: Project): string {
  return project.projectClient?.name || project.customer?.name || 'No client'
}

function Card({
  title,
  value,
  tone,
  children,
}: {
  title: string
  value: string
  tone?: string
  children?: React.ReactNode
}) {
  return (
    <section aria-label={title} className="rounded-xl border border-border bg-card p-4 shadow-xs">
      <h3 className="text-xs font-medium text-muted-foreground">{title}</h3>
      <p className={cn('mt-1 text-2xl font-semibold tabular-nums', tone)} data-testid="card-value">
        {value}
      </p>
      {children && <div className="mt-1 text-xs text-muted-foreground">{children}</div>}
    </section>
  )
}

const entryTabLabel = (table: string | undefined) =>
  table === 'ecommerce' ? 'Sales Entries' : table === 'call_center' ? 'Call Center Entries' : 'Entries'

export default function ProjectDetailPage() {
  const { id = '' } = useParams()
  const [search] = useSearchParams()
  const navigate = useNavigate()
  const dispatch = useAppDispatch()
  const { user } = useAuth()
  const { currency: businessCurrency, rates } = useCurrency()
  const pl = useAppSelector(selectProjectPL)
  const customers = useAppSelector(selectCustomers)
  const plLoading = useAppSelector(selectPLLoading)
  const expenseCategories = useAppSelector(selectProjectExpenseCategories)

  const [period, setPeriod] = React.useState<EntryPeriod>('all')
  const [customStart, setCustomStart] = React.useState('')
  const [customEnd, setCustomEnd] = React.useState('')
  const [display, setDisplay] = React.useState<string | null>(null)
  const [compact, setCompact] = React.useState(true)
  const [exporting, setExporting] = React.useState(false)
  const requestedTab = search.get('tab') ?? 'overview'
  const [tab, setTab] = React.useState<string>((tabNames as readonly string[]).includes(requestedTab) ? requestedTab : 'overview')

  React.useEffect(() => {
    void dispatch(fetchExpenseCategoriesForProjects())
    void dispatch(fetchCustomers({ page: 1, limit: 200 }))
  }, [dispatch])
  const reloadPl = React.useCallback(() => {
    if (id) void dispatch(fetchPL({ id, groupBy: 'monthly' }))
  }, [dispatch, id])
  React.useEffect(reloadPl, [reloadPl])
  // While the project has a sheet connection, the figures follow the sheet.
  const sheetConnections = useAppSelector(selectGoogleSheets).connections
  const connected = sheetConnections.some((c) => c.projectId === id)
  React.useEffect(() => {
    if (!connected) return
    const timer = setInterval(reloadPl, 60_000)
    return () => clearInterval(timer)
  }, [connected, reloadPl])
  const categoryKey = pl?.project.category
  const sheetConfig = React.useMemo(() => projectSheetConfig(id, categoryKey, reloadPl), [id, categoryKey, reloadPl])

  const can = React.useCallback((code: Parameters<typeof hasPermissionCode>[1]) => hasPermissionCode(user, code), [user])
  const money = React.useMemo(() => ({ rates, businessCurrency }), [rates, businessCurrency])
  const today = localDateText(new Date())
  const choice = React.useMemo(() => ({ period, customStart, customEnd }), [period, customStart, customEnd])
  const entries = React.useMemo(() => (pl ? filterByPeriod(pl, choice, today) : null), [pl, choice, today])
  const canSeeMilestones = can('manage_milestones')
  const figures = React.useMemo(
    () => (pl && entries ? computePl(pl, entries, money, canSeeMilestones) : null),
    [pl, entries, money, canSeeMilestones],
  )
  const series = React.useMemo(() => (entries ? chartSeries(entries, period, money) : []), [entries, period, money])
  const byCategory = React.useMemo(() => (entries ? expensesByCategory(entries.expenses, money) : []), [entries, money])

  if (!pl) {
    if (!plLoading) return null
    return (
      <div className="flex items-center justify-center gap-2 p-12 text-muted-foreground" role="status">
        <Loader2 className="size-5 animate-spin" aria-hidden="true" />
        Loading project...
      </div>
    )
  }
  if (!figures || !entries) return null

  const project = pl.project
  const category = getProjectCategory(project.category)
  const shown = displayCurrency(display ?? businessCurrency, rates)
  const show = (usd: number) => formatDisplay(usd, shown, compact)
  const chartValue = (usd: number) => usd * shown.rate
  const chartData = series.map((p) => ({
    key: p.key,
    Sales: chartValue(p.income),
    Expense: chartValue(p.expense),
    Profit: chartValue(p.profit),
  }))
  const tooltipMoney = (v: unknown) => formatDisplay(Number(v) / shown.rate, shown, compact)
  const planLine = (actual: number, planUsd: number, percent: number) =>
    planUsd > 0 && (
      <span className={actual >= planUsd ? 'text-green-600' : 'text-orange-600'}>
        {'Plan: ' + show(planUsd) + ' · ' + percent + '%'}
      </span>
    )
  const charge = Number(project.serviceCharge) || 0
  const closed = project.status === 'Completed' || project.status === 'Cancelled'
  const showMilestones = canSeeMilestones && project.isMilestone === true
  const entryTab = can('manage_project_sales') && category.incomeMode === 'recurring' && category.entryTable !== undefined
  const offered = ['overview', 'expenses', 'kanban', ...(entryTab ? ['sales'] : []), ...(showMilestones ? ['milestones'] : [])]
  const expensesUsd = entries.expenses.reduce((sum, e) => sum + entryUsd(e, money), 0)
  const exportPdf = () =>
    void exportElementAsPdf('report-project-pl', 'pl-' + project.name + '-' + new Date().toISOString().slice(0, 10), setExporting)

  return (
    <div className="flex flex-col gap-5 p-4 md:p-6">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div className="min-w-0">
          <Button variant="ghost" size="sm" onClick={() => navigate('/admin/projects')}>
            <ArrowLeftIcon aria-hidden="true" /> All Projects
          </Button>
          <h1 className="mt-1 text-2xl font-semibold">{project.name}</h1>
          <p className="text-sm text-muted-foreground">
            {[
              category.label,
              project.accountCode ? '#' + project.accountCode : null,
              project.marketplace || null,
              clientName(project),
            ]
              .filter(Boolean)
              .join(' · ')}
            {project.startDate ? ' · ' + project.startDate + ' → ' + (project.endDate || 'ongoing') : ''}
          </p>
        </div>
        <div className="flex flex-wrap items-center gap-2">
          <SheetConnectionControl config={sheetConfig} canManage={can('manage_google_sheet_connections')} />
          <Badge className={statusChipClasses(project.status)}>{project.status}</Badge>
        </div>
      </div>

      <div className="flex flex-wrap items-center gap-3">
        <div role="group" aria-label="Period" className="inline-flex rounded-lg border border-border p-0.5">
          {entryPeriods.map((p) => (
            <Button
              key={p}
              size="sm"
              variant={p === period ? 'default' : 'ghost'}
              aria-pressed={p === period}
              onClick={() => setPeriod(p)}
            >
              {capitalised(p)}
            </Button>
          ))}
        </div>
        {period === 'custom' && (
          <div className="flex items-center gap-2 text-sm">
            <input
              type="date"
              aria-label="From"
              className="h-8 rounded-md border border-input bg-input-background px-2"
              value={customStart}
              onChange={(e) => setCustomStart(e.target.value)}
            />
            to
            <input
              type="date"
              aria-label="To"
              className="h-8 rounded-md border border-input bg-input-background px-2"
              value={customEnd}
              onChange={(e) => setCustomEnd(e.target.value)}
            />
          </div>
        )}
        <div className="ml-auto flex items-center gap-3">
          <label className="flex items-center gap-2 text-sm">
            Display in
            <select
              className="h-8 rounded-md border border-input bg-input-background px-2"
              value={display ?? businessCurrency}
              onChange={(e) => setDisplay(e.target.value)}
            >
              {Object.keys(currencySymbols).map((code) => (
                <option key={code} value={code}>
                  {code}
                </option>
              ))}
            </select>
          </label>
          <Button
            size="sm"
            variant="outline"
            title={compact ? 'Show exact amounts' : 'Show compact amounts (e.g. $15.5k)'}
            aria-label={compact ? 'Show exact amounts' : 'Show compact amounts (e.g. $15.5k)'}
            onClick={() => setCompact((c) => !c)}
          >
            {compact ? '1.2k' : '1,234.00'}
          </Button>
        </div>
      </div>

      <div className="grid grid-cols-1 gap-3 sm:grid-cols-2 lg:grid-cols-4">
        <Card title="Total Revenue" value={show(figures.totalRevenue)}>
          {planLine(figures.totalRevenue, figures.revenuePlanUsd, figures.revenuePlanPercent)}
        </Card>
        <Card title="Received" value={show(figures.totalReceived)} tone="text-green-600">
          {figures.collectedPercent + '% collected'}
        </Card>
        {can('view_ar_aging') && (
          <Card
            title="Outstanding AR"
            value={show(figures.outstanding)}
            tone={figures.outstanding > 0 ? 'text-orange-600' : 'text-muted-foreground'}
          >
            {figures.pendingCount + ' pending entries'}
          </Card>
        )}
        <Card title="Total COGS" value={show(figures.totalCogs)} tone="text-red-600" />
        <Card
          title={'Net ' + (figures.netProfit >= 0 ? 'Profit' : 'Loss')}
          value={signed(figures.netProfit, show)}
          tone={figures.netProfit >= 0 ? 'text-blue-600' : 'text-red-600'}
        >
          {planLine(figures.netProfit, figures.profitPlanUsd, figures.profitPlanPercent)}
        </Card>
        <Card
          title="ROI %"
          value={figures.roi === null ? '—' : (figures.roi >= 0 ? '+' : '') + figures.roi.toFixed(1) + '%'}
          tone={figures.roi !== null && figures.roi < 0 ? 'text-red-600' : 'text-blue-600'}
        >
          Net profit / COGS
        </Card>
        {can('manage_projects') && charge > 0 && (
          <Card
            title="Company Earning"
            value={signed(figures.companyEarning, show)}
            tone={figures.companyEarning >= 0 ? 'text-purple-600' : 'text-red-600'}
          >
            {charge + '% of net profit'}
          </Card>
        )}
      </div>

      <Tabs value={offered.includes(tab) ? tab : 'overview'} onValueChange={setTab}>
        <TabsList>
          <TabsTrigger value="overview">Overview</TabsTrigger>
          {entryTab && (
            <TabsTrigger value="sales">{entryTabLabel(category.entryTable)}</TabsTrigger>
          )}
          <TabsTrigger value="expenses">Expenses</TabsTrigger>
          {showMilestones && <TabsTrigger value="milestones">Milestones</TabsTrigger>}
          <TabsTrigger value="kanban">Board</TabsTrigger>
        </TabsList>
        <TabsContent value="overview">
          <div className="mb-3 flex justify-end">
            <Button size="sm" variant="outline" onClick={exportPdf} disabled={exporting}>
              {exporting ? (
                <>
                  <Loader2 className="animate-spin" aria-hidden="true" /> Generating…
                </>
              ) : (
                <>
                  <FileDownIcon aria-hidden="true" /> PDF
                </>
              )}
            </Button>
          </div>
          <div id="report-project-pl" className="flex flex-col gap-4 bg-background">
            <section className="rounded-xl border border-border p-4">
              <h3 className="mb-2 text-sm font-semibold">Income vs Expenses</h3>
              {chartData.length === 0 ? (
                <p className="py-8 text-center text-sm text-muted-foreground">
                  No chart data yet — add income or expense entries.
                </p>
              ) : (
                <ResponsiveContainer width="100%" height={220}>
                  <BarChart data={chartData}>
                    <CartesianGrid strokeDasharray="3 3" stroke="#e5e7eb" />
                    <XAxis dataKey="key" tick={{ fontSize: 11 }} />
                    <YAxis tickFormatter={(v: number) => formatAxis(v, shown)} tick={{ fontSize: 11 }} width={56} />
                    <Tooltip formatter={tooltipMoney} />
                    <Legend />
                    <Bar dataKey="Sales" fill="#16a34a" radius={[3, 3, 0, 0]} isAnimationActive={false} />
                    <Bar dataKey="Expense" fill="#dc2626" radius={[3, 3, 0, 0]} isAnimationActive={false} />
                  </BarChart>
                </ResponsiveContainer>
              )}
            </section>
            {chartData.length > 0 && (
              <section className="rounded-xl border border-border p-4">
                <h3 className="mb-2 text-sm font-semibold">Profit / Loss by Period</h3>
                <ResponsiveContainer width="100%" height={160}>
                  <BarChart data={chartData}>
                    <CartesianGrid strokeDasharray="3 3" stroke="#e5e7eb" />
                    <XAxis dataKey="key" tick={{ fontSize: 11 }} />
                    <YAxis tickFormatter={(v: number) => formatAxis(v, shown)} tick={{ fontSize: 11 }} width={56} />
                    <Tooltip formatter={(v) => [tooltipMoney(v), 'Profit']} />
                    <Bar dataKey="Profit" fill="#6366f1" radius={[3, 3, 0, 0]} isAnimationActive={false} />
                  </BarChart>
                </ResponsiveContainer>
                <p className="mt-2 text-xs text-muted-foreground">{chartCaption(chartGap(figures), show)}</p>
              </section>
            )}
            {byCategory.length > 0 && (
              <section className="rounded-xl border border-border p-4" aria-label="Expenses by Category">
                <h3 className="mb-3 text-sm font-semibold">Expenses by Category</h3>
                <ul className="flex flex-col gap-2">
                  {byCategory.map((row) => (
                    <li key={row.name} className="text-sm">
                      <div className="flex justify-between">
                        <span>{row.name}</span>
                        <span className="tabular-nums">{show(row.usd)}</span>
                      </div>
                      <div className="mt-1 h-1.5 rounded-full bg-muted">
                        <div className="h-1.5 rounded-full bg-red-500" style={{ width: `${row.share}%` }} />
                      </div>
                    </li>
                  ))}
                </ul>
                {categoriesCaption(figures, show) && (
                  <p className="mt-3 text-xs text-muted-foreground">{categoriesCaption(figures, show)}</p>
                )}
              </section>
            )}
          </div>
        </TabsContent>
        {entryTab && category.entryTable !== 'ecommerce' && (
          <TabsContent value="sales">
            <EntriesTab
              project={project}
              category={category}
              entries={entries}
              closed={closed}
              canImport={can('access_bulk_operations')}
              businessCurrency={businessCurrency}
              rates={rates}
              reload={reloadPl}
            />
          </TabsContent>
        )}
        {entryTab && category.entryTable === 'ecommerce' && (
          <TabsContent value="sales">
            <SalesTab
              projectId={project.id}
              projectName={project.name}
              incomes={entries.incomes}
              allCount={pl.incomes.length}
              periodChosen={period !== 'all'}
              closed={closed}
              canImport={can('access_bulk_operations')}
              totalText={show(figures.salesIncome)}
              outstanding={figures.outstanding}
              outstandingText={show(figures.outstanding)}
              today={today}
              businessCurrency={businessCurrency}
              rates={rates ?? {}}
              customerNames={customers.map((c) => c.name).filter(Boolean)}
              reload={reloadPl}
            />
          </TabsContent>
        )}
        <TabsContent value="expenses">
          <ExpensesTab
            projectId={project.id}
            expenses={entries.expenses}
            allCount={pl.expenses.length}
            period={period}
            total={show(expensesUsd)}
            categories={expenseCategories}
            businessCurrency={businessCurrency}
            rates={rates}
            closed={closed}
            reload={reloadPl}
          />
        </TabsContent>
        {showMilestones && (
          <TabsContent value="milestones">
            <MilestonesTab projectId={project.id} businessCurrency={businessCurrency} rates={rates} closed={closed} />
          </TabsContent>
        )}
        <TabsContent value="kanban">{tab === 'kanban' && <KanbanBoard projectId={project.id} />}</TabsContent>
      </Tabs>
    </div>
  )
}
