// "/admin/medical/dashboard" and "/staff/medical/dashboard": the clinic's counts, today's next
// appointments and the newest patients, with links into the clinic's pages. "Today" is the local date.
import * as React from 'react'
import { Link } from 'react-router'
import { selectUser } from '@core/auth/authSlice'
import { hasPermissionCode } from '@core/routing/access'
import { useAppSelector } from '@core/store'
import { todayDateString } from '@ui/workday'
import type { Appointment } from '../booking/bookingRules'
import type { Patient } from '../medicalRules'
import * as api from './recordsApi'
import { upcomingAppointments, type MedicalDashboardSummary } from './recordsRules'

const linkClasses = 'text-sm font-medium text-blue-600 hover:underline dark:text-blue-400'

function Tile({ label, value, caption }: { label: string; value: string; caption: string }) {
  return (
    <div className="rounded-lg border border-border bg-card p-4" data-testid="tile">
      <p className="text-sm text-muted-foreground">{label}</p>
      <p className="mt-1 text-2xl font-semibold text-foreground">{value}</p>
      <p className="text-xs text-muted-foreground">{caption}</p>
    </div>
  )
}

export default function MedicalDashboardPage() {
  const user = useAppSelector(selectUser)
  const [summary, setSummary] = React.useState<MedicalDashboardSummary | null>(null)
  const [appointments, setAppointments] = React.useState<Appointment[]>([])
  const [todayCount, setTodayCount] = React.useState(0)
  const [patients, setPatients] = React.useState<Patient[]>([])
  const [loading, setLoading] = React.useState(true)

  React.useEffect(() => {
    let live = true
    void Promise.all([api.dashboardSummary(), api.todaysAppointments(todayDateString()), api.recentPatients()]).then(([s, a, p]) => {
      if (!live) return
      if (s.ok) setSummary(s.data ?? null)
      if (a.ok) {
        setTodayCount((a.data ?? []).length)
        setAppointments(upcomingAppointments(a.data ?? []).slice(0, 4))
      }
      if (p.ok) setPatients((p.data ?? []).slice(0, 4))
      setLoading(false)
    })
    return () => {
      live = false
    }
  }, [])

  const value = (n: number | undefined, format: (n: number) => string = String) =>
    loading ? '...' : typeof n === 'number' ? format(n) : '—'
  const manageStaff = hasPermissionCode(user, 'manage_staff')
  const manageAttendance = hasPermissionCode(user, 'manage_attendance')

  return (
    <div className="space-y-6 p-6">
      <div>
        <h1 className="text-2xl font-semibold text-foreground">Medical Dashboard</h1>
        <p className="text-sm text-muted-foreground">Healthcare management overview</p>
      </div>
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-5">
        <Tile label="Today's Appointments" value={value(summary?.todayAppointments)} caption="scheduled today" />
        <Tile label="Total Patients" value={value(summary?.totalPatients, (n) => n.toLocaleString())} caption="registered" />
        <Tile label="Active Doctors" value={value(summary?.totalDoctors)} caption="on staff" />
        <Tile label="Pending Appointments" value={value(summary?.pendingAppointments)} caption="awaiting" />
        {manageStaff && <Tile label="Total Staff" value={value(summary?.totalStaff)} caption="active members" />}
      </div>

      <nav className="flex flex-wrap gap-3" aria-label="Quick links">
        <Link className={linkClasses} to="/admin/medical/appointments">
          Appointments
        </Link>
        <Link className={linkClasses} to="/admin/medical/patients">
          Patients
        </Link>
        <Link className={linkClasses} to="/admin/medical/doctors">
          Doctors
        </Link>
        {manageAttendance && (
          <Link className={linkClasses} to="/admin/medical/staff-checkin">
            Staff Check-In
          </Link>
        )}
      </nav>

      <div className="grid gap-6 lg:grid-cols-2">
        <section className="space-y-3 rounded-lg border border-border bg-card p-4" aria-label="Upcoming Appointments">
          <h2 className="font-semibold text-foreground">Upcoming Appointments</h2>
          {loading ? (
            <p className="text-sm text-muted-foreground">Loading...</p>
          ) : appointments.length === 0 ? (
            <p className="text-sm text-muted-foreground">{todayCount > 0 ? 'No more appointments today' : 'No appointments today'}</p>
          ) : (
            <ul className="space-y-2">
              {appointments.map((a) => (
                <li key={a.id} className="rounded-md border border-border p-3 text-sm" data-testid="appointment">
                  <div className="flex justify-between gap-2">
                    <span className="font-medium text-foreground">{a.patient?.name ?? 'Unknown'}</span>
                    <span className="text-muted-foreground">{a.appointmentTime}</span>
                  </div>
                  <p className="text-muted-foreground">Doctor: {a.doctor?.name ?? 'Unassigned'}</p>
                  <p className="text-muted-foreground">Type: {a.reason}</p>
                </li>
              ))}
            </ul>
          )}
          <Link className={linkClasses} to="/admin/medical/appointments">
            View All Appointments
          </Link>
        </section>
        <section className="space-y-3 rounded-lg border border-border bg-card p-4" aria-label="Recent Patients">
          <h2 className="font-semibold text-foreground">Recent Patients</h2>
          {loading ? (
            <p className="text-sm text-muted-foreground">Loading...</p>
          ) : patients.length === 0 ? (
            <p className="text-sm text-muted-foreground">No patients found</p>
          ) : (
            <ul className="space-y-2">
              {patients.map((p) => (
                <li key={p.id} className="rounded-md border border-border p-3 text-sm" data-testid="patient">
                  <div className="flex justify-between gap-2">
                    <span className="font-medium text-foreground">{p.name}</span>
                    <span className="text-muted-foreground">{p.dateOfBirth ? p.dateOfBirth.slice(0, 10) : '—'}</span>
                  </div>
                  <p className="text-muted-foreground">{p.medicalHistory || 'No history'}</p>
                </li>
              ))}
            </ul>
          )}
          <Link className={linkClasses} to="/admin/medical/patients">
            View All Patients
          </Link>
        </section>
      </div>
    </div>
  )
}
