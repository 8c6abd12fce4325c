// "Add Lead" / "Edit Lead": the prospect's contact, source, in agency mode the interest and budget, the
// agent and notes.
import * as React from 'react'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PhoneInput } from '@ui/phone-input'
import { isValidPhone } from '@ui/phone'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { Textarea } from '@ui/textarea'
import { emptyLeadForm, LEAD_SOURCES, leadFormOf, type Lead, type LeadAgent, type LeadForm } from './leadRules'

const UNASSIGNED = 'unassigned'

export interface LeadDialogProps {
  open: boolean
  /** The lead being edited; none for a new one. */
  lead: Lead | null
  agency: boolean
  agents: LeadAgent[]
  saving: boolean
  onOpenChange: (open: boolean) => void
  onSave: (form: LeadForm) => void
}

export function LeadDialog({ open, lead, agency, agents, saving, onOpenChange, onSave }: LeadDialogProps) {
  const [form, setForm] = React.useState<LeadForm>(emptyLeadForm)
  React.useEffect(() => {
    if (open) setForm(lead ? leadFormOf(lead) : emptyLeadForm)
  }, [open, lead])
  const set = <K extends keyof LeadForm>(key: K, value: LeadForm[K]) => setForm((f) => ({ ...f, [key]: value }))
  const phoneBad = form.phone !== '' && !isValidPhone(form.phone)
  const disabled = saving || form.name.trim() === '' || phoneBad

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>{lead ? 'Edit Lead' : 'Add Lead'}</DialogTitle>
          <DialogDescription className="sr-only">The lead's contact, source and agent</DialogDescription>
        </DialogHeader>
        <form
          className="grid max-h-[65vh] gap-4 overflow-y-auto"
          onSubmit={(e) => {
            e.preventDefault()
            if (!saving) onSave(form)
          }}
        >
          <div className="grid gap-2">
            <Label htmlFor="lead-name">Name *</Label>
            <Input id="lead-name" value={form.name} onChange={(e) => set('name', e.target.value)} />
          </div>
          <div className="grid gap-2">
            <Label>Phone</Label>
            <PhoneInput value={form.phone} onChange={(v) => set('phone', v)} placeholder="Enter phone number" />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="lead-email">Email</Label>
            <Input id="lead-email" type="email" value={form.email} onChange={(e) => set('email', e.target.value)} />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="lead-source">Source</Label>
            <Select value={form.source} onValueChange={(v) => set('source', v)}>
              <SelectTrigger id="lead-source" aria-label="Source" className="w-full">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                {(LEAD_SOURCES as readonly string[]).includes(form.source) ? null : <SelectItem value={form.source}>{form.source}</SelectItem>}
                {LEAD_SOURCES.map((s) => (
                  <SelectItem key={s} value={s}>
                    {s}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </div>
          {agency && (
            <>
              <div className="grid gap-2">
                <Label htmlFor="lead-interest">Interested In</Label>
                <Select value={form.interestType} onValueChange={(v) => set('interestType', v === 'rent' ? 'rent' : 'buy')}>
                  <SelectTrigger id="lead-interest" aria-label="Interested In" className="w-full">
                    <SelectValue />
                  </SelectTrigger>
                  <SelectContent>
                    <SelectItem value="buy">Buying</SelectItem>
                    <SelectItem value="rent">Renting</SelectItem>
                  </SelectContent>
                </Select>
              </div>
              <div className="grid grid-cols-2 gap-3">
                <div className="grid gap-2">
                  <Label htmlFor="lead-budget-min">Budget Min</Label>
                  <Input id="lead-budget-min" type="number" min={0} step="any" value={form.budgetMin} onChange={(e) => set('budgetMin', e.target.value)} />
                </div>
                <div className="grid gap-2">
                  <Label htmlFor="lead-budget-max">Budget Max</Label>
                  <Input id="lead-budget-max" type="number" min={0} step="any" value={form.budgetMax} onChange={(e) => set('budgetMax', e.target.value)} />
                </div>
              </div>
            </>
          )}
          <div className="grid gap-2">
            <Label htmlFor="lead-agent">Assign Agent</Label>
            <Select value={form.assignedAgentId || UNASSIGNED} onValueChange={(v) => set('assignedAgentId', v === UNASSIGNED ? '' : v)}>
              <SelectTrigger id="lead-agent" aria-label="Assign Agent" className="w-full">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                <SelectItem value={UNASSIGNED}>Unassigned</SelectItem>
                {agents.map((a) => (
                  <SelectItem key={a.id} value={a.id}>
                    {a.fullName}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </div>
          <div className="grid gap-2">
            <Label htmlFor="lead-notes">Notes</Label>
            <Textarea id="lead-notes" placeholder="Optional notes about this lead" value={form.notes} onChange={(e) => set('notes', e.target.value)} />
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={disabled}>
              {saving ? 'Saving...' : lead ? 'Save Changes' : 'Add Lead'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}
