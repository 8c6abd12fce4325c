// "Schedule Viewing" and "Viewing Feedback".
import * as React from 'react'
import { Button } from '@ui/button'
import type { Customer } from '@ui/customer-quick-search'
import { FormDialog } from '@ui/form-dialog'
import { Input } from '@ui/input'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { Textarea } from '@ui/textarea'
import { CustomerSelect } from '../CustomerSelect'
import { UnitPicker, type UnitMatch } from '../UnitPicker'
import { AgentSelect } from '../deals/DealDialogs'
import type { Lead } from '../leads/leadRules'
import { Field, LeaseDialog } from '../leases/LeaseDialog'
import type { LeaseAgent } from '../leases/leaseRules'
import { canSchedule, emptyViewingForm, pickCustomer, pickLead, type ViewingForm } from './viewingRules'

const NONE = 'none'

export interface ScheduleViewingDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  leads: Lead[]
  customers: Customer[]
  agents: LeaseAgent[]
  creating: boolean
  onSchedule: (form: ViewingForm) => Promise<void>
}

export function ScheduleViewingDialog({ open, onOpenChange, leads, customers, agents, creating, onSchedule }: ScheduleViewingDialogProps) {
  const [form, setForm] = React.useState<ViewingForm>(emptyViewingForm)
  const [unit, setUnit] = React.useState<UnitMatch | null>(null)

  React.useEffect(() => {
    if (!open) return
    setForm(emptyViewingForm)
    setUnit(null)
  }, [open])

  const set = <K extends keyof ViewingForm>(key: K, value: ViewingForm[K]) => setForm((f) => ({ ...f, [key]: value }))

  return (
    <FormDialog
      open={open}
      onOpenChange={onOpenChange}
      title="Schedule Viewing"
      width="sm:max-w-lg"
      busy={creating}
      submitLabel="Schedule"
      busyLabel="Scheduling..."
      ready={canSchedule(form)}
      onSubmit={() => void onSchedule(form)}
      cancel
    >
      <div className="space-y-4">
        <Field id="viewing-unit" label="Unit (optional)">
          <UnitPicker
            id="viewing-unit"
            picked={unit}
            matchText={(u) => u.label}
            onPick={(u) => {
              setUnit(u)
              set('unitId', u ? String(u.id) : '')
            }}
          />
        </Field>
        <Field id="viewing-lead" label="Lead">
          <Select value={form.leadId || NONE} onValueChange={(v) => setForm((f) => pickLead(f, v === NONE ? '' : v))}>
            <SelectTrigger id="viewing-lead" className="w-full">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value={NONE}>None</SelectItem>
              {leads.map((l) => (
                <SelectItem key={l.id} value={String(l.id)}>
                  {l.name}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </Field>
        <Field id="viewing-customer" label="Or Customer">
          <CustomerSelect id="viewing-customer" customers={customers} value={form.customerId} noneLabel="None" onChange={(v) => setForm((f) => pickCustomer(f, v))} />
        </Field>
        <div className="grid gap-4 sm:grid-cols-2">
          <Field id="viewing-date" label="Date *">
            <Input id="viewing-date" type="date" value={form.scheduledDate} onChange={(e) => set('scheduledDate', e.target.value)} />
          </Field>
          <Field id="viewing-time" label="Time">
            <Input id="viewing-time" type="time" value={form.scheduledTime} onChange={(e) => set('scheduledTime', e.target.value)} />
          </Field>
        </div>
        <Field id="viewing-agent" label="Agent">
          <AgentSelect id="viewing-agent" agents={agents} value={form.agentId} onChange={(v) => set('agentId', v)} />
        </Field>
        <Field id="viewing-notes" label="Notes">
          <Textarea id="viewing-notes" rows={3} value={form.notes} onChange={(e) => set('notes', e.target.value)} />
        </Field>
      </div>
    </FormDialog>
  )
}

export function FeedbackDialog({ open, onClose, onConfirm }: { open: boolean; onClose: () => void; onConfirm: (feedback: string) => void }) {
  const [feedback, setFeedback] = React.useState('')
  React.useEffect(() => {
    if (open) setFeedback('')
  }, [open])
  return (
    <LeaseDialog
      open={open}
      title="Viewing Feedback"
      onClose={onClose}
      actions={<Button onClick={() => onConfirm(feedback.trim())}>Mark Completed</Button>}
    >
      <Field id="viewing-feedback" label="Feedback (optional)">
        <Textarea id="viewing-feedback" rows={3} placeholder="How did it go?" value={feedback} onChange={(e) => setFeedback(e.target.value)} />
      </Field>
    </LeaseDialog>
  )
}
