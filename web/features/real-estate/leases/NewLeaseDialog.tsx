// "New Lease": the unit from the unit lookup, the tenant among the customers (or one added inline), the
// term, the rent and its billing, the agent.
import * as React from 'react'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { Button } from '@ui/button'
import type { Customer } from '@ui/customer-quick-search'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { Textarea } from '@ui/textarea'
import { TenantPicker } from '../TenantPicker'
import { UnitPicker, type UnitMatch } from '../UnitPicker'
import { billingCycles, canCreateLease, emptyLeaseForm, type BillingCycle, type LeaseAgent, type LeaseForm } from './leaseRules'

const UNASSIGNED = 'unassigned'

function Field({ id, label, children, wide }: { id: string; label: string; children: React.ReactNode; wide?: boolean }) {
  return (
    <div className={wide ? 'space-y-1.5 sm:col-span-2' : 'space-y-1.5'}>
      <Label htmlFor={id}>{label}</Label>
      {children}
    </div>
  )
}

export interface NewLeaseDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  customers: Customer[]
  agents: LeaseAgent[]
  creating: boolean
  onCreate: (form: LeaseForm) => Promise<void>
}

export function NewLeaseDialog({ open, onOpenChange, customers, agents, creating, onCreate }: NewLeaseDialogProps) {
  const { symbol } = useCurrency()
  const [form, setForm] = React.useState<LeaseForm>(emptyLeaseForm)
  const [unit, setUnit] = React.useState<UnitMatch | null>(null)
  const [tenant, setTenant] = React.useState<Customer | null>(null)

  React.useEffect(() => {
    if (!open) return
    setForm(emptyLeaseForm)
    setUnit(null)
    setTenant(null)
  }, [open])

  const set = <K extends keyof LeaseForm>(key: K, value: LeaseForm[K]) => setForm((f) => ({ ...f, [key]: value }))
  const text = (key: keyof LeaseForm) => ({
    value: form[key],
    onChange: (e: React.ChangeEvent<HTMLInputElement | HTMLTextAreaElement>) => set(key, e.target.value as never),
  })

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-2xl">
        <DialogHeader>
          <DialogTitle>New Lease</DialogTitle>
        </DialogHeader>
        <div className="grid gap-4 sm:grid-cols-2">
          <Field id="lease-unit" label="Unit *" wide>
            <UnitPicker
              id="lease-unit"
              matchText={(u) => `${u.label} (${u.status})`}
              picked={unit}
              onPick={(u) => {
                setUnit(u)
                set('unitId', u ? String(u.id) : '')
              }}
            />
          </Field>
          <Field id="lease-tenant" label="Tenant" wide>
            <TenantPicker
              id="lease-tenant"
              customers={customers}
              picked={tenant}
              onPick={(c) => {
                setTenant(c)
                set('tenantId', c ? String(c.id) : '')
              }}
            />
          </Field>
          <Field id="lease-start" label="Start Date *">
            <Input id="lease-start" type="date" {...text('startDate')} />
          </Field>
          <Field id="lease-end" label="End Date *">
            <Input id="lease-end" type="date" {...text('endDate')} />
          </Field>
          <Field id="lease-rent" label="Rent Amount *">
            <div className="flex items-center gap-2">
              <span className="text-sm text-muted-foreground">{symbol}</span>
              <Input id="lease-rent" type="number" min={0} step={0.01} {...text('rentAmount')} />
            </div>
          </Field>
          <Field id="lease-cycle" label="Billing Cycle">
            <Select value={form.billingCycle} onValueChange={(v) => set('billingCycle', v as BillingCycle)}>
              <SelectTrigger id="lease-cycle" className="w-full">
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
          <Field id="lease-due" label="Due Day of Month">
            <Input id="lease-due" type="number" min={1} max={28} {...text('dueDayOfMonth')} />
          </Field>
          <Field id="lease-deposit" label="Deposit Amount">
            <Input id="lease-deposit" type="number" min={0} step={0.01} {...text('depositAmount')} />
          </Field>
          <Field id="lease-agent" label="Agent">
            <Select value={form.agentId || UNASSIGNED} onValueChange={(v) => set('agentId', v === UNASSIGNED ? '' : v)}>
              <SelectTrigger id="lease-agent" className="w-full">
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
          </Field>
          <Field id="lease-notes" label="Notes" wide>
            <Textarea id="lease-notes" rows={3} {...text('notes')} />
          </Field>
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button disabled={creating || !canCreateLease(form)} onClick={() => void onCreate(form)}>
            {creating ? 'Creating...' : 'Create Lease'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
