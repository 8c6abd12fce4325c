// "/admin/medical/insurance": the patients' insurance policies, optionally one patient's. Amounts show in
// the business currency; a policy is expired once the local date is past its expiration date.
import * as React from 'react'
import { PencilIcon, PlusIcon, ShieldIcon, Trash2Icon } from 'lucide-react'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { Button } from '@ui/button'
import { FormDialog } from '@ui/form-dialog'
import { Input, inputClasses } from '@ui/input'
import { Label } from '@ui/label'
import { PageHeader } from '@ui/page-header'
import { Textarea } from '@ui/textarea'
import type { Patient } from '../medicalRules'
import { useListing } from '../useListing'
import * as api from './recordsApi'
import { isExpired, policyBody, policyForm, relationships, shownDate, type Policy, type PolicyForm } from './recordsRules'

const coverageLabel = (c: string) => (c === 'family' ? 'Family' : c === 'individual' ? 'Individual' : c)

export default function InsurancePage() {
  const { fmt } = useCurrency()
  const [patients, setPatients] = React.useState<Patient[]>([])
  const [patientFilter, setPatientFilter] = React.useState('')
  const [open, setOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<Policy | null>(null)
  const [form, setForm] = React.useState<PolicyForm>(policyForm(null))
  const [saving, setSaving] = React.useState(false)

  React.useEffect(() => {
    void api.allPatients().then((r) => r.ok && setPatients(r.data ?? []))
  }, [])

  const { list: policies, setList: setPolicies, loading, reload } = useListing(() => api.listPolicies(patientFilter), [patientFilter])

  const set = <K extends keyof PolicyForm>(key: K, value: PolicyForm[K]) => setForm((f) => ({ ...f, [key]: value }))

  const openForm = (p: Policy | null) => {
    setEditing(p)
    setForm(policyForm(p))
    setOpen(true)
  }

  const save = async () => {
    if (!form.patientId || !form.providerName.trim() || !form.policyNumber.trim() || !form.policyHolderName.trim()) {
      toast.error('Patient, provider name, policy number, and policy holder are required')
      return
    }
    setSaving(true)
    const r = await api.savePolicy(editing?.id ?? null, policyBody(form))
    setSaving(false)
    if (!r.ok) {
      toast.error(r.message || 'Failed to save insurance record')
      return
    }
    toast.success(editing ? 'Insurance record updated' : 'Insurance record added')
    setOpen(false)
    reload()
  }

  const remove = async (p: Policy) => {
    if (!window.confirm('Delete this insurance record?')) return
    const r = await api.deletePolicy(p.id)
    if (!r.ok) {
      if (r.message) toast.error(r.message)
      return
    }
    toast.success('Deleted')
    setPolicies((list) => list.filter((x) => x.id !== p.id))
  }

  const row = (label: string, value: React.ReactNode) => (
    <div className="flex justify-between gap-3">
      <dt className="text-muted-foreground">{label}</dt>
      <dd className="text-right text-foreground">{value}</dd>
    </div>
  )
  const amount = (v: number | null | undefined) => (v === null || v === undefined ? null : fmt(Number(v)))

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Insurance"
        line="Manage patient insurance policies and coverage"
        action={
          <Button onClick={() => openForm(null)}>
            <PlusIcon /> Add Insurance
          </Button>
        }
      />
      <div className="flex items-center gap-2">
        <Label htmlFor="insurance-filter">Filter by patient:</Label>
        <select id="insurance-filter" className={`${inputClasses} max-w-xs`} value={patientFilter} onChange={(e) => setPatientFilter(e.target.value)}>
          <option value="">All Patients</option>
          {patients.map((p) => (
            <option key={p.id} value={p.id}>
              {p.name}
            </option>
          ))}
        </select>
      </div>

      {!loading && policies.length === 0 ? (
        <p className="rounded-lg border border-border bg-card py-10 text-center text-muted-foreground">No insurance records found</p>
      ) : (
        <div className="grid gap-4 md:grid-cols-2 xl:grid-cols-3">
          {policies.map((p) => {
            const copay = amount(p.copayAmount)
            const deductible = amount(p.deductibleAmount)
            return (
              <article key={p.id} className="space-y-3 rounded-lg border border-border bg-card p-4" data-testid="policy">
                <div className="flex items-start justify-between gap-2">
                  <div className="flex flex-wrap items-center gap-2">
                    <ShieldIcon className="size-4 text-blue-600" aria-hidden="true" />
                    <h2 className="font-semibold text-foreground">{p.providerName}</h2>
                    {p.isActive ? (
                      <span className="rounded-full bg-green-100 px-2 py-0.5 text-xs font-medium text-green-800 dark:bg-green-900/40 dark:text-green-200">Active</span>
                    ) : (
                      <span className="rounded-full bg-gray-100 px-2 py-0.5 text-xs font-medium text-gray-700 dark:bg-gray-800 dark:text-gray-200">Inactive</span>
                    )}
                    {isExpired(p.expirationDate) && (
                      <span className="rounded-full bg-red-100 px-2 py-0.5 text-xs font-medium text-red-800 dark:bg-red-900/40 dark:text-red-200">Expired</span>
                    )}
                  </div>
                  <div className="flex">
                    <Button size="icon" variant="ghost" aria-label={`Edit ${p.providerName}`} onClick={() => openForm(p)}>
                      <PencilIcon />
                    </Button>
                    <Button size="icon" variant="ghost" aria-label={`Delete ${p.providerName}`} onClick={() => void remove(p)}>
                      <Trash2Icon />
                    </Button>
                  </div>
                </div>
                <dl className="space-y-1 text-sm">
                  {row('Patient', p.patient?.name ?? '')}
                  {row('Policy #', p.policyNumber)}
                  {p.groupNumber && row('Group #', p.groupNumber)}
                  {row('Holder', `${p.policyHolderName} (${p.relationship})`)}
                  {p.coverageType && row('Coverage', coverageLabel(p.coverageType))}
                  {p.effectiveDate && row('Effective', shownDate(p.effectiveDate))}
                  {p.expirationDate && row('Expires', shownDate(p.expirationDate))}
                  {copay !== null && row('Co-pay', copay)}
                  {deductible !== null && row('Deductible', deductible)}
                </dl>
                {p.notes && <p className="text-sm text-muted-foreground">{p.notes}</p>}
              </article>
            )
          })}
        </div>
      )}

      <FormDialog
        open={open}
        onOpenChange={setOpen}
        title={editing ? 'Edit Insurance Record' : 'Add Insurance Record'}
        width="sm:max-w-xl"
        busy={saving}
        submitLabel="Save"
        busyLabel="Saving…"
        cancel
        onSubmit={() => void save()}
      >
        <div className="grid max-h-[70vh] gap-4 overflow-y-auto pr-1">
          <div className="grid gap-1.5">
            <Label htmlFor="policy-patient">Patient *</Label>
            <select id="policy-patient" className={inputClasses} title="Select patient" value={form.patientId} onChange={(e) => set('patientId', e.target.value)}>
              <option value="">— Select —</option>
              {patients.map((p) => (
                <option key={p.id} value={p.id}>
                  {p.name}
                </option>
              ))}
            </select>
          </div>
          <div className="grid grid-cols-2 gap-3">
            <div className="grid gap-1.5">
              <Label htmlFor="policy-provider">Provider Name *</Label>
              <Input id="policy-provider" placeholder="e.g. Blue Cross" value={form.providerName} onChange={(e) => set('providerName', e.target.value)} />
            </div>
            <div className="grid gap-1.5">
              <Label htmlFor="policy-number">Policy Number *</Label>
              <Input id="policy-number" placeholder="e.g. BCB123456" value={form.policyNumber} onChange={(e) => set('policyNumber', e.target.value)} />
            </div>
            <div className="grid gap-1.5">
              <Label htmlFor="policy-group">Group Number</Label>
              <Input id="policy-group" placeholder="Optional" value={form.groupNumber} onChange={(e) => set('groupNumber', e.target.value)} />
            </div>
            <div className="grid gap-1.5">
              <Label htmlFor="policy-holder">Policy Holder Name *</Label>
              <Input id="policy-holder" value={form.policyHolderName} onChange={(e) => set('policyHolderName', e.target.value)} />
            </div>
            <div className="grid gap-1.5">
              <Label htmlFor="policy-relationship">Relationship</Label>
              <select id="policy-relationship" className={inputClasses} value={form.relationship} onChange={(e) => set('relationship', e.target.value)}>
                {relationships.map((r) => (
                  <option key={r} value={r}>
                    {r}
                  </option>
                ))}
              </select>
            </div>
            <div className="grid gap-1.5">
              <Label htmlFor="policy-coverage">Coverage Type</Label>
              <select id="policy-coverage" className={inputClasses} value={form.coverageType} onChange={(e) => set('coverageType', e.target.value)}>
                <option value="">— None —</option>
                <option value="individual">Individual</option>
                <option value="family">Family</option>
              </select>
            </div>
            <div className="grid gap-1.5">
              <Label htmlFor="policy-effective">Effective Date</Label>
              <Input id="policy-effective" type="date" value={form.effectiveDate} onChange={(e) => set('effectiveDate', e.target.value)} />
            </div>
            <div className="grid gap-1.5">
              <Label htmlFor="policy-expiration">Expiration Date</Label>
              <Input id="policy-expiration" type="date" value={form.expirationDate} onChange={(e) => set('expirationDate', e.target.value)} />
            </div>
            <div className="grid gap-1.5">
              <Label htmlFor="policy-copay">Co-pay Amount</Label>
              <Input id="policy-copay" type="number" step="0.01" placeholder="0.00" value={form.copayAmount} onChange={(e) => set('copayAmount', e.target.value)} />
            </div>
            <div className="grid gap-1.5">
              <Label htmlFor="policy-deductible">Deductible Amount</Label>
              <Input id="policy-deductible" type="number" step="0.01" placeholder="0.00" value={form.deductibleAmount} onChange={(e) => set('deductibleAmount', e.target.value)} />
            </div>
          </div>
          <div className="grid gap-1.5">
            <Label htmlFor="policy-notes">Notes</Label>
            <Textarea id="policy-notes" rows={2} value={form.notes} onChange={(e) => set('notes', e.target.value)} />
          </div>
          <label className="flex items-center gap-2 text-sm">
            <input type="checkbox" checked={form.isActive} onChange={(e) => set('isActive', e.target.checked)} />
            Active policy
          </label>
        </div>
      </FormDialog>
    </div>
  )
}
