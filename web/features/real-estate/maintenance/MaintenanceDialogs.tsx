// The maintenance page's dialogs: logging a request, assigning it and marking it resolved.
import * as React from 'react'
import { Button } from '@ui/button'
import type { Customer } from '@ui/customer-quick-search'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { Textarea } from '@ui/textarea'
import type { LeaseAgent } from '../leases/leaseRules'
import { TenantPicker } from '../TenantPicker'
import { UnitPicker, type UnitMatch } from '../UnitPicker'
import { emptyMaintenanceForm, maintenanceCategories, maintenancePriorities, type MaintenanceForm, type MaintenanceRequest } from './maintenanceRules'

const UNASSIGNED = 'unassigned'

function Field({ id, label, children, wide }: { id: string; label: string; children: React.ReactNode; wide?: boolean }) {
  return (
    <div className={wide ? 'space-y-1.5 sm:col-span-2' : 'space-y-1.5'}>
      <Label htmlFor={id}>{label}</Label>
      {children}
    </div>
  )
}

function Choice({ id, value, options, onChange }: { id: string; value: string; options: readonly string[]; onChange: (v: string) => void }) {
  return (
    <Select value={value} onValueChange={onChange}>
      <SelectTrigger id={id} className="w-full">
        <SelectValue />
      </SelectTrigger>
      <SelectContent>
        {options.map((o) => (
          <SelectItem key={o} value={o}>
            {o}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  )
}

export interface LogRequestDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  customers: Customer[]
  staff: LeaseAgent[]
  creating: boolean
  onCreate: (form: MaintenanceForm) => void | Promise<void>
}

export function LogRequestDialog({ open, onOpenChange, customers, staff, creating, onCreate }: LogRequestDialogProps) {
  const [form, setForm] = React.useState<MaintenanceForm>(emptyMaintenanceForm)
  const [unit, setUnit] = React.useState<UnitMatch | null>(null)
  const [tenant, setTenant] = React.useState<Customer | null>(null)
  React.useEffect(() => {
    if (!open) return
    setForm(emptyMaintenanceForm)
    setUnit(null)
    setTenant(null)
  }, [open])
  const set = (key: keyof MaintenanceForm, value: string) => setForm((f) => ({ ...f, [key]: value }))

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-2xl">
        <DialogHeader>
          <DialogTitle>Log Maintenance Request</DialogTitle>
        </DialogHeader>
        <div className="grid gap-4 sm:grid-cols-2">
          <Field id="mr-unit" label="Unit (optional)" wide>
            <UnitPicker
              id="mr-unit"
              matchText={(u) => u.label}
              picked={unit}
              onPick={(u) => {
                setUnit(u)
                set('unitId', u ? String(u.id) : '')
              }}
            />
          </Field>
          <Field id="mr-tenant" label="Tenant" wide>
            <TenantPicker
              id="mr-tenant"
              customers={customers}
              picked={tenant}
              onPick={(c) => {
                setTenant(c)
                set('tenantId', c ? String(c.id) : '')
              }}
            />
          </Field>
          <Field id="mr-title" label="Title *" wide>
            <Input id="mr-title" placeholder="e.g. Leaking kitchen faucet" value={form.title} onChange={(e) => set('title', e.target.value)} />
          </Field>
          <Field id="mr-description" label="Description" wide>
            <Textarea id="mr-description" rows={3} value={form.description} onChange={(e) => set('description', e.target.value)} />
          </Field>
          <Field id="mr-category" label="Category">
            <Choice id="mr-category" value={form.category} options={maintenanceCategories} onChange={(v) => set('category', v)} />
          </Field>
          <Field id="mr-priority" label="Priority">
            <Choice id="mr-priority" value={form.priority} options={maintenancePriorities} onChange={(v) => set('priority', v)} />
          </Field>
          <Field id="mr-assignee" label="Assign To" wide>
            <Select value={form.assignedToId || UNASSIGNED} onValueChange={(v) => set('assignedToId', v === UNASSIGNED ? '' : v)}>
              <SelectTrigger id="mr-assignee" className="w-full">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                <SelectItem value={UNASSIGNED}>Unassigned</SelectItem>
                {staff.map((s) => (
                  <SelectItem key={s.id} value={String(s.id)}>
                    {s.fullName}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </Field>
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button disabled={creating || !form.title.trim()} onClick={() => void onCreate(form)}>
            {creating ? 'Logging...' : 'Log Request'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

export function AssignRequestDialog({
  request,
  staff,
  onClose,
  onAssign,
}: {
  request: MaintenanceRequest | null
  staff: LeaseAgent[]
  onClose: () => void
  onAssign: (request: MaintenanceRequest, assignedToId: string) => void | Promise<void>
}) {
  const [picked, setPicked] = React.useState('')
  React.useEffect(() => setPicked(request?.assignedToId ?? request?.assignedTo?.id ?? ''), [request])
  return (
    <Dialog open={request !== null} onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>Assign Request</DialogTitle>
        </DialogHeader>
        <Field id="mr-assign" label="Staff Member">
          <Select value={picked} onValueChange={setPicked}>
            <SelectTrigger id="mr-assign" className="w-full">
              <SelectValue placeholder="Select staff" />
            </SelectTrigger>
            <SelectContent>
              {staff.map((s) => (
                <SelectItem key={s.id} value={String(s.id)}>
                  {s.fullName}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </Field>
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button disabled={!picked} onClick={() => request && void onAssign(request, picked)}>
            Assign
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

export function ResolveRequestDialog({
  request,
  onClose,
  onResolve,
}: {
  request: MaintenanceRequest | null
  onClose: () => void
  onResolve: (request: MaintenanceRequest, notes: string) => void | Promise<void>
}) {
  const [notes, setNotes] = React.useState('')
  React.useEffect(() => setNotes(''), [request])
  return (
    <Dialog open={request !== null} onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>Mark Resolved</DialogTitle>
        </DialogHeader>
        <Field id="mr-notes" label="Resolution Notes">
          <Textarea id="mr-notes" rows={4} placeholder="What was done to fix it?" value={notes} onChange={(e) => setNotes(e.target.value)} />
        </Field>
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button onClick={() => request && void onResolve(request, notes)}>Mark Resolved</Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
