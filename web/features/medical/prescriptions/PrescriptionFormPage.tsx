// Writing or editing one prescription: diagnosis, dates, the medications and notes. An edit fills the
// form from the patient's list and saves only a prescription it found there.
import * as React from 'react'
import { useNavigate } from 'react-router'
import { ArrowLeftIcon, PlusIcon, Trash2Icon } from 'lucide-react'
import { toast } from 'sonner'
import { Button } from '@ui/button'
import { Field } from '@ui/field'
import { Input } from '@ui/input'
import { PageHeader } from '@ui/page-header'
import { Textarea } from '@ui/textarea'
import {
  editFormOf,
  emptyMedication,
  nameQuery,
  newPrescriptionForm,
  prescriptionsPath,
  type Medication,
  type PrescriptionForm,
} from './prescriptionRules'
import { usePrescriptionPage } from './usePrescriptionPage'

type Load = 'loading' | 'failed' | 'missing' | 'ready'

const medicationFields: { key: keyof Medication; label: string; placeholder: string }[] = [
  { key: 'name', label: 'Drug Name *', placeholder: 'e.g. Paracetamol' },
  { key: 'dosage', label: 'Dosage', placeholder: 'e.g. 500mg' },
  { key: 'frequency', label: 'Frequency', placeholder: 'e.g. Twice daily' },
  { key: 'duration', label: 'Duration', placeholder: 'e.g. 5 days' },
  { key: 'instructions', label: 'Special Instructions', placeholder: 'e.g. Take after meals' },
]

