// "/admin/medical/reminders": the clinic's dated appointment, follow-up and medication reminders. The
// desk marks them sent or dismissed; nothing is delivered from here.
import * as React from 'react'
import { BellIcon, PencilIcon, PlusIcon, Trash2Icon } from 'lucide-react'
import { toast } from 'sonner'
import { Button } from '@ui/button'
import { FormDialog } from '@ui/form-dialog'
import { Input, inputClasses } from '@ui/input'
import { Label } from '@ui/label'
import { PageHeader } from '@ui/page-header'
import { Textarea } from '@ui/textarea'
import { cn } from '@ui/utils'
import type { Patient } from '../medicalRules'
import { useListing } from '../useListing'
import * as api from './recordsApi'
import {
  dateTimeField,
  reminderFilters,
  reminderStatuses,
  reminderTypes,
  reminderWhen,
  statusClasses,
  typeClasses,
  typeLabel,
  type Reminder,
  type ReminderFilter,
  type ReminderStatus,
  type ReminderType,
} from './recordsRules'

interface ReminderForm {
  title: string
  type: ReminderType
  reminderDate: string
  message: string
  patientId: string
  status: ReminderStatus
}

const emptyForm: ReminderForm = { title: '', type: 'appointment', reminderDate: '', message: '', patientId: '', status: 'pending' }

const Tag = ({ className, children }: { className?: string; children: React.ReactNode }) => (
  <span className={cn('rounded-full px-2 py-0.5 text-xs font-medium', className)}>{children}</span>
)

