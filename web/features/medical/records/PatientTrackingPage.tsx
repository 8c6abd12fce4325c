// "/admin/medical/patient-tracking": each patient's visits with vitals, diagnosis and treatment. The
// patients on the left, the chosen patient's visits on the right, each expanding to its details.
import * as React from 'react'
import { ChevronDownIcon, ChevronRightIcon, PencilIcon, PlusIcon, Trash2Icon } from 'lucide-react'
import { toast } from 'sonner'
import { Button } from '@ui/button'
import { FormDialog } from '@ui/form-dialog'
import { Input, inputClasses } from '@ui/input'
import { Label } from '@ui/label'
import { PageHeader } from '@ui/page-header'
import { Textarea } from '@ui/textarea'
import { cn } from '@ui/utils'
import type { Patient } from '../medicalRules'
import type { Doctor } from '../booking/bookingRules'
import { Skeletons } from '@ui/skeletons'
import * as api from './recordsApi'
import { dateBlock, longDate, patientsMatching, visitBody, visitCountText, visitForm, vitalsOf, type Visit, type VisitForm } from './recordsRules'

const sections: { key: 'diagnosis' | 'treatment' | 'prescription' | 'notes'; label: string }[] = [
  { key: 'diagnosis', label: 'Diagnosis' },
  { key: 'treatment', label: 'Treatment' },
  { key: 'prescription', label: 'Prescription' },
  { key: 'notes', label: 'Notes' },
]

const notesFields: { key: keyof VisitForm; label: string; placeholder: string }[] = [
  { key: 'diagnosis', label: 'Diagnosis', placeholder: 'e.g. Hypertension, Type 2 Diabetes' },
  { key: 'treatment', label: 'Treatment', placeholder: 'e.g. Prescribed medication, therapy...' },
  { key: 'prescription', label: 'Prescription', placeholder: 'e.g. Metformin 500mg twice daily' },
  { key: 'notes', label: 'Additional Notes', placeholder: 'Any other observations...' },
]

