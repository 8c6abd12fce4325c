// "/staff/attendance": today's clock card with its breaks, and the employee's own attendance history.
import * as React from 'react'
import { format } from 'date-fns'
import { selectUser } from '@core/auth/authSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { defaultPageSize, pageSizeOptions } from '@ui/constants'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { Input } from '@ui/input'
import { SearchInput } from '@ui/search-input'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { TablePagination } from '@ui/table-pagination'
import {
  earlyLeaveFlagClass,
  formatClockTime,
  formatDecimalHours,
  formatMinutes,
  lateFlagClass,
  lateMinutesClass,
  overtimeLabel,
  parseDateOnly,
  todayDateString,
  workedHoursClass,
} from '@ui/workday'
import { PageSkeleton } from '../PageSkeleton'
import {
  breakEnd,
  breakStart,
  clearError,
  clockIn,
  clockOut,
  fetchAll,
  fetchToday,
  selectEmployeeAttendance,
} from '../employeeAttendanceSlice'
import {
  allowanceShare,
  breakLimitReached,
  breakMinutesUsed,
  clockInClass,
  displayStatus,
  elapsedClock,
  filterHistory,
  historyStatuses,
  statusBadgeClass,
  type MyAttendanceRecord,
} from './selfServiceRules'

function Badge({ status }: { status: string }) {
  return <span className={`rounded-full px-2.5 py-0.5 text-xs font-medium ${statusBadgeClass(status)}`}>{status}</span>
}

function Tile({ label, value, className }: { label: string; value: string; className: string }) {
  return (
    <div className="rounded-lg bg-muted/60 p-3 text-center">
      <p className="text-xs text-muted-foreground">{label}</p>
      <p className={`mt-1 text-lg font-semibold ${className}`}>{value}</p>
    </div>
  )
}

/** Now, again every second while `running`. */
function useTicker(running: boolean): Date {
  const [now, setNow] = React.useState(() => new Date())
  React.useEffect(() => {
    setNow(new Date())
    if (!running) return
    const id = setInterval(() => setNow(new Date()), 1000)
    return () => clearInterval(id)
  }, [running])
  return now
}