export default function PrescriptionFormPage() {
  const navigate = useNavigate()
  const { portal, patientId, rxId, patientName } = usePrescriptionPage()
  const editing = rxId !== undefined
  const backTo = prescriptionsPath(portal.patientsPath, patientId) + (portal.formBackKeepsName ? nameQuery(patientName) : '')

  const [form, setForm] = React.useState<PrescriptionForm>(() => newPrescriptionForm())
  const [load, setLoad] = React.useState<Load>(editing ? 'loading' : 'ready')
  const [saving, setSaving] = React.useState(false)

  React.useEffect(() => {
    if (rxId === undefined) {
      setForm(newPrescriptionForm())
      setLoad('ready')
      return
    }
    let live = true
    setLoad('loading')
    void portal
      .list(patientId)
      .catch(() => ({ ok: false as const, message: '' }))
      .then((r) => {
        if (!live) return
        if (!r.ok) return setLoad('failed')
        const found = editFormOf(r.data ?? [], rxId)
        if (!found.found) return setLoad('missing')
        setForm(found.form)
        setLoad('ready')
      })
    return () => {
      live = false
    }
  }, [portal, patientId, rxId])

  const set = <K extends keyof PrescriptionForm>(key: K, value: PrescriptionForm[K]) => setForm((f) => ({ ...f, [key]: value }))
  const setMedication = (i: number, key: keyof Medication, value: string) =>
    setForm((f) => ({ ...f, medications: f.medications.map((m, j) => (j === i ? { ...m, [key]: value } : m)) }))

  const save = async (event: React.FormEvent) => {
    event.preventDefault()
    if (load !== 'ready' || saving) return
    if (!form.diagnosis.trim()) {
      toast.error('Diagnosis is required')
      return
    }
    setSaving(true)
    const r = await (rxId !== undefined ? portal.update(rxId, form) : portal.create(patientId, form)).catch(() => ({
      ok: false as const,
      message: '',
    }))
    setSaving(false)
    if (!r.ok) {
      toast.error(r.message || 'Failed to save prescription')
      return
    }
    toast.success(editing ? 'Prescription updated' : 'Prescription added')
    navigate(backTo)
  }

  const back = (
    <Button variant="ghost" size="sm" className="w-fit" onClick={() => navigate(backTo)}>
      <ArrowLeftIcon /> Back
    </Button>
  )
  const header = <PageHeader title={editing ? 'Edit Prescription' : 'New Prescription'} line={`Patient: ${patientName}`} />

  if (load !== 'ready') {
    return (
      <div className="mx-auto max-w-3xl space-y-6 p-6">
        {header}
        {load === 'loading' ? (
          <p className="py-12 text-center text-sm text-muted-foreground">Loading...</p>
        ) : (
          <div className="rounded-lg border border-border bg-card py-12 text-center">
            <p className="font-medium text-foreground">{load === 'missing' ? 'Prescription not found' : 'Failed to load prescriptions'}</p>
            <Button variant="outline" className="mt-4" onClick={() => navigate(backTo)}>
              Back
            </Button>
          </div>
        )}
      </div>
    )
  }

  return (
    <div className="mx-auto max-w-3xl space-y-6 p-6">
      {back}
      {header}
      <form className="space-y-6" onSubmit={(e) => void save(e)} noValidate>
        <div className="grid gap-4 rounded-lg border border-border bg-card p-4">
          <Field id="rx-diagnosis" label="Diagnosis *">
            <Input
              id="rx-diagnosis"
              value={form.diagnosis}
              placeholder="e.g. Hypertension, Upper respiratory infection"
              onChange={(e) => set('diagnosis', e.target.value)}
            />
          </Field>
          <div className="grid gap-4 sm:grid-cols-2">
            <Field id="rx-prescribed" label="Prescribed Date">
              <Input id="rx-prescribed" type="date" value={form.prescribedDate} onChange={(e) => set('prescribedDate', e.target.value)} />
            </Field>
            <Field id="rx-next" label="Next Visit Date">
              <Input id="rx-next" type="date" value={form.nextVisitDate} onChange={(e) => set('nextVisitDate', e.target.value)} />
            </Field>
          </div>
        </div>

        <div className="space-y-3 rounded-lg border border-border bg-card p-4">
          <div className="flex items-center justify-between gap-2">
            <h2 className="font-semibold text-foreground">Medications</h2>
            <Button type="button" variant="outline" size="sm" onClick={() => set('medications', [...form.medications, emptyMedication()])}>
              <PlusIcon /> Add medication
            </Button>
          </div>
          {form.medications.map((m, i) => (
            <fieldset key={i} aria-labelledby={`rx-med-${i}-title`} className="grid gap-3 rounded-md border border-border p-3">
              <div className="flex items-center justify-between">
                <h3 id={`rx-med-${i}-title`} className="text-sm font-medium text-foreground">
                  Medication {i + 1}
                </h3>
                {form.medications.length > 1 && (
                  <Button
                    type="button"
                    variant="ghost"
                    size="icon"
                    aria-label={`Remove medication ${i + 1}`}
                    onClick={() => set('medications', form.medications.filter((_, j) => j !== i))}
                  >
                    <Trash2Icon className="text-red-600 dark:text-red-400" />
                  </Button>
                )}
              </div>
              <div className="grid gap-3 sm:grid-cols-2">
                {medicationFields.map((f) => (
                  <div key={f.key} className={f.key === 'instructions' || f.key === 'name' ? 'sm:col-span-2' : undefined}>
                    <Field id={`rx-med-${i}-${f.key}`} label={f.label}>
                      <Input
                        id={`rx-med-${i}-${f.key}`}
                        value={m[f.key]}
                        placeholder={f.placeholder}
                        onChange={(e) => setMedication(i, f.key, e.target.value)}
                      />
                    </Field>
                  </div>
                ))}
              </div>
            </fieldset>
          ))}
        </div>

        <div className="rounded-lg border border-border bg-card p-4">
          <Field id="rx-notes" label="Additional Notes">
            <Textarea
              id="rx-notes"
              rows={3}
              value={form.notes}
              placeholder="Any additional observations or instructions..."
              onChange={(e) => set('notes', e.target.value)}
            />
          </Field>
        </div>

        <div className="flex justify-end gap-2">
          <Button type="button" variant="outline" onClick={() => navigate(backTo)}>
            Cancel
          </Button>
          <Button type="submit" disabled={saving}>
            {saving ? 'Saving...' : editing ? 'Update Prescription' : 'Save Prescription'}
          </Button>
        </div>
      </form>
    </div>
  )
}
