// The staff member's home: the HR portal (clock card, trend, quick access, leave balance, recent days)
// when the business has the HR module, else the dashboard of their role.
import { useEffect, useMemo } from 'react'
import { Link } from 'react-router'
import { Area, AreaChart, CartesianGrid, Cell, Pie, PieChart, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts'
import { useAppDispatch, useAppSelector } from '@core/store'
import { formatClockTime, parseDateOnly, todayDateString } from '@ui/workday'
import { ClockCard } from './ClockCard'
import { PageSkeleton } from './PageSkeleton'
import { fetchAll, fetchToday, selectEmployeeAttendance } from './employeeAttendanceSlice'
import { RoleDashboard } from './RoleDashboard'
import { fetchDashboard } from './staffDashboardSlice'
import { attendanceTrend, firstName, leaveBalance, staffKind, type AttendanceRecord } from './workplaceRules'

const quickAccess = [
  ['Attendance', '/staff/attendance'],
  ['Leave', '/staff/leave'],
  ['Claims', '/staff/claims'],
  ['Payslips', '/staff/payslips'],
  ['My Tasks', '/staff/tasks'],
  ['Reviews', '/staff/reviews'],
  ['Job Board', '/staff/job-board'],
  ['Documents', '/staff/documents'],
  ['Trainings', '/staff/trainings'],
] as const

const panel = 'rounded-xl border border-border bg-card p-5 shadow-xs'

function Trend({ history }: { history: AttendanceRecord[] }) {
  const data = useMemo(() => attendanceTrend(history), [history])
  return (
    <section aria-label="My Attendance Trend" className={panel}>
      <h2 className="text-base font-semibold text-card-foreground">My Attendance Trend</h2>
      <p className="text-sm text-muted-foreground">Present / Late / Half Day over the last 14 days</p>
      <div className="mt-4 h-56">
        <ResponsiveContainer width="100%" height="100%">
          <AreaChart data={data} margin={{ top: 5, right: 10, bottom: 0, left: -20 }}>
            <CartesianGrid strokeDasharray="3 3" vertical={false} />
            <XAxis dataKey="label" tick={{ fontSize: 11 }} tickLine={false} />
            <YAxis allowDecimals={false} tick={{ fontSize: 11 }} tickLine={false} />
            <Tooltip />
            <Area type="monotone" dataKey="present" name="Present" stroke="#16a34a" fill="#16a34a" fillOpacity={0.2} isAnimationActive={false} />
            <Area type="monotone" dataKey="late" name="Late" stroke="#f59e0b" fill="#f59e0b" fillOpacity={0.2} isAnimationActive={false} />
            <Area type="monotone" dataKey="halfDay" name="Half Day" stroke="#8b5cf6" fill="#8b5cf6" fillOpacity={0.2} isAnimationActive={false} />
          </AreaChart>
        </ResponsiveContainer>
      </div>
    </section>
  )
}

function LeaveBalancePanel() {
  const { quotas } = useAppSelector(selectEmployeeAttendance)
  const balance = leaveBalance(quotas)
  return (
    <section aria-label="Leave Balance" className={panel}>
      <h2 className="text-base font-semibold text-card-foreground">Leave Balance</h2>
      {quotas.length === 0 ? (
        <p className="mt-3 text-sm text-muted-foreground">No leave quotas assigned</p>
      ) : (
        <>
          <p className="text-sm text-muted-foreground">
            {balance.used} of {balance.total} days used
          </p>
          <div className="mx-auto h-40 w-40">
            <ResponsiveContainer width="100%" height="100%">
              <PieChart>
                <Pie data={balance.slices} dataKey="value" nameKey="name" innerRadius="60%" outerRadius="90%" isAnimationActive={false}>
                  {balance.slices.map((s) => (
                    <Cell key={s.name} fill={s.colour} />
                  ))}
                </Pie>
                <Tooltip formatter={(value) => `${value} days`} />
              </PieChart>
            </ResponsiveContainer>
          </div>
          <ul className="mt-2 space-y-3">
            {quotas.map((q) => (
              <li key={q.id}>
                <div className="flex justify-between text-sm">
                  <span className="text-card-foreground">{q.title}</span>
                  <span className={q.isFull ? 'font-medium text-red-600' : 'text-muted-foreground'}>
                    {q.usedDays}/{q.totalDays}d
                  </span>
                </div>
                <div className="mt-1 h-1.5 rounded-full bg-muted">
                  <div
                    className={`h-1.5 rounded-full ${q.isFull ? 'bg-red-500' : 'bg-primary'}`}
                    style={{ width: `${q.totalDays > 0 ? Math.min(100, (q.usedDays / q.totalDays) * 100) : 0}%` }}
                  />
                </div>
              </li>
            ))}
          </ul>
        </>
      )}
    </section>
  )
}

function RecentAttendance({ history }: { history: AttendanceRecord[] }) {
  if (history.length === 0) return null
  return (
    <section aria-label="Recent Attendance" className={panel}>
      <h2 className="text-base font-semibold text-card-foreground">Recent Attendance</h2>
      <ul className="mt-3 divide-y divide-border">
        {history.slice(0, 5).map((r) => (
          <li key={r.id} className="flex items-center justify-between py-2 text-sm">
            <div>
              <p className="font-medium text-card-foreground">
                {parseDateOnly(r.date).toLocaleDateString(undefined, { weekday: 'short', month: 'short', day: 'numeric' })}
              </p>
              <p className="text-muted-foreground">
                {formatClockTime(r.clockIn)} → {formatClockTime(r.clockOut)}
              </p>
            </div>
            <span className="text-card-foreground">{r.clockOut ? `${r.hoursWorked ?? 0}h` : 'In progress'}</span>
          </li>
        ))}
      </ul>
    </section>
  )
}

function HrPortal({ name }: { name: string }) {
  const { history } = useAppSelector(selectEmployeeAttendance)
  return (
    <div className="space-y-6 p-6">
      <div>
        <h1 className="text-2xl font-semibold text-foreground">Welcome, {name}!</h1>
        <p className="mt-1 text-sm text-muted-foreground">Your HR portal — attendance, leave, claims and more</p>
      </div>
      <div className="grid gap-6 lg:grid-cols-3">
        <div className="space-y-6 lg:col-span-2">
          <ClockCard />
          <Trend history={history} />
          <section aria-label="Quick Access" className={panel}>
            <h2 className="text-base font-semibold text-card-foreground">Quick Access</h2>
            <nav className="mt-3 grid grid-cols-3 gap-3">
              {quickAccess.map(([label, path]) => (
                <Link
                  key={path}
                  to={path}
                  className="rounded-lg border border-border p-3 text-center text-sm font-medium text-card-foreground hover:bg-accent"
                >
                  {label}
                </Link>
              ))}
            </nav>
          </section>
        </div>
        <div className="space-y-6">
          <LeaveBalancePanel />
          <RecentAttendance history={history} />
        </div>
      </div>
    </div>
  )
}

export default function StaffHome() {
  const dispatch = useAppDispatch()
  const user = useAppSelector((state) => state.auth.user)
  const { hrModule, technician, cashier, manager } = staffKind(user)
  const attendanceLoading = useAppSelector((state) => state.employee.attendance.loading)
  const name = firstName(user?.name)

  useEffect(() => {
    if (hrModule) {
      // Today's record as the server has it: an open shift of the day before (a night shift) is not in
      // the history under today's date.
      void dispatch(fetchToday())
      void dispatch(fetchAll())
    }
    else void dispatch(fetchDashboard({ isTechnician: technician, ...(cashier ? { today: todayDateString() } : {}) }))
  }, [dispatch, hrModule, technician, cashier])

  if (hrModule) return attendanceLoading ? <PageSkeleton /> : <HrPortal name={name} />
  return <RoleDashboard name={name} kind={{ hrModule, technician, cashier, manager }} />
}
