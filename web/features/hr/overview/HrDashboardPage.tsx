// "/admin/hrms": the HR overview — headcount and today's attendance, pending work, paid salaries, the
// 14-day attendance trend, quick actions, departments and the coming birthdays and anniversaries.
import * as React from 'react'
import { format } from 'date-fns'
import {
  AlertCircleIcon,
  BriefcaseIcon,
  Building2Icon,
  CakeIcon,
  CalendarCheckIcon,
  CalendarDaysIcon,
  ClockIcon,
  FileCheckIcon,
  FolderOpenIcon,
  GraduationCapIcon,
  ListTodoIcon,
  MegaphoneIcon,
  PartyPopperIcon,
  StarIcon,
  StethoscopeIcon,
  TagsIcon,
  UserCheckIcon,
  UserRoundIcon,
  UsersIcon,
  WalletIcon,
  type LucideIcon,
} from 'lucide-react'
import { Link } from 'react-router'
import { Area, AreaChart, CartesianGrid, Legend, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { parseDateOnly } from '@ui/workday'
import { fetchHrmsEvents, fetchHrmsStats, fetchHrmsTrend, selectHrmsDashboard } from './hrmsDashboardSlice'
import { eventText, plural, visibleQuickActions } from './hrmsRules'

const actionIcons: Record<string, LucideIcon> = {
  Attendance: ClockIcon,
  Leave: CalendarDaysIcon,
  Claims: FileCheckIcon,
  Payroll: WalletIcon,
  Announcements: MegaphoneIcon,
  Departments: Building2Icon,
  Employee: UserRoundIcon,
  'Staff Check-In': StethoscopeIcon,
  Tasks: ListTodoIcon,
  'Annual Reviews': StarIcon,
  'Claim Categories': TagsIcon,
  'Job Board': BriefcaseIcon,
  Documents: FolderOpenIcon,
  Trainings: GraduationCapIcon,
}

const series = [
  { key: 'present', name: 'Present', colour: '#16a34a' },
  { key: 'late', name: 'Late', colour: '#f59e0b' },
  { key: 'halfDay', name: 'Half Day', colour: '#8b5cf6' },
] as const

function Skeleton() {
  return (
    <div className="space-y-6 p-6" aria-label="Loading">
      <div className="h-7 w-48 animate-pulse rounded bg-muted" />
      <div className="h-4 w-64 animate-pulse rounded bg-muted" />
      <div className="grid grid-cols-2 gap-4 lg:grid-cols-4">
        {[0, 1, 2, 3].map((i) => (
          <div key={i} className="h-24 animate-pulse rounded-xl bg-muted" />
        ))}
      </div>
      <div className="grid grid-cols-7 gap-2">
        {Array.from({ length: 14 }, (_, i) => (
          <div key={i} className="h-12 animate-pulse rounded bg-muted" />
        ))}
      </div>
      <div className="space-y-2">
        {[0, 1, 2, 3].map((i) => (
          <div key={i} className="h-10 animate-pulse rounded bg-muted" />
        ))}
      </div>
    </div>
  )
}

export default function HrDashboardPage() {
  const dispatch = useAppDispatch()
  // The server sends the paid total in the business currency, like every payslip amount.
  const { fmt } = useCurrency()
  const codes = useAppSelector((s) => s.auth.user?.permissionCodes)
  const { stats, trend, events, loading } = useAppSelector(selectHrmsDashboard)

  React.useEffect(() => {
    void dispatch(fetchHrmsStats())
    void dispatch(fetchHrmsTrend())
    void dispatch(fetchHrmsEvents())
  }, [dispatch])

  if (loading) return <Skeleton />

  const tiles = [
    { label: 'Total Employees', value: stats?.totalStaff ?? 0, Icon: UsersIcon, gradient: 'from-indigo-500 to-purple-600' },
    { label: 'Present Today', value: stats?.todayAttendance ?? 0, Icon: UserCheckIcon, gradient: 'from-green-500 to-emerald-600' },
    { label: 'Pending Leaves', value: stats?.pendingLeaves ?? 0, Icon: CalendarCheckIcon, gradient: 'from-blue-500 to-cyan-600' },
    { label: 'Pending Claims', value: stats?.pendingClaims ?? 0, Icon: FileCheckIcon, gradient: 'from-amber-500 to-orange-600' },
  ]
  const departments = stats?.departments ?? []

  return (
    <div className="space-y-6 p-6">
      <div>
        <h1 className="text-2xl font-semibold text-foreground">HRMS Dashboard</h1>
        <p className="text-sm text-muted-foreground">Human resources overview</p>
      </div>
      <div className="grid gap-6 lg:grid-cols-3">
        <div className="space-y-6 lg:col-span-2">
          <div className="grid grid-cols-2 gap-4 xl:grid-cols-4">
            {tiles.map(({ label, value, Icon, gradient }) => (
              <div key={label} className={`rounded-xl bg-gradient-to-br ${gradient} p-4 text-white shadow-sm`} role="group" aria-label={label}>
                <Icon className="mb-2 size-5 opacity-80" aria-hidden />
                <p className="text-3xl font-bold">{value}</p>
                <p className="text-sm opacity-90">{label}</p>
              </div>
            ))}
          </div>

          {stats?.salaryDataIncluded && (
            <div className="flex items-center gap-4 rounded-xl border border-violet-200 bg-violet-50 p-4 text-violet-900" role="group" aria-label="Total Paid via Salaries">
              <WalletIcon className="size-8" aria-hidden />
              <div>
                <p className="text-sm font-medium">Total Paid via Salaries</p>
                <p className="text-2xl font-bold">{fmt(stats.totalPaidSalaries ?? 0)}</p>
                <p className="text-xs opacity-80">all-time payroll</p>
              </div>
            </div>
          )}

          <div className="rounded-xl border border-border bg-card p-4">
            <h2 className="font-semibold text-foreground">Attendance Trend</h2>
            <p className="mb-4 text-sm text-muted-foreground">Present / Late / Half Day over the last 14 days</p>
            <div className="h-64">
              <ResponsiveContainer width="100%" height={256}>
                <AreaChart data={trend} margin={{ top: 5, right: 10, left: -20, bottom: 0 }}>
                  <defs>
                    {series.map((s) => (
                      <linearGradient key={s.key} id={`trend-${s.key}`} x1="0" y1="0" x2="0" y2="1">
                        <stop offset="0%" stopColor={s.colour} stopOpacity={0.35} />
                        <stop offset="100%" stopColor={s.colour} stopOpacity={0} />
                      </linearGradient>
                    ))}
                  </defs>
                  <CartesianGrid strokeDasharray="3 3" stroke="#f1f5f9" vertical={false} />
                  <XAxis
                    dataKey="date"
                    tickFormatter={(d: string) => format(parseDateOnly(d), 'dd MMM')}
                    tick={{ fontSize: 11, fill: '#9ca3af' }}
                    axisLine={false}
                    tickLine={false}
                  />
                  <YAxis allowDecimals={false} tick={{ fontSize: 11, fill: '#9ca3af' }} axisLine={false} tickLine={false} />
                  <Tooltip />
                  <Legend wrapperStyle={{ fontSize: 12 }} />
                  {series.map((s) => (
                    <Area key={s.key} type="monotone" dataKey={s.key} name={s.name} stroke={s.colour} fill={`url(#trend-${s.key})`} strokeWidth={2} />
                  ))}
                </AreaChart>
              </ResponsiveContainer>
            </div>
          </div>

          <div className="rounded-xl border border-border bg-card p-4">
            <h2 className="mb-3 font-semibold text-foreground">Quick Actions</h2>
            <nav className="grid grid-cols-3 gap-3 sm:grid-cols-5 xl:grid-cols-7" aria-label="Quick Actions">
              {visibleQuickActions(codes).map((a) => {
                const Icon = actionIcons[a.label] ?? FileCheckIcon
                return (
                  <Link key={a.label} to={a.to} className={`flex flex-col items-center gap-1 rounded-lg p-3 text-center ${a.colour}`}>
                    <Icon className="size-5" aria-hidden />
                    <span className="text-xs font-medium">{a.label}</span>
                  </Link>
                )
              })}
            </nav>
          </div>
        </div>

        <div className="space-y-6">
          <section className="rounded-xl border border-border bg-card p-4" aria-label="Departments">
            <div className="mb-3 flex items-center justify-between">
              <h2 className="font-semibold text-foreground">Departments</h2>
              <Button variant="ghost" size="sm" asChild>
                <Link to="/admin/departments">Manage</Link>
              </Button>
            </div>
            {departments.length === 0 ? (
              <p className="text-sm text-muted-foreground">No departments created yet</p>
            ) : (
              <ul className="space-y-2">
                {departments.map((d) => (
                  <li key={d.id} className="flex items-center justify-between text-sm">
                    <span className="flex items-center gap-2 text-foreground">
                      <Building2Icon className="size-4 text-muted-foreground" aria-hidden />
                      {d.name}
                    </span>
                    <span className="text-muted-foreground">{plural(d.headcount, 'employee')}</span>
                  </li>
                ))}
              </ul>
            )}
          </section>

          <section className="rounded-xl border border-border bg-card p-4" aria-label="Needs Attention">
            <h2 className="mb-3 font-semibold text-foreground">Needs Attention</h2>
            <div className="space-y-2">
              {[
                { to: '/admin/leave', label: 'Pending Leaves', count: stats?.pendingLeaves ?? 0 },
                { to: '/admin/claims', label: 'Pending Claims', count: stats?.pendingClaims ?? 0 },
              ].map((r) => (
                <Link key={r.to} to={r.to} className="flex items-center justify-between rounded-md bg-muted/50 p-2 text-sm hover:bg-muted">
                  <span className="flex items-center gap-2 text-foreground">
                    <AlertCircleIcon className="size-4 text-amber-600" aria-hidden />
                    {r.label}
                  </span>
                  <span className="font-semibold text-foreground">{r.count}</span>
                </Link>
              ))}
            </div>
          </section>

          <section className="rounded-xl border border-border bg-card p-4" aria-label="Upcoming Events">
            <h2 className="font-semibold text-foreground">Upcoming Events</h2>
            <p className="mb-3 text-sm text-muted-foreground">Next 30 days</p>
            {events.length === 0 ? (
              <p className="text-sm text-muted-foreground">No upcoming events</p>
            ) : (
              <ul className="space-y-2">
                {events.slice(0, 6).map((e, i) => (
                  <li key={`${e.type}-${e.name}-${i}`} className="flex items-center gap-3">
                    <span className={`rounded-full p-2 ${e.type === 'birthday' ? 'bg-pink-100 text-pink-700' : 'bg-sky-100 text-sky-700'}`}>
                      {e.type === 'birthday' ? <CakeIcon className="size-4" aria-hidden /> : <PartyPopperIcon className="size-4" aria-hidden />}
                    </span>
                    <div>
                      <p className="text-sm font-medium text-foreground">{e.name}</p>
                      <p className="text-xs text-muted-foreground">{eventText(e)}</p>
                    </div>
                  </li>
                ))}
              </ul>
            )}
          </section>
        </div>
      </div>
    </div>
  )
}
