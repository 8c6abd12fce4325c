// "/super-admin": the operator's landing page: business counts, combined revenue with its monthly course,
// and the businesses added last. Revenue figures are the super-admin's only; others see the tiles locked.
import * as React from 'react'
import { Link, Navigate, useNavigate } from 'react-router'
import { ArrowUpIcon, Building2Icon, DollarSignIcon, PlusIcon, StoreIcon } from 'lucide-react'
import { selectUser } from '@core/auth/authSlice'
import { clearBranch, selectActiveBranch } from '@core/branchSlice'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { currencySymbols } from '@core/currency/currencyRules'
import { hasPermissionCode } from '@core/routing/access'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { monthNames } from '@ui/constants'
import { barHeight, CHART_HEIGHT, dashboardAmount } from './businessRules'
import { LockedFigure, nativeSelect } from './platformControls'
import { fetchDashboardSummary, selectDashboardLoading, selectDashboardSummary } from './dashboardSlice'

function FigureCard({
  title,
  icon: Icon,
  value,
  change,
  lines,
  tone,
}: {
  title: string
  icon: typeof StoreIcon
  value: React.ReactNode
  change: React.ReactNode
  lines: [string, string]
  tone: string
}) {
  return (
    <section aria-label={title} className={`rounded-xl p-5 text-white shadow-sm ${tone}`}>
      <div className="flex items-start justify-between">
        <div className="rounded-lg bg-white/20 p-2">
          <Icon className="size-5" aria-hidden />
        </div>
        <span data-testid="figure-change" className="inline-flex items-center gap-1 rounded-full bg-white/20 px-2 py-0.5 text-xs font-medium">
          {change}
        </span>
      </div>
      <p className="mt-4 text-sm text-white/80">{title}</p>
      <div className="mt-1 text-3xl font-semibold">{value}</div>
      <p className="mt-2 text-xs text-white/80">{lines[0]}</p>
      <p className="text-xs text-white/60">{lines[1]}</p>
    </section>
  )
}

function RevenueChart({
  values,
  year,
  years,
  onYear,
  money,
}: {
  values: number[]
  year: number
  years: number[]
  onYear: (year: number) => void
  money: (value: unknown) => string
}) {
  const sum = values.reduce((total, v) => total + (Number(v) || 0), 0)
  const max = Math.max(1, ...values.map((v) => Number(v) || 0))
  return (
    <section aria-label="Monthly Revenue" className="rounded-xl border border-border bg-card p-5 text-card-foreground">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <div>
          <h2 className="font-semibold">Monthly Revenue</h2>
          <p className="text-sm text-muted-foreground">
            Total {year}: <span className="font-medium text-foreground">{money(sum)}</span>
          </p>
        </div>
        <label className="flex items-center gap-2 text-sm">
          <span className="sr-only">Year</span>
          <select aria-label="Year" className={nativeSelect} value={year} onChange={(e) => onYear(Number(e.target.value))}>
            {years.map((y) => (
              <option key={y} value={y}>
                {y}
              </option>
            ))}
          </select>
        </label>
      </div>
      {sum === 0 ? (
        <div className="flex flex-col items-center justify-center py-12 text-center" style={{ minHeight: CHART_HEIGHT }}>
          <span className="text-3xl" aria-hidden>
            📊
          </span>
          <p className="mt-2 font-medium">No {'Business Revenue'.toLowerCase()} data for {year}</p>
          <p className="text-sm text-muted-foreground">Data will appear here once transactions are recorded</p>
        </div>
      ) : (
        <div className="mt-6 flex items-end gap-1 sm:gap-2" style={{ height: CHART_HEIGHT + 24 }}>
          {values.map((value, i) => (
            <div key={monthNames[i]} className="group relative flex min-w-0 flex-1 flex-col items-center justify-end gap-1">
              {Number(value) > 0 && (
                <span className="pointer-events-none absolute -top-6 hidden whitespace-nowrap rounded bg-foreground px-1.5 py-0.5 text-xs text-background group-hover:block">
                  {money(value)}
                </span>
              )}
              <div
                data-testid="revenue-bar"
                title={Number(value) > 0 ? money(value) : undefined}
                className={`w-full rounded-t ${Number(value) > 0 ? 'bg-blue-500' : 'bg-muted'}`}
                style={{ height: barHeight(Number(value) || 0, max) }}
              />
              <span className="text-[10px] text-muted-foreground sm:text-xs">{monthNames[i].slice(0, 3)}</span>
            </div>
          ))}
        </div>
      )}
    </section>
  )
}

