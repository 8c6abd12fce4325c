// "/doctor/appointments": the doctor's own appointments, narrowed on the server by dates and status and
// searched here by patient or reason, with the outcome menu of each.
import * as React from 'react'
import { MoreVerticalIcon, PhoneIcon } from 'lucide-react'
import { toast } from 'sonner'
import { Button } from '@ui/button'
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuSeparator, DropdownMenuTrigger } from '@ui/dropdown-menu'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PageHeader } from '@ui/page-header'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { cn } from '@ui/utils'
import { useListing } from '../useListing'
import * as api from './doctorApi'
import {
  APPOINTMENT_STATUSES,
  dayLabel,
  menuActions,
  searchAppointments,
  statusPill,
  timeLabel,
  type DoctorAppointment,
  type MenuAction,
} from './doctorRules'

const ALL = 'all'

export default function DoctorAppointmentsPage() {
  const [search, setSearch] = React.useState('')
  const [from, setFrom] = React.useState('')
  const [to, setTo] = React.useState('')
  const [status, setStatus] = React.useState(ALL)
  const [changing, setChanging] = React.useState('')
  const { list, loading, reload } = useListing(() => api.listAppointments({ from, to, status: status === ALL ? '' : status }), [from, to, status])

  const change = async (a: DoctorAppointment, action: MenuAction) => {
    setChanging(a.id)
    const r = await api.setStatus(a.id, action.status)
    setChanging('')
    if (!r.ok) {
      toast.error(r.message || 'Failed to update appointment')
      return
    }
    toast.success(`Marked as ${action.status}`)
    reload()
  }

  const shown = searchAppointments(list, search)
  const filtered = from !== '' || to !== '' || status !== ALL

  return (
    <div className="space-y-6 p-6">
      <PageHeader title="My Appointments" line="Your scheduled patient appointments" />
      <div className="flex flex-wrap items-end gap-3">
        <Input
          className="max-w-xs"
          placeholder="Search patient or reason..."
          aria-label="Search patient or reason"
          value={search}
          onChange={(e) => setSearch(e.target.value)}
        />
        <div className="space-y-1">
          <Label htmlFor="doctor-from">From</Label>
          <Input
            id="doctor-from"
            type="date"
            value={from}
            max={to || undefined}
            onChange={(e) => {
              const v = e.target.value
              if (!v || !to || v <= to) setFrom(v)
            }}
          />
        </div>
        <div className="space-y-1">
          <Label htmlFor="doctor-to">To</Label>
          <Input
            id="doctor-to"
            type="date"
            value={to}
            min={from || undefined}
            onChange={(e) => {
              const v = e.target.value
              if (!v || !from || v >= from) setTo(v)
            }}
          />
        </div>
        <Select value={status} onValueChange={setStatus}>
          <SelectTrigger className="w-40" aria-label="Status">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value={ALL}>All</SelectItem>
            {APPOINTMENT_STATUSES.map((s) => (
              <SelectItem key={s} value={s}>
                {s}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
        {filtered && (
          <Button
            variant="ghost"
            onClick={() => {
              setFrom('')
              setTo('')
              setStatus(ALL)
            }}
          >
            Clear
          </Button>
        )}
      </div>

      {loading ? (
        <p className="text-sm text-muted-foreground">Loading...</p>
      ) : shown.length === 0 ? (
        <p className="text-sm text-muted-foreground">No appointments found</p>
      ) : (
        <ul className="space-y-3">
          {shown.map((a) => (
            <li key={a.id} aria-label={a.patient?.name || 'Appointment'} className="rounded-lg border border-border bg-card p-4">
              <div className="flex items-start justify-between gap-4">
                <div className="space-y-1">
                  <p className="text-sm text-muted-foreground">
                    {dayLabel(a.appointmentDate)} · {timeLabel(a.appointmentTime)}
                  </p>
                  <p className="flex flex-wrap items-center gap-2 font-medium">
                    {a.patient?.name || '—'}
                    {a.appointmentType?.name && <span className="rounded bg-muted px-2 py-0.5 text-xs">{a.appointmentType.name}</span>}
                    <span className={cn('rounded-full px-2 py-0.5 text-xs font-medium', statusPill(a.status))}>{a.status}</span>
                  </p>
                  {a.reason && <p className="text-sm">{a.reason}</p>}
                  {a.patient?.phone && (
                    <p className="flex items-center gap-1 text-sm text-muted-foreground">
                      <PhoneIcon className="size-3" /> {a.patient.phone}
                    </p>
                  )}
                  {a.notes && <p className="text-sm text-muted-foreground">{a.notes}</p>}
                </div>
                <DropdownMenu>
                  <DropdownMenuTrigger asChild>
                    <Button variant="ghost" size="icon" aria-label={`Actions for ${a.patient?.name || 'appointment'}`} disabled={changing === a.id}>
                      <MoreVerticalIcon />
                    </Button>
                  </DropdownMenuTrigger>
                  <DropdownMenuContent align="end">
                    {menuActions(a.status).map((action) => (
                      <React.Fragment key={action.status}>
                        {action.separated && <DropdownMenuSeparator />}
                        <DropdownMenuItem
                          variant={action.status === 'Cancelled' ? 'destructive' : undefined}
                          onSelect={() => void change(a, action)}
                        >
                          {action.label}
                        </DropdownMenuItem>
                      </React.Fragment>
                    ))}
                  </DropdownMenuContent>
                </DropdownMenu>
              </div>
            </li>
          ))}
        </ul>
      )}
    </div>
  )
}
