// Today's clock: the state of the day, its times and breaks, and the clock and break buttons.
import { format } from 'date-fns'
import { Link } from 'react-router'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { formatClockTime, formatMinutes } from '@ui/workday'
import { breakEnd, breakStart, clearError, clockIn, clockOut, selectEmployeeAttendance } from './employeeAttendanceSlice'

function Pill({ className, children }: { className: string; children: string }) {
  return <span className={`rounded-full px-2.5 py-0.5 text-xs font-medium ${className}`}>{children}</span>
}

function Tile({ label, value }: { label: string; value: string }) {
  return (
    <div className="rounded-lg bg-muted/60 p-3 text-center">
      <p className="text-xs text-muted-foreground">{label}</p>
      <p className="mt-1 text-lg font-semibold text-foreground">{value}</p>
    </div>
  )
}

export function ClockCard() {
  const dispatch = useAppDispatch()
  const { today, history, loading, actionLoading, error } = useAppSelector(selectEmployeeAttendance)
  const clockedIn = !!today && !today.clockOut
  const complete = !!today && !!today.clockOut
  const onBreak = !!today?.isOnBreak
  const hours = today?.hoursWorked != null ? `${today.hoursWorked}h` : '—'
  const breaks = today?.breaks?.length ?? 0
  const busy = actionLoading ? 'Processing...' : null

  return (
    <section aria-label="Today's clock" className="rounded-xl border border-border bg-card p-5 shadow-xs">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h2 className="text-base font-semibold text-card-foreground">Today — {format(new Date(), 'EEEE, MMMM d')}</h2>
        {clockedIn ? (
          <Pill className="bg-green-100 text-green-700">Clocked In</Pill>
        ) : complete ? (
          <Pill className="bg-blue-100 text-blue-700">Shift Complete</Pill>
        ) : !loading ? (
          <Pill className="bg-gray-100 text-gray-700">Not Started</Pill>
        ) : null}
      </div>

      {loading && history.length === 0 ? (
        <p className="mt-4 text-sm text-muted-foreground">Loading...</p>
      ) : (
        <div className="mt-4 grid grid-cols-3 gap-3">
          <Tile label="Clock In" value={formatClockTime(today?.clockIn)} />
          <Tile label="Clock Out" value={formatClockTime(today?.clockOut)} />
          <Tile label="Hours" value={hours} />
        </div>
      )}

      {(clockedIn || complete) && breaks > 0 && (
        <p className="mt-3 flex items-center gap-2 text-sm text-muted-foreground">
          <span>
            {breaks} {breaks === 1 ? 'break' : 'breaks'} today ({formatMinutes(today?.totalBreakMinutes)})
          </span>
          {onBreak && <Pill className="bg-amber-100 text-amber-700">On Break</Pill>}
        </p>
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
        {!today && (
          <Button disabled={actionLoading} aria-busy={actionLoading} onClick={() => dispatch(clockIn())}>
            {busy ?? 'Clock In'}
          </Button>
        )}
        {clockedIn && (
          <>
            <Button variant="destructive" disabled={actionLoading} aria-busy={actionLoading} onClick={() => dispatch(clockOut())}>
              {busy ?? 'Clock Out'}
            </Button>
            <Button
              variant="outline"
              disabled={actionLoading}
              aria-busy={actionLoading}
              onClick={() => dispatch(onBreak ? breakEnd() : breakStart())}
            >
              {busy ?? (onBreak ? 'End Break' : 'Start Break')}
            </Button>
          </>
        )}
        {complete && <p className="text-sm font-medium text-blue-700">Shift complete — {today.hoursWorked ?? 0}h worked</p>}
        <Link to="/staff/attendance" className="ml-auto text-sm font-medium text-primary hover:underline">
          View Full History
        </Link>
      </div>
    </section>
  )
}