export default function RemindersPage() {
  const [patients, setPatients] = React.useState<Patient[]>([])
  const [filter, setFilter] = React.useState<ReminderFilter>('all')
  const [open, setOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<Reminder | null>(null)
  const [form, setForm] = React.useState<ReminderForm>(emptyForm)
  const [saving, setSaving] = React.useState(false)
  const { list: reminders, setList: setReminders, loading, reload } = useListing(() => api.listReminders(filter), [filter])

  React.useEffect(() => {
    void api.allPatients().then((r) => r.ok && setPatients(r.data ?? []))
  }, [])

  const set = <K extends keyof ReminderForm>(key: K, value: ReminderForm[K]) => setForm((f) => ({ ...f, [key]: value }))

  const openForm = (r: Reminder | null) => {
    setEditing(r)
    setForm(
      r
        ? {
            title: r.title,
            type: r.type,
            reminderDate: dateTimeField(r.reminderDate),
            message: r.message ?? '',
            patientId: r.patient?.id ?? '',
            status: r.status,
          }
        : emptyForm,
    )
    setOpen(true)
  }

  const save = async () => {
    if (!form.title.trim() || !form.reminderDate) {
      toast.error('Title and reminder date are required')
      return
    }
    setSaving(true)
    const r = await api.saveReminder(editing?.id ?? null, form)
    setSaving(false)
    if (!r.ok) {
      toast.error(r.message || 'Failed to save reminder')
      return
    }
    toast.success(editing ? 'Reminder updated' : 'Reminder created')
    setOpen(false)
    reload()
  }

  const mark = async (reminder: Reminder, status: ReminderStatus) => {
    const r = await api.saveReminder(reminder.id, { status })
    if (!r.ok) {
      toast.error(r.message || 'Failed to update status')
      return
    }
    toast.success(`Marked as ${status}`)
    setReminders((list) => list.map((x) => (x.id === reminder.id ? { ...x, ...(r.data ?? {}), status } : x)))
  }

  const remove = async (reminder: Reminder) => {
    if (!window.confirm('Delete this reminder?')) return
    const r = await api.deleteReminder(reminder.id)
    if (!r.ok) {
      if (r.message) toast.error(r.message)
      return
    }
    toast.success('Deleted')
    setReminders((list) => list.filter((x) => x.id !== reminder.id))
  }

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Reminders"
        line="Appointment, follow-up, and medication reminders"
        action={
          <Button onClick={() => openForm(null)}>
            <PlusIcon /> New Reminder
          </Button>
        }
      />
      <div className="flex flex-wrap gap-2" role="group" aria-label="Status filter">
        {reminderFilters.map((f) => (
          <Button key={f} size="sm" variant={filter === f ? 'default' : 'outline'} aria-pressed={filter === f} onClick={() => setFilter(f)}>
            {f === 'all' ? 'All' : f}
          </Button>
        ))}
      </div>

      {!loading && reminders.length === 0 ? (
        <p className="rounded-lg border border-border bg-card py-10 text-center text-muted-foreground">No reminders found</p>
      ) : (
        <ul className="space-y-3">
          {reminders.map((r) => (
            <li key={r.id} className="rounded-lg border border-border bg-card p-4" data-testid="reminder">
              <div className="flex flex-wrap items-start justify-between gap-3">
                <div className="min-w-0 space-y-1">
                  <div className="flex flex-wrap items-center gap-2">
                    <BellIcon className="size-4 text-muted-foreground" aria-hidden="true" />
                    <span className="font-medium text-foreground">{r.title}</span>
                    <Tag className={typeClasses[r.type] ?? typeClasses.other}>{typeLabel(r.type)}</Tag>
                    <Tag className={statusClasses[r.status] ?? statusClasses.dismissed}>{r.status}</Tag>
                  </div>
                  {r.patient && <p className="text-sm text-muted-foreground">Patient: {r.patient.name}</p>}
                  <p className="text-sm text-muted-foreground">{reminderWhen(r.reminderDate)}</p>
                  {r.message && <p className="text-sm text-foreground">{r.message}</p>}
                </div>
                <div className="flex flex-wrap items-center gap-2">
                  {r.status === 'pending' && (
                    <>
                      <Button size="sm" variant="outline" onClick={() => void mark(r, 'sent')}>
                        Mark sent
                      </Button>
                      <Button size="sm" variant="outline" onClick={() => void mark(r, 'dismissed')}>
                        Dismiss
                      </Button>
                    </>
                  )}
                  <Button size="icon" variant="ghost" aria-label={`Edit ${r.title}`} onClick={() => openForm(r)}>
                    <PencilIcon />
                  </Button>
                  <Button size="icon" variant="ghost" aria-label={`Delete ${r.title}`} onClick={() => void remove(r)}>
                    <Trash2Icon />
                  </Button>
                </div>
              </div>
            </li>
          ))}
        </ul>
      )}

      <FormDialog
        open={open}
        onOpenChange={setOpen}
        title={editing ? 'Edit Reminder' : 'New Reminder'}
        busy={saving}
        submitLabel="Save"
        busyLabel="Saving…"
        cancel
        onSubmit={() => void save()}
      >
        <div className="grid gap-4">
          <div className="grid gap-1.5">
            <Label htmlFor="reminder-title">Title *</Label>
            <Input id="reminder-title" value={form.title} onChange={(e) => set('title', e.target.value)} />
          </div>
          <div className="grid grid-cols-2 gap-3">
            <div className="grid gap-1.5">
              <Label htmlFor="reminder-type">Type</Label>
              <select id="reminder-type" className={inputClasses} value={form.type} onChange={(e) => set('type', e.target.value as ReminderType)}>
                {reminderTypes.map((t) => (
                  <option key={t.value} value={t.value}>
                    {t.label}
                  </option>
                ))}
              </select>
            </div>
            <div className="grid gap-1.5">
              <Label htmlFor="reminder-status">Status</Label>
              <select id="reminder-status" className={inputClasses} value={form.status} onChange={(e) => set('status', e.target.value as ReminderStatus)}>
                {reminderStatuses.map((s) => (
                  <option key={s.value} value={s.value}>
                    {s.label}
                  </option>
                ))}
              </select>
            </div>
          </div>
          <div className="grid gap-1.5">
            <Label htmlFor="reminder-date">Reminder Date &amp; Time *</Label>
            <Input id="reminder-date" type="datetime-local" value={form.reminderDate} onChange={(e) => set('reminderDate', e.target.value)} />
          </div>
          <div className="grid gap-1.5">
            <Label htmlFor="reminder-patient">Patient</Label>
            <select id="reminder-patient" className={inputClasses} title="Select patient (optional)" value={form.patientId} onChange={(e) => set('patientId', e.target.value)}>
              <option value="">— None —</option>
              {patients.map((p) => (
                <option key={p.id} value={p.id}>
                  {p.name}
                </option>
              ))}
            </select>
          </div>
          <div className="grid gap-1.5">
            <Label htmlFor="reminder-message">Message</Label>
            <Textarea id="reminder-message" rows={3} placeholder="Optional note or instruction..." value={form.message} onChange={(e) => set('message', e.target.value)} />
          </div>
        </div>
      </FormDialog>
    </div>
  )
}
