// "/doctor/dashboard": the signed-in doctor's day: the profile, four tiles of today's appointments and
// today's schedule, with links to the portal's other pages.
import * as React from 'react'
import { Link } from 'react-router'
import { CalendarCheckIcon, CalendarClockIcon, HeartPulseIcon } from 'lucide-react'
import { useAppSelector } from '@core/store'
import { selectUser } from '@core/auth/authSlice'
import { Button } from '@ui/button'
import { cn } from '@ui/utils'
import { todayDateString } from '@ui/workday'
import * as api from './doctorApi'
import { dayTiles, statusPill, timeLabel, type DoctorAppointment, type DoctorProfile } from './doctorRules'

export default function DoctorDashboardPage() {
  const user = useAppSelector(selectUser)
  const [profile, setProfile] = React.useState<DoctorProfile | null>(null)
  const [today, setToday] = React.useState<DoctorAppointment[]>([])
  const [loading, setLoading] = React.useState(true)

  React.useEffect(() => {
    let live = true
    void api.getMe().then((r) => live && r.ok && setProfile(r.data ?? null))
    void api.listAppointments({ date: todayDateString() }).then((r) => {
      if (!live) return
      setLoading(false)
      if (r.ok) setToday(r.data ?? [])
    })
    return () => {
      live = false
    }
  }, [])

  const tiles = dayTiles(today)
  const name = profile?.name || user?.name || '—'
  const cards = [
    { label: "Today's Appointments", value: String(tiles.total) },
    { label: 'Scheduled', value: String(tiles.scheduled) },
    { label: 'Completed Today', value: String(tiles.completed) },
    { label: 'Specialization', value: profile?.specialization || '—' },
  ]

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Welcome, Dr. {name}</h1>
          <p className="text-sm text-muted-foreground">{profile?.specialization || 'Doctor'}</p>
        </div>
        <div className="flex gap-2">
          <Button variant="outline" asChild>
            <Link to="/doctor/attendance">
              <CalendarCheckIcon /> Attendance
            </Link>
          </Button>
          <Button asChild>
            <Link to="/doctor/appointments">
              <CalendarClockIcon /> Appointments
            </Link>
          </Button>
        </div>
      </div>

      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
        {cards.map((c) => (
          <div key={c.label} className="rounded-lg border border-border bg-card p-4" aria-label={c.label} role="group">
            <p className="text-sm text-muted-foreground">{c.label}</p>
            <p className="mt-1 text-2xl font-semibold">{c.value}</p>
          </div>
        ))}
      </div>

      <section className="rounded-lg border border-border bg-card" aria-label="Today's Schedule">
        <div className="flex items-center justify-between border-b border-border p-4">
          <h2 className="font-semibold">Today's Schedule</h2>
          <Button variant="ghost" size="sm" asChild>
            <Link to="/doctor/appointments">View All</Link>
          </Button>
        </div>
        {loading ? (
          <p className="p-4 text-sm text-muted-foreground">Loading...</p>
        ) : today.length === 0 ? (
          <p className="p-4 text-sm text-muted-foreground">No appointments today</p>
        ) : (
          <ul className="divide-y divide-border">
            {today.map((a) => (
              <li key={a.id} className="flex items-center gap-4 p-4">
                <span className="w-14 font-mono text-sm">{timeLabel(a.appointmentTime)}</span>
                <div className="min-w-0 flex-1">
                  <p className="font-medium">{a.patient?.name || '—'}</p>
                  <p className="text-sm text-muted-foreground">{a.reason || '—'}</p>
                </div>
                <span className={cn('rounded-full px-2 py-0.5 text-xs font-medium', statusPill(a.status))}>{a.status}</span>
              </li>
            ))}
          </ul>
        )}
      </section>

      <div className="grid gap-4 sm:grid-cols-2">
        <Link to="/doctor/patients" className="flex items-center gap-3 rounded-lg border border-border bg-card p-4 hover:bg-muted">
          <HeartPulseIcon className="size-5 text-primary" />
          <div>
            <p className="font-medium">My Patients</p>
            <p className="text-sm text-muted-foreground">View assigned patients</p>
          </div>
        </Link>
        <Link to="/doctor/attendance" className="flex items-center gap-3 rounded-lg border border-border bg-card p-4 hover:bg-muted">
          <CalendarCheckIcon className="size-5 text-primary" />
          <div>
            <p className="font-medium">Attendance</p>
            <p className="text-sm text-muted-foreground">Clock in / Clock out</p>
          </div>
        </Link>
      </div>
    </div>
  )
}