function TodayCard() {
  const dispatch = useAppDispatch()
  const { today, actionLoading, error } = useAppSelector(selectEmployeeAttendance)
  const record = today as MyAttendanceRecord | null
  const onBreak = !!record?.isOnBreak
  const now = useTicker(onBreak)
  const clockedIn = !!record?.clockIn && !record.clockOut
  const complete = !!record?.clockOut
  const used = breakMinutesUsed(record, now)
  const allowed = record?.breakMinutesAllowed ?? null
  const reached = breakLimitReached(used, allowed)
  const breaks = record?.breaks ?? []
  const openBreak = breaks.find((b) => !b.breakEnd)
  const busy = actionLoading ? 'Processing…' : null

  return (
    <section aria-label="Today's Attendance" className="rounded-xl border border-border bg-card p-5 shadow-xs">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <div className="flex items-center gap-2">
          <h2 className="text-base font-semibold text-card-foreground">Today's Attendance</h2>
          {record?.status && <Badge status={record.status} />}
        </div>
        <span className="text-sm text-muted-foreground">{format(new Date(), 'EEEE, dd MMM yyyy')}</span>
      </div>
      <div className="mt-4 grid grid-cols-3 gap-3">
        <Tile label="Clock In" value={formatClockTime(record?.clockIn)} className={clockInClass(record?.status)} />
        <Tile label="Clock Out" value={formatClockTime(record?.clockOut)} className="text-red-600" />
        <Tile label="Hours" value={formatDecimalHours(record?.hoursWorked)} className="text-blue-600" />
      </div>

      {record?.clockIn && (
        <div className="mt-4 space-y-2" aria-label="Breaks">
          <div className="flex flex-wrap items-center gap-2 text-sm font-medium">
            <span>
              {'Breaks '}
              {breaks.length > 0 && `(${formatMinutes(Math.round(used))} total)`}
            </span>
            {onBreak && openBreak && (
              <span className="rounded-full bg-amber-100 px-2.5 py-0.5 text-xs font-medium text-amber-700">
                On Break — {elapsedClock(openBreak.breakStart, now)}
              </span>
            )}
          </div>
          {allowed != null && (
            <div>
              <div className="h-2 w-full overflow-hidden rounded-full bg-muted" role="progressbar" aria-label="Break allowance"
                aria-valuenow={Math.round(used)} aria-valuemin={0} aria-valuemax={allowed}>
                <div className={`h-full ${reached ? 'bg-red-500' : 'bg-amber-500'}`} style={{ width: `${allowanceShare(used, allowed)}%` }} />
              </div>
              <p className="mt-1 text-xs text-muted-foreground">
                {`${Math.round(used)} / ${allowed} min used`}
                {reached && ' — daily allowance used up'}
              </p>
            </div>
          )}
          {breaks.length === 0 ? (
            <p className="text-sm text-muted-foreground">No breaks taken</p>
          ) : (
            <ul className="space-y-1 text-sm">
              {breaks.map((b) => {
                const minutes = b.breakEnd
                  ? (new Date(b.breakEnd).getTime() - new Date(b.breakStart).getTime()) / 60_000
                  : null
                return (
                  <li key={b.id} className="flex justify-between gap-2">
                    <span>
                      {formatClockTime(b.breakStart)} – {b.breakEnd ? formatClockTime(b.breakEnd) : 'in progress'}
                    </span>
                    <span className="text-muted-foreground">
                      {minutes == null ? elapsedClock(b.breakStart, now) : formatMinutes(Math.round(minutes))}
                    </span>
                  </li>
                )
              })}
            </ul>
          )}
        </div>
      )}

      {error && (
        <div role="alert" className="mt-3 flex items-center justify-between gap-2 rounded-md bg-red-50 px-3 py-2 text-sm text-red-700">
          <span>{error}</span>
          <button type="button" className="font-medium underline" onClick={() => dispatch(clearError())}>
            Dismiss
          </button>
        </div>
      )}

      <div className="mt-4 flex flex-wrap items-center gap-2">
        {complete ? (
          <p className="text-sm font-medium text-blue-700">Shift complete — {formatDecimalHours(record?.hoursWorked)} worked</p>
        ) : clockedIn ? (
          <>
            <Button variant="destructive" disabled={actionLoading} onClick={() => dispatch(clockOut())}>
              {busy ?? 'Clock Out'}
            </Button>
            {onBreak ? (
              <Button variant="outline" disabled={actionLoading} onClick={() => dispatch(breakEnd())}>
                {busy ?? 'End Break'}
              </Button>
            ) : (
              <Button
                variant="outline"
                disabled={actionLoading || reached}
                title={reached ? 'Daily break allowance already used up' : undefined}
                onClick={() => dispatch(breakStart())}
              >
                {busy ?? (reached ? 'Break Limit Reached' : 'Start Break')}
              </Button>
            )}
          </>
        ) : (
          <Button disabled={actionLoading} onClick={() => dispatch(clockIn())}>
            {busy ?? 'Clock In'}
          </Button>
        )}
      </div>
    </section>
  )
}

const columns: DataTableColumn<MyAttendanceRecord>[] = [
  {
    header: 'Date',
    render: (r) => (
      <span className="flex items-center gap-2">
        {format(parseDateOnly(r.date), 'dd MMM yyyy')}
        {r.date?.startsWith(todayDateString()) && (
          <span className="rounded-full bg-blue-100 px-2 py-0.5 text-xs font-medium text-blue-700">Today</span>
        )}
      </span>
    ),
  },
  { header: 'Day', render: (r) => format(parseDateOnly(r.date), 'EEE') },
  { header: 'Clock In', render: (r) => <span className={lateFlagClass(r.lateClockIn)}>{formatClockTime(r.clockIn)}</span> },
  {
    header: 'Clock Out',
    render: (r) => <span className={earlyLeaveFlagClass(r.earlyClockOut)}>{formatClockTime(r.clockOut)}</span>,
  },
  {
    header: 'Time',
    render: (r) => <span className={workedHoursClass(r.hoursWorked, r.scheduledHours)}>{formatDecimalHours(r.hoursWorked)}</span>,
  },
  {
    header: 'Break',
    render: (r) => (
      <span className={lateMinutesClass(r.totalBreakMinutes, r.breakMinutesAllowed)}>{formatMinutes(r.totalBreakMinutes)}</span>
    ),
  },
  {
    header: 'Short / Excess',
    render: (r) => {
      const label = overtimeLabel(r.clockOut ? r.hoursWorked : null)
      return <span className={label.className}>{label.text}</span>
    },
  },
  { header: 'Status', render: (r) => <Badge status={displayStatus(r)} /> },
]

