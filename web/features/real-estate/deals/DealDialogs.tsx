// The board's dialogs: "New Deal", "Add Column", "Delete Column", "Mark as Lost" and "Finalize Lease".
import * as React from 'react'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { Button } from '@ui/button'
import type { Customer } from '@ui/customer-quick-search'
import { FormDialog } from '@ui/form-dialog'
import { Input } from '@ui/input'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { Textarea } from '@ui/textarea'
import { CustomerSelect } from '../CustomerSelect'
import { UnitPicker, type UnitMatch } from '../UnitPicker'
import { Field, LeaseDialog } from '../leases/LeaseDialog'
import { billingCycles, type BillingCycle, type LeaseAgent } from '../leases/leaseRules'
import { canCreateDeal, canFinalize, emptyDealForm, type Deal, type DealForm, type DealType, type FinalizeForm } from './dealRules'

const UNASSIGNED = 'unassigned'

export function AgentSelect({ id, agents, value, onChange }: { id: string; agents: LeaseAgent[]; value: string; onChange: (v: string) => void }) {
  return (
    <Select value={value || UNASSIGNED} onValueChange={(v) => onChange(v === UNASSIGNED ? '' : v)}>
      <SelectTrigger id={id} className="w-full">
        <SelectValue />
      </SelectTrigger>
      <SelectContent>
        <SelectItem value={UNASSIGNED}>Unassigned</SelectItem>
        {agents.map((a) => (
          <SelectItem key={a.id} value={String(a.id)}>
            {a.fullName}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  )
}

export interface NewDealDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  customers: Customer[]
  agents: LeaseAgent[]
  creating: boolean
  onCreate: (form: DealForm) => Promise<void>
}

export function NewDealDialog({ open, onOpenChange, customers, agents, creating, onCreate }: NewDealDialogProps) {
  const { symbol } = useCurrency()
  const [form, setForm] = React.useState<DealForm>(emptyDealForm)
  const [unit, setUnit] = React.useState<UnitMatch | null>(null)

  React.useEffect(() => {
    if (!open) return
    setForm(emptyDealForm)
    setUnit(null)
  }, [open])

  const set = <K extends keyof DealForm>(key: K, value: DealForm[K]) => setForm((f) => ({ ...f, [key]: value }))

  return (
    <FormDialog
      open={open}
      onOpenChange={onOpenChange}
      title="New Deal"
      width="sm:max-w-lg"
      busy={creating}
      submitLabel="Create Deal"
      busyLabel="Creating..."
      ready={canCreateDeal(form)}
      onSubmit={() => void onCreate(form)}
      cancel
    >
      <div className="space-y-4">
        <Field id="deal-type" label="Deal Type">
          <Select value={form.dealType} onValueChange={(v) => set('dealType', v as DealType)}>
            <SelectTrigger id="deal-type" className="w-full">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value="sale">Sale</SelectItem>
              <SelectItem value="lease">Lease</SelectItem>
            </SelectContent>
          </Select>
        </Field>
        <Field id="deal-unit" label="Unit / Property *">
          <UnitPicker
            id="deal-unit"
            picked={unit}
            matchText={(u) => `${u.label} (${u.purpose ?? ''}, ${u.status})`}
            onPick={(u) => {
              setUnit(u)
              set('unitId', u ? String(u.id) : '')
            }}
          />
        </Field>
        <Field id="deal-customer" label="Customer (optional)">
          <CustomerSelect id="deal-customer" customers={customers} value={form.customerId} noneLabel="None yet" onChange={(v) => set('customerId', v)} />
        </Field>
        <Field id="deal-agent" label="Agent">
          <AgentSelect id="deal-agent" agents={agents} value={form.agentId} onChange={(v) => set('agentId', v)} />
        </Field>
        <div className="grid gap-4 sm:grid-cols-2">
          <Field id="deal-value" label="Deal Value *">
            <div className="flex items-center gap-2">
              <span className="text-sm text-muted-foreground">{symbol}</span>
              <Input id="deal-value" type="number" min={0} step={0.01} value={form.dealValue} onChange={(e) => set('dealValue', e.target.value)} />
            </div>
          </Field>
          <Field id="deal-close" label="Expected Close">
            <Input id="deal-close" type="date" value={form.expectedCloseDate} onChange={(e) => set('expectedCloseDate', e.target.value)} />
          </Field>
        </div>
        <Field id="deal-notes" label="Notes">
          <Textarea id="deal-notes" rows={3} value={form.notes} onChange={(e) => set('notes', e.target.value)} />
        </Field>
      </div>
    </FormDialog>
  )
}

export function AddColumnDialog({ open, onClose, onAdd }: { open: boolean; onClose: () => void; onAdd: (name: string) => Promise<void> }) {
  const [name, setName] = React.useState('')
  React.useEffect(() => {
    if (open) setName('')
  }, [open])
  return (
    <LeaseDialog
      open={open}
      title="Add Column"
      onClose={onClose}
      actions={
        <Button disabled={!name.trim()} onClick={() => void onAdd(name.trim())}>
          Add
        </Button>
      }
    >
      <Field id="column-name" label="Column Name">
        <Input id="column-name" placeholder="e.g. Site Visit" value={name} onChange={(e) => setName(e.target.value)} />
      </Field>
    </LeaseDialog>
  )
}

export function DeleteColumnDialog({ open, onClose, onDelete }: { open: boolean; onClose: () => void; onDelete: () => void }) {
  return (
    <LeaseDialog
      open={open}
      title="Delete Column"
      onClose={onClose}
      actions={
        <Button variant="destructive" onClick={onDelete}>
          Delete
        </Button>
      }
    >
      <p className="text-sm text-muted-foreground">Delete this column? This only works if it has no deals in it.</p>
    </LeaseDialog>
  )
}

export function LostDialog({ open, onClose, onConfirm }: { open: boolean; onClose: () => void; onConfirm: (reason: string) => void }) {
  const [reason, setReason] = React.useState('')
  React.useEffect(() => {
    if (open) setReason('')
  }, [open])
  return (
    <LeaseDialog open={open} title="Mark as Lost" onClose={onClose} actions={<Button onClick={() => onConfirm(reason.trim())}>Confirm</Button>}>
      <Field id="lost-reason" label="Reason (optional)">
        <Textarea id="lost-reason" rows={3} placeholder="e.g. Went with another agency" value={reason} onChange={(e) => setReason(e.target.value)} />
      </Field>
    </LeaseDialog>
  )
}

export function FinalizeLeaseDialog({
  deal,
  busy,
  onClose,
  onCreate,
}: {
  deal: Deal | null
  busy: boolean
  onClose: () => void
  onCreate: (deal: Deal, form: FinalizeForm) => void
}) {
  const [form, setForm] = React.useState<FinalizeForm>({ startDate: '', endDate: '', rentAmount: '', billingCycle: 'Monthly' })
  React.useEffect(() => {
    if (deal) setForm({ startDate: '', endDate: '', rentAmount: String(deal.dealValue ?? ''), billingCycle: 'Monthly' })
  }, [deal])
  const set = <K extends keyof FinalizeForm>(key: K, value: FinalizeForm[K]) => setForm((f) => ({ ...f, [key]: value }))
  return (
    <FormDialog
      open={deal !== null}
      onOpenChange={(o) => !o && onClose()}
      title={`Finalize Lease — ${deal?.referenceNumber ?? ''}`}
      busy={busy}
      submitLabel="Create Lease"
      busyLabel="Creating..."
      ready={canFinalize(form)}
      onSubmit={() => deal && onCreate(deal, form)}
      cancel
    >
      <div className="grid gap-4 sm:grid-cols-2">
        <Field id="finalize-start" label="Start Date *">
          <Input id="finalize-start" type="date" value={form.startDate} onChange={(e) => set('startDate', e.target.value)} />
        </Field>
        <Field id="finalize-end" label="End Date *">
          <Input id="finalize-end" type="date" value={form.endDate} onChange={(e) => set('endDate', e.target.value)} />
        </Field>
        <Field id="finalize-rent" label="Rent Amount *">
          <Input id="finalize-rent" type="number" min={0} step={0.01} value={form.rentAmount} onChange={(e) => set('rentAmount', e.target.value)} />
        </Field>
        <Field id="finalize-cycle" label="Billing Cycle">
          <Select value={form.billingCycle} onValueChange={(v) => set('billingCycle', v as BillingCycle)}>
            <SelectTrigger id="finalize-cycle" className="w-full">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              {billingCycles.map((c) => (
                <SelectItem key={c} value={c}>
                  {c}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </Field>
      </div>
    </FormDialog>
  )
}
