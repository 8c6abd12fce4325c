// "/doctor/attendance": the doctor's own clock: today's card with its next step and the latest 30 days.
import * as React from 'react'
import { LogInIcon, LogOutIcon } from 'lucide-react'
import { toast } from 'sonner'
import { Button } from '@ui/button'
import { PageHeader } from '@ui/page-header'
import { todayDateString } from '@ui/workday'
import * as api from './doctorApi'
import {
  HISTORY_SHOWN,
  clockLabel,
  clockStep,
  dayLabel,
  stayText,
  todayDuration,
  todayEntry,
  type AttendanceEntry,
} from './doctorRules'

export default function DoctorAttendancePage() {
  const [history, setHistory] = React.useState<AttendanceEntry[]>([])
  const [loading, setLoading] = React.useState(true)
  const [reloads, setReloads] = React.useState(0)
  const [busy, setBusy] = React.useState(false)

  React.useEffect(() => {
    let live = true
    void api.attendanceHistory().then((r) => {
      if (!live) return
      setLoading(false)
      setHistory(r.ok ? (r.data ?? []) : [])
    })
    return () => {
      live = false
    }
  }, [reloads])

  const today = todayEntry(history)
  const step = clockStep(today)

  const act = async (action: 'clock-in' | 'clock-out') => {
    setBusy(true)
    const r = await api.clock(action, todayDateString())
    setBusy(false)
    const inward = action === 'clock-in'
    if (!r.ok) {
      toast.error(r.message || (inward ? 'Failed to clock in' : 'Failed to clock out'))
      return
    }
    toast.success(inward ? 'Clocked in successfully' : 'Clocked out successfully')
    setReloads((n) => n + 1)
  }

  return (
    <div className="space-y-6 p-6">
      <PageHeader title="Attendance" line="Track your daily work hours" />
      <section className="space-y-4 rounded-lg border border-border bg-card p-4" aria-label="Today">
        <h2 className="font-semibold">Today — {dayLabel(todayDateString())}</h2>
        <dl className="grid grid-cols-3 gap-4 text-sm">
          <div>
            <dt className="text-muted-foreground">Clock In</dt>
            <dd className="font-medium">{clockLabel(today?.clockIn)}</dd>
          </div>
          <div>
            <dt className="text-muted-foreground">Clock Out</dt>
            <dd className="font-medium">{clockLabel(today?.clockOut)}</dd>
          </div>
          <div>
            <dt className="text-muted-foreground">Duration</dt>
            <dd className="font-medium">{todayDuration(today)}</dd>
          </div>
        </dl>
        {step === 'in' && (
          <Button disabled={busy || loading} onClick={() => void act('clock-in')}>
            <LogInIcon /> {busy ? 'Processing...' : 'Clock In'}
          </Button>
        )}
        {step === 'out' && (
          <Button variant="outline" disabled={busy} onClick={() => void act('clock-out')}>
            <LogOutIcon /> {busy ? 'Processing...' : 'Clock Out'}
          </Button>
        )}
        {step === 'done' && <p className="text-sm font-medium text-green-700 dark:text-green-400">Attendance complete for today</p>}
      </section>

      <section className="rounded-lg border border-border bg-card" aria-label="Attendance History">
        <h2 className="border-b border-border p-4 font-semibold">Attendance History</h2>
        {loading ? (
          <p className="p-4 text-sm text-muted-foreground">Loading...</p>
        ) : history.length === 0 ? (
          <p className="p-4 text-sm text-muted-foreground">No attendance records yet</p>
        ) : (
          <ul className="divide-y divide-border">
            {history.slice(0, HISTORY_SHOWN).map((e) => {
              const total = stayText(e.clockIn, e.clockOut)
              return (
                <li key={e.id} className="flex flex-wrap items-center gap-4 p-4 text-sm">
                  <span className="w-28 font-medium">{dayLabel(e.date)}</span>
                  <span>In: {clockLabel(e.clockIn)}</span>
                  <span>Out: {clockLabel(e.clockOut)}</span>
                  {e.clockOut ? (
                    <span className="ml-auto">Total: {total ?? '—'}</span>
                  ) : (
                    <span className="ml-auto rounded-full bg-blue-100 px-2 py-0.5 text-xs text-blue-800">Active</span>
                  )}
                </li>
              )
            })}
          </ul>
        )}
      </section>
    </div>
  )
}