export default function MyAttendancePage() {
  const dispatch = useAppDispatch()
  const user = useAppSelector(selectUser)
  const { history, loading } = useAppSelector(selectEmployeeAttendance)
  const [search, setSearch] = React.useState('')
  const [status, setStatus] = React.useState('all')
  const [from, setFrom] = React.useState('')
  const [to, setTo] = React.useState('')
  const [page, setPage] = React.useState(1)
  const [limit, setLimit] = React.useState(defaultPageSize)

  React.useEffect(() => {
    void dispatch(fetchToday())
  }, [dispatch])
  React.useEffect(() => {
    void dispatch(fetchAll(from && to ? { from, to } : undefined))
  }, [dispatch, from, to])

  const rows = React.useMemo(
    () => filterHistory(history as MyAttendanceRecord[], { search, status }),
    [history, search, status],
  )
  const totalPages = Math.max(1, Math.ceil(rows.length / limit))
  const shown = rows.slice((page - 1) * limit, page * limit)
  const today = todayDateString()

  if (loading && history.length === 0) return <PageSkeleton />

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">My Attendance</h1>
          <p className="text-sm text-muted-foreground">{format(new Date(), 'EEEE, dd MMMM yyyy')}</p>
        </div>
        <div className="text-right text-sm">
          <p className="font-medium text-foreground">{user?.name}</p>
          <p className="text-muted-foreground">{format(new Date(), 'MMMM yyyy')}</p>
        </div>
      </div>

      <TodayCard />

      <div className="flex flex-wrap items-center gap-2">
        <SearchInput
          className="w-72"
          placeholder="Search by date, day, or status..."
          onSearch={(text) => {
            setSearch(text)
            setPage(1)
          }}
        />
        <Select
          value={status}
          onValueChange={(v) => {
            setStatus(v)
            setPage(1)
          }}
        >
          <SelectTrigger className="w-44" aria-label="Status">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value="all">All Statuses</SelectItem>
            {historyStatuses.map((s) => (
              <SelectItem key={s} value={s}>
                {s}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
        <Input
          type="date"
          aria-label="From date"
          className="w-40"
          value={from}
          onChange={(e) => {
            setFrom(e.target.value)
            setPage(1)
          }}
        />
        <span className="text-sm text-muted-foreground">to</span>
        <Input
          type="date"
          aria-label="To date"
          className="w-40"
          value={to}
          onChange={(e) => {
            setTo(e.target.value)
            setPage(1)
          }}
        />
      </div>

      <section aria-label="Attendance History" className="space-y-3">
        <h2 className="text-lg font-semibold text-foreground">Attendance History</h2>
        <DataTable
          columns={columns}
          data={shown}
          keyExtractor={(r) => r.id}
          emptyMessage="No attendance records found."
          rowClassName={(r) => (r.date?.startsWith(today) ? 'bg-blue-50/60 dark:bg-blue-950/60' : undefined)}
        />
        <TablePagination
          page={Math.min(page, totalPages)}
          totalPages={totalPages}
          onPageChange={setPage}
          limit={limit}
          onLimitChange={(v) => {
            setLimit(Number(v))
            setPage(1)
          }}
          pageSizeOptions={pageSizeOptions}
        />
      </section>
    </div>
  )
}
