// The doctor form: details and the weekly availability. A refused save stays open with the server's reason.
import * as React from 'react'
import { toast } from 'sonner'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PhoneInput } from '@ui/phone-input'
import { isValidPhone } from '@ui/phone'
import { cn } from '@ui/utils'
import { WEEK_DAYS, doctorBody, doctorFormOf, toggleDay, type Doctor, type DoctorForm } from './bookingRules'

export interface DoctorDialogProps {
  open: boolean
  editing: Doctor | null
  onOpenChange: (open: boolean) => void
  /** Sends the body; answers the refusal's message, or null when saved. */
  onSave: (body: ReturnType<typeof doctorBody>) => Promise<string | null>
}

export function DoctorDialog({ open, editing, onOpenChange, onSave }: DoctorDialogProps) {
  const [form, setForm] = React.useState<DoctorForm>(() => doctorFormOf(null))
  const [saving, setSaving] = React.useState(false)
  const [error, setError] = React.useState('')

  React.useEffect(() => {
    if (!open) return
    setForm(doctorFormOf(editing))
    setError('')
  }, [open, editing])

  const set = <K extends keyof DoctorForm>(key: K, value: DoctorForm[K]) => setForm((f) => ({ ...f, [key]: value }))
  const phoneOk = isValidPhone(form.phone)

  const save = async () => {
    if (!form.name.trim()) return
    if (!phoneOk) {
      toast.error('Please enter a valid phone number')
      return
    }
    setSaving(true)
    setError('')
    const refusal = await onSave(doctorBody(form))
    setSaving(false)
    if (refusal !== null) setError(refusal || 'The doctor could not be saved.')
  }

  return (
    <Dialog open={open} onOpenChange={(o) => !saving && onOpenChange(o)}>
      <DialogContent className="sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>{editing ? 'Edit Doctor' : 'Add New Doctor'}</DialogTitle>
        </DialogHeader>
        <form
          className="grid gap-4"
          onSubmit={(e) => {
            e.preventDefault()
            void save()
          }}
        >
          <div className="grid gap-1.5">
            <Label htmlFor="doctor-name">Full Name *</Label>
            <Input id="doctor-name" value={form.name} onChange={(e) => set('name', e.target.value)} />
          </div>
          <div className="grid gap-4 sm:grid-cols-2">
            <div className="grid gap-1.5">
              <Label htmlFor="doctor-specialization">Specialization</Label>
              <Input
                id="doctor-specialization"
                placeholder="General Physician"
                value={form.specialization}
                onChange={(e) => set('specialization', e.target.value)}
              />
            </div>
            <div className="grid gap-1.5">
              <Label htmlFor="doctor-license">License Number</Label>
              <Input id="doctor-license" placeholder="LIC-12345" value={form.licenseNumber} onChange={(e) => set('licenseNumber', e.target.value)} />
            </div>
            <div className="grid gap-1.5">
              <Label>Phone</Label>
              <PhoneInput value={form.phone} onChange={(v) => set('phone', v)} />
            </div>
            <div className="grid gap-1.5">
              <Label htmlFor="doctor-email">Email</Label>
              <Input id="doctor-email" type="email" value={form.email} onChange={(e) => set('email', e.target.value)} />
            </div>
          </div>

          <fieldset className="grid gap-3 rounded-md border border-border p-3">
            <legend className="px-1 text-sm font-medium text-foreground">Availability Schedule</legend>
            <div className="grid gap-1.5">
              <span className="text-sm font-medium text-foreground">Working Days</span>
              <div className="flex flex-wrap gap-2" role="group" aria-label="Working Days">
                {WEEK_DAYS.map((day) => {
                  const on = form.workingDays.includes(day)
                  return (
                    <button
                      key={day}
                      type="button"
                      aria-pressed={on}
                      onClick={() => set('workingDays', toggleDay(form.workingDays, day))}
                      className={cn(
                        'rounded-md border px-3 py-1 text-sm transition-colors',
                        on ? 'border-primary bg-primary text-primary-foreground' : 'border-border bg-background text-foreground hover:bg-accent',
                      )}
                    >
                      {day}
                    </button>
                  )
                })}
              </div>
            </div>
            <div className="grid gap-4 sm:grid-cols-2">
              <div className="grid gap-1.5">
                <Label htmlFor="doctor-start">Start Time</Label>
                <Input id="doctor-start" type="time" value={form.workStartTime} onChange={(e) => set('workStartTime', e.target.value)} />
              </div>
              <div className="grid gap-1.5">
                <Label htmlFor="doctor-end">End Time</Label>
                <Input id="doctor-end" type="time" value={form.workEndTime} onChange={(e) => set('workEndTime', e.target.value)} />
              </div>
            </div>
          </fieldset>

          {error && (
            <p role="alert" className="text-sm text-red-600 dark:text-red-400">
              {error}
            </p>
          )}
          <DialogFooter>
            <Button type="button" variant="outline" disabled={saving} onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={saving || !phoneOk}>
              {saving ? 'Saving...' : editing ? 'Update Doctor' : 'Add Doctor'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}
