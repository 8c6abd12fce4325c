// The booking form: patient, doctor with the note on their hours, date, time and type. The note never
// blocks a save; the server refuses a slot the doctor already holds, and its reason shows here.
import * as React from 'react'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input, inputClasses } from '@ui/input'
import { Label } from '@ui/label'
import { cn } from '@ui/utils'
import type { Patient } from '../medicalRules'
import * as api from './bookingApi'
import {
  appointmentBody,
  appointmentFormOf,
  availabilityNote,
  type Appointment,
  type AppointmentForm,
  type AppointmentType,
  type Doctor,
  type DoctorAvailability,
} from './bookingRules'

export interface AppointmentDialogProps {
  open: boolean
  editing: Appointment | null
  onOpenChange: (open: boolean) => void
  /** Sends the body; answers the refusal's message, or null when saved. */
  onSave: (body: Record<string, unknown>) => Promise<string | null>
}

const noteClasses = {
  error: 'border-red-200 bg-red-50 text-red-700 dark:border-red-900 dark:bg-red-950/40 dark:text-red-300',
  warning: 'border-amber-200 bg-amber-50 text-amber-800 dark:border-amber-900 dark:bg-amber-950/40 dark:text-amber-300',
  success: 'border-green-200 bg-green-50 text-green-700 dark:border-green-900 dark:bg-green-950/40 dark:text-green-300',
}

export function AppointmentDialog({ open, editing, onOpenChange, onSave }: AppointmentDialogProps) {
  const [form, setForm] = React.useState<AppointmentForm>(() => appointmentFormOf(null))
  const [patients, setPatients] = React.useState<Patient[]>([])
  const [doctors, setDoctors] = React.useState<Doctor[]>([])
  const [types, setTypes] = React.useState<AppointmentType[]>([])
  const [availability, setAvailability] = React.useState<DoctorAvailability | null>(null)
  const [saving, setSaving] = React.useState(false)
  const [error, setError] = React.useState('')
  // The doctor whose availability was asked for last: an older answer is dropped.
  const asked = React.useRef('')

  const loadAvailability = React.useCallback((doctorId: string) => {
    asked.current = doctorId
    if (!doctorId) {
      setAvailability(null)
      return
    }
    void api.doctorAvailability(doctorId).then((r) => {
      if (asked.current === doctorId && r.ok) setAvailability(r.data ?? null)
    })
  }, [])

  React.useEffect(() => {
    if (!open) return
    const initial = appointmentFormOf(editing)
    setForm(initial)
    setError('')
    setAvailability(null)
    loadAvailability(initial.doctorId)
    let live = true
    void Promise.all([api.allPatients(), api.listDoctors(), api.listTypes()]).then(([p, d, t]) => {
      if (!live) return
      if (p.ok) setPatients(p.data ?? [])
      if (d.ok) setDoctors(d.data ?? [])
      if (t.ok) setTypes(t.data ?? [])
    })
    return () => {
      live = false
    }
  }, [open, editing, loadAvailability])

  const set = <K extends keyof AppointmentForm>(key: K, value: AppointmentForm[K]) => setForm((f) => ({ ...f, [key]: value }))
  const note = availabilityNote(availability, form.appointmentDate, form.appointmentTime)

  const save = async () => {
    if (!form.patientId || !form.appointmentDate) return
    setSaving(true)
    setError('')
    const refusal = await onSave(appointmentBody(form, editing !== null))
    setSaving(false)
    if (refusal !== null) setError(refusal || 'The appointment could not be saved.')
  }

  // An appointment's own patient, doctor and type stay choosable while the lists load or after a delete.
  const withCurrent = <T extends { id: string; name: string }>(list: T[], id: string, name: string | undefined): { id: string; name: string }[] =>
    id && !list.some((x) => x.id === id) && name ? [{ id, name }, ...list] : list

  return (
    <Dialog open={open} onOpenChange={(o) => !saving && onOpenChange(o)}>
      <DialogContent className="sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>{editing ? 'Edit Appointment' : 'Book New Appointment'}</DialogTitle>
        </DialogHeader>
        <form
          className="grid gap-4"
          onSubmit={(e) => {
            e.preventDefault()
            void save()
          }}
        >
          <div className="grid gap-1.5">
            <Label htmlFor="appointment-patient">Patient</Label>
            <select id="appointment-patient" className={inputClasses} value={form.patientId} onChange={(e) => set('patientId', e.target.value)}>
              <option value="">Select patient</option>
              {withCurrent(patients, form.patientId, editing?.patient?.name).map((p) => (
                <option key={p.id} value={p.id}>
                  {p.name}
                </option>
              ))}
            </select>
          </div>
          <div className="grid gap-1.5">
            <Label htmlFor="appointment-doctor">Doctor</Label>
            <select
              id="appointment-doctor"
              className={inputClasses}
              value={form.doctorId}
              onChange={(e) => {
                set('doctorId', e.target.value)
                loadAvailability(e.target.value)
              }}
            >
              <option value="">Select doctor</option>
              {withCurrent(doctors, form.doctorId, editing?.doctor?.name).map((d) => (
                <option key={d.id} value={d.id}>
                  {d.name}
                </option>
              ))}
            </select>
            {note && (
              <p role="status" className={cn('rounded-md border px-3 py-2 text-sm', noteClasses[note.kind])}>
                {note.text}
              </p>
            )}
          </div>
          <div className="grid gap-4 sm:grid-cols-2">
            <div className="grid gap-1.5">
              <Label htmlFor="appointment-date">Date</Label>
              <Input id="appointment-date" type="date" value={form.appointmentDate} onChange={(e) => set('appointmentDate', e.target.value)} />
            </div>
            <div className="grid gap-1.5">
              <Label htmlFor="appointment-time">Time</Label>
              <Input id="appointment-time" type="time" value={form.appointmentTime} onChange={(e) => set('appointmentTime', e.target.value)} />
            </div>
          </div>
          <div className="grid gap-1.5">
            <Label htmlFor="appointment-type">Appointment Type</Label>
            <select id="appointment-type" className={inputClasses} value={form.reason} onChange={(e) => set('reason', e.target.value)}>
              <option value="">{types.length === 0 ? 'No types configured' : 'Select type'}</option>
              {form.reason && !types.some((t) => t.name === form.reason) && <option value={form.reason}>{form.reason}</option>}
              {types.map((t) => (
                <option key={t.id} value={t.name}>
                  {t.name}
                </option>
              ))}
            </select>
          </div>
          {error && (
            <p role="alert" className="text-sm text-red-600 dark:text-red-400">
              {error}
            </p>
          )}
          <DialogFooter>
            <Button type="button" variant="outline" disabled={saving} onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={saving}>
              {saving ? 'Saving...' : editing ? 'Update Appointment' : 'Book Appointment'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}