export default function OperatorDashboardPage() {
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const user = useAppSelector(selectUser)
  const activeBranch = useAppSelector(selectActiveBranch)
  const summary = useAppSelector(selectDashboardSummary)
  const loading = useAppSelector(selectDashboardLoading)
  const { rates } = useCurrency()
  const thisYear = new Date().getFullYear()
  const [year, setYear] = React.useState(thisYear)
  const [recentFilter, setRecentFilter] = React.useState<'all' | 'active'>('all')
  const [currency, setCurrency] = React.useState('USD')
  const superAdmin = user?.role === 'super-admin'
  // The list and its dialog are for holders of the list's code only.
  const managesBusinesses = hasPermissionCode(user, 'sa_manage_businesses')

  // Working as a business means the business's sign-in; a branch left behind under the platform user's
  // own sign-in is dropped, since the business portal sends that user straight back here.
  const platformSignIn = user?.role === 'super-admin' || user?.role === 'support-staff'
  const leftoverBranch = !!activeBranch && platformSignIn

  React.useEffect(() => {
    if (leftoverBranch) dispatch(clearBranch())
    else if (!activeBranch) void dispatch(fetchDashboardSummary(undefined))
  }, [dispatch, activeBranch, leftoverBranch])

  if (leftoverBranch) return null
  if (activeBranch) return <Navigate to="/admin" replace />
  if (loading && !summary) {
    return (
      <div aria-busy="true" className="space-y-6 p-6">
        <div className="h-10 w-72 animate-pulse rounded bg-muted" />
        <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
          <div className="h-40 animate-pulse rounded-xl bg-muted" />
          <div className="h-40 animate-pulse rounded-xl bg-muted" />
        </div>
        <div className="h-64 animate-pulse rounded-xl bg-muted" />
      </div>
    )
  }

  const money = (value: unknown) => dashboardAmount(value, currency, rates)
  const newThisMonth = Number(summary?.newThisMonth ?? 0)
  const recent = (summary?.recentBusinesses ?? []).filter((b) => recentFilter === 'all' || String(b.status).toLowerCase() === 'active')
  const chooseYear = (next: number) => {
    setYear(next)
    void dispatch(fetchDashboardSummary(next))
  }
  const revenueValue = money(summary?.businessRevenue)

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Welcome back, {(user?.name ?? '').trim().split(/\s+/)[0]}!</h1>
          <p className="mt-1 text-sm text-muted-foreground">Here's what's happening with your platform today</p>
        </div>
        {managesBusinesses && (
          <Button onClick={() => navigate('/super-admin/businesses')}>
            <PlusIcon className="size-4" aria-hidden /> Add Business
          </Button>
        )}
      </div>

      <div className="flex flex-wrap gap-3">
        <select aria-label="Status" className={nativeSelect} value={recentFilter} onChange={(e) => setRecentFilter(e.target.value as 'all' | 'active')}>
          <option value="all">All Status</option>
          <option value="active">Active Only</option>
        </select>
        <select aria-label="Currency" className={nativeSelect} value={currency} onChange={(e) => setCurrency(e.target.value)}>
          {Object.keys(currencySymbols).map((code) => (
            <option key={code} value={code}>
              {code}
            </option>
          ))}
        </select>
      </div>

      <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
        <FigureCard
          title="Total Businesses"
          icon={Building2Icon}
          tone="bg-gradient-to-br from-blue-500 to-indigo-600"
          value={Number(summary?.totalBusinesses ?? 0).toLocaleString('en-US')}
          change={
            newThisMonth > 0 ? (
              <>
                <ArrowUpIcon className="size-3" aria-label="up" />+{newThisMonth}
              </>
            ) : (
              '0'
            )
          }
          lines={[`+${newThisMonth} this month`, 'new this month']}
        />
        <FigureCard
          title="Total Revenue"
          icon={DollarSignIcon}
          tone="bg-gradient-to-br from-emerald-500 to-teal-600"
          value={superAdmin ? revenueValue : <LockedFigure hint="Super Admin only">{money(0)}</LockedFigure>}
          change="POS sales"
          lines={['all businesses combined', 'customer payments']}
        />
      </div>

      {superAdmin ? (
        <RevenueChart
          values={Array.from({ length: 12 }, (_, i) => Number(summary?.monthlyBusinessRevenue?.[i] ?? 0) || 0)}
          year={year}
          years={[thisYear, thisYear - 1, thisYear - 2]}
          onYear={chooseYear}
          money={money}
        />
      ) : (
        <section aria-label="Monthly Revenue" className="rounded-xl border border-border bg-card p-5 text-card-foreground">
          <h2 className="font-semibold">Monthly Revenue</h2>
          <LockedFigure hint="Super Admin only">
            <div className="h-40" />
          </LockedFigure>
        </section>
      )}

      <section aria-label="Recently Added Businesses" className="rounded-xl border border-border bg-card text-card-foreground">
        <h2 className="border-b border-border p-5 font-semibold">Recently Added Businesses</h2>
        {(summary?.recentBusinesses ?? []).length === 0 ? (
          <p className="p-5 text-sm text-muted-foreground">No businesses yet.</p>
        ) : recent.length === 0 ? (
          <p className="p-5 text-sm text-muted-foreground">No businesses match the selected filter.</p>
        ) : (
          <ul className="divide-y divide-border">
            {recent.map((b) => (
              <li key={b.id} className="flex items-center gap-3 px-5 py-3">
                <div className="rounded-lg bg-blue-50 p-2 text-blue-600 dark:bg-blue-950/50">
                  <StoreIcon className="size-4" aria-hidden />
                </div>
                <div className="min-w-0 flex-1">
                  <Link to={`/super-admin/businesses/${encodeURIComponent(b.id)}`} className="font-medium hover:underline">
                    {b.name}
                  </Link>
                  <p className="text-xs text-muted-foreground">New signup</p>
                </div>
                <span className="text-xs text-muted-foreground">{b.createdAt ? new Date(b.createdAt).toLocaleDateString() : ''}</span>
              </li>
            ))}
          </ul>
        )}
        {managesBusinesses && (
          <div className="border-t border-border p-3 text-center">
            <Button variant="ghost" onClick={() => navigate('/super-admin/businesses')}>
              View All Businesses
            </Button>
          </div>
        )}
      </section>
    </div>
  )
}