export default function PatientTrackingPage() {
  // null until the first answer: the lists show their loading state, not their empty text.
  const [patients, setPatients] = React.useState<Patient[] | null>(null)
  const [doctors, setDoctors] = React.useState<Doctor[]>([])
  const [search, setSearch] = React.useState('')
  const [chosen, setChosen] = React.useState<Patient | null>(null)
  const [visits, setVisits] = React.useState<Visit[] | null>(null)
  const [expanded, setExpanded] = React.useState<string | null>(null)
  const [reloads, setReloads] = React.useState(0)
  const [open, setOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<Visit | null>(null)
  const [form, setForm] = React.useState<VisitForm>(visitForm(null))
  const [saving, setSaving] = React.useState(false)

  React.useEffect(() => {
    void api.allPatients().then((r) => setPatients(r.ok ? (r.data ?? []) : []))
    void api.allDoctors().then((r) => r.ok && setDoctors(r.data ?? []))
  }, [])

  const patientId = chosen?.id
  React.useEffect(() => {
    if (!patientId) return
    let live = true
    void api.listVisits(patientId).then((r) => {
      if (live) setVisits(r.ok ? (r.data ?? []) : [])
    })
    return () => {
      live = false
    }
  }, [patientId, reloads])

  const choose = (p: Patient) => {
    if (p.id === chosen?.id) return
    setVisits(null)
    setExpanded(null)
    setChosen(p)
  }

  const set = (key: keyof VisitForm, value: string) => setForm((f) => ({ ...f, [key]: value }))

  const openForm = (v: Visit | null) => {
    setEditing(v)
    setForm(visitForm(v))
    setOpen(true)
  }

  const save = async () => {
    if (!chosen) return
    if (!form.visitDate) {
      toast.error('Visit date is required')
      return
    }
    setSaving(true)
    const r = await api.saveVisit(chosen.id, editing?.id ?? null, visitBody(form))
    setSaving(false)
    if (!r.ok) {
      toast.error(r.message || 'Failed to save visit')
      return
    }
    toast.success(editing ? 'Visit updated' : 'Visit recorded')
    setOpen(false)
    setReloads((n) => n + 1)
  }

  const remove = async (v: Visit) => {
    if (!window.confirm('Delete this visit record?')) return
    const r = await api.deleteVisit(v.id)
    if (!r.ok) {
      if (r.message) toast.error(r.message)
      return
    }
    toast.success('Deleted')
    setVisits((list) => (list ?? []).filter((x) => x.id !== v.id))
  }

  const shown = patientsMatching(patients ?? [], search)

  return (
    <div className="space-y-6 p-6">
      <PageHeader title="Patient Tracking" line="Visit history, vitals, diagnosis, and treatment plans" />
      <div className="grid gap-6 lg:grid-cols-[18rem_1fr]">
        <aside className="space-y-3 rounded-lg border border-border bg-card p-3">
          <Input placeholder="Search patients…" aria-label="Search patients" value={search} onChange={(e) => setSearch(e.target.value)} />
          {patients === null ? (
            <Skeletons count={4} block="h-10 rounded-md" />
          ) : shown.length === 0 ? (
            <p className="py-6 text-center text-sm text-muted-foreground">No patients found</p>
          ) : (
            <ul className="space-y-1" aria-label="Patients">
              {shown.map((p) => (
                <li key={p.id}>
                  <button
                    type="button"
                    className={cn('w-full rounded-md px-3 py-2 text-left hover:bg-muted', chosen?.id === p.id && 'bg-muted')}
                    aria-pressed={chosen?.id === p.id}
                    onClick={() => choose(p)}
                  >
                    <span className="block font-medium text-foreground">{p.name}</span>
                    {p.phone && <span className="block text-xs text-muted-foreground">{p.phone}</span>}
                  </button>
                </li>
              ))}
            </ul>
          )}
        </aside>

        <section className="rounded-lg border border-border bg-card p-4">
          {!chosen ? (
            <p className="py-16 text-center text-muted-foreground">Select a patient to view visit history</p>
          ) : (
            <div className="space-y-4">
              <div className="flex flex-wrap items-center justify-between gap-3">
                <div>
                  <h2 className="text-lg font-semibold text-foreground">{chosen.name}</h2>
                  <p className="text-sm text-muted-foreground">{visits === null ? 'Loading visits…' : visitCountText(visits.length)}</p>
                </div>
                <Button onClick={() => openForm(null)}>
                  <PlusIcon /> Add Visit
                </Button>
              </div>
              {visits === null ? (
                <Skeletons count={3} block="h-16 rounded-lg" />
              ) : visits.length === 0 ? (
                <p className="py-10 text-center text-muted-foreground">No visits recorded yet</p>
              ) : (
                <ul className="space-y-2">
                  {visits.map((v) => {
                    const block = dateBlock(v.visitDate)
                    const vitals = vitalsOf(v)
                    const isOpen = expanded === v.id
                    return (
                      <li key={v.id} className="rounded-md border border-border" data-testid="visit">
                        <div className="flex items-center gap-3 p-3">
                          <button
                            type="button"
                            className="flex flex-1 items-center gap-3 text-left"
                            aria-expanded={isOpen}
                            onClick={() => setExpanded(isOpen ? null : v.id)}
                          >
                            <span className="flex w-12 flex-col items-center rounded-md bg-blue-50 py-1 text-blue-700 dark:bg-blue-900/40 dark:text-blue-200">
                              <span className="text-xs uppercase">{block.month}</span>
                              <span className="text-lg font-semibold">{block.day}</span>
                            </span>
                            <span className="flex-1">
                              <span className="block font-medium text-foreground">{longDate(v.visitDate)}</span>
                              <span className="block text-sm text-muted-foreground">{v.doctor?.name ?? 'No doctor assigned'}</span>
                            </span>
                            {isOpen ? <ChevronDownIcon className="size-4" /> : <ChevronRightIcon className="size-4" />}
                          </button>
                          <Button size="icon" variant="ghost" aria-label="Edit visit" onClick={() => openForm(v)}>
                            <PencilIcon />
                          </Button>
                          <Button size="icon" variant="ghost" aria-label="Delete visit" onClick={() => void remove(v)}>
                            <Trash2Icon />
                          </Button>
                        </div>
                        {isOpen && (
                          <div className="space-y-3 border-t border-border p-3 text-sm">
                            {vitals.length > 0 && (
                              <div>
                                <h3 className="font-medium text-foreground">Vitals</h3>
                                <div className="mt-1 flex flex-wrap gap-4 text-muted-foreground">
                                  {vitals.map((line) => (
                                    <span key={line}>{line}</span>
                                  ))}
                                </div>
                              </div>
                            )}
                            {sections.map((s) =>
                              v[s.key] ? (
                                <div key={s.key}>
                                  <h3 className="font-medium text-foreground">{s.label}</h3>
                                  <p className="whitespace-pre-wrap text-muted-foreground">{v[s.key]}</p>
                                </div>
                              ) : null,
                            )}
                            {v.nextVisitDate && (
                              <div>
                                <h3 className="font-medium text-foreground">Next Visit</h3>
                                <p className="text-muted-foreground">{longDate(v.nextVisitDate)}</p>
                              </div>
                            )}
                          </div>
                        )}
                      </li>
                    )
                  })}
                </ul>
              )}
            </div>
          )}
        </section>
      </div>

      <FormDialog
        open={open}
        onOpenChange={setOpen}
        title={editing ? 'Edit Visit' : 'Record Visit'}
        width="sm:max-w-xl"
        busy={saving}
        submitLabel="Save Visit"
        busyLabel="Saving…"
        cancel
        onSubmit={() => void save()}
      >
        <div className="grid max-h-[70vh] gap-4 overflow-y-auto pr-1">
          <div className="grid grid-cols-2 gap-3">
            <div className="grid gap-1.5">
              <Label htmlFor="visit-date">Visit Date *</Label>
              <Input id="visit-date" type="date" value={form.visitDate} onChange={(e) => set('visitDate', e.target.value)} />
            </div>
            <div className="grid gap-1.5">
              <Label htmlFor="visit-doctor">Doctor</Label>
              <select id="visit-doctor" className={inputClasses} title="Select doctor" value={form.doctorId} onChange={(e) => set('doctorId', e.target.value)}>
                <option value="">— None —</option>
                {doctors.map((d) => (
                  <option key={d.id} value={d.id}>
                    {d.name}
                  </option>
                ))}
              </select>
            </div>
          </div>
          <fieldset className="grid gap-2">
            <legend className="text-sm font-medium text-foreground">Vitals</legend>
            <div className="grid grid-cols-3 gap-3">
              <div className="grid gap-1.5">
                <Label htmlFor="visit-weight">Weight (kg)</Label>
                <Input id="visit-weight" type="number" step="0.1" placeholder="70.5" value={form.weight} onChange={(e) => set('weight', e.target.value)} />
              </div>
              <div className="grid gap-1.5">
                <Label htmlFor="visit-bp">Blood Pressure</Label>
                <Input id="visit-bp" placeholder="120/80" value={form.bloodPressure} onChange={(e) => set('bloodPressure', e.target.value)} />
              </div>
              <div className="grid gap-1.5">
                <Label htmlFor="visit-temp">Temp (°C)</Label>
                <Input id="visit-temp" type="number" step="0.1" placeholder="37.0" value={form.temperature} onChange={(e) => set('temperature', e.target.value)} />
              </div>
            </div>
          </fieldset>
          <fieldset className="grid gap-3">
            <legend className="text-sm font-medium text-foreground">Clinical Notes</legend>
            {notesFields.map((f) => (
              <div key={f.key} className="grid gap-1.5">
                <Label htmlFor={`visit-${f.key}`}>{f.label}</Label>
                <Textarea id={`visit-${f.key}`} rows={2} placeholder={f.placeholder} value={form[f.key]} onChange={(e) => set(f.key, e.target.value)} />
              </div>
            ))}
          </fieldset>
          <div className="grid gap-1.5">
            <Label htmlFor="visit-next">Next Visit Date</Label>
            <Input id="visit-next" type="date" value={form.nextVisitDate} onChange={(e) => set('nextVisitDate', e.target.value)} />
          </div>
        </div>
      </FormDialog>
    </div>
  )
}
