// The client form, the portal-access form and the payment form of the clients page.
import * as React from 'react'
import { toast } from 'sonner'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PhoneInput } from '@ui/phone-input'
import { isValidPhone } from '@ui/phone'
import { Textarea } from '@ui/textarea'
import type { ClientBody, ProjectClient } from './projectClientsSlice'

const FIELDS = ['name', 'company', 'contactPerson', 'phone', 'email', 'notes'] as const
type ClientForm = Record<(typeof FIELDS)[number], string>

const formOf = (c: ProjectClient | null): ClientForm => ({
  name: c?.name ?? '',
  company: c?.company ?? '',
  contactPerson: c?.contactPerson ?? '',
  phone: c?.phone ?? '',
  email: c?.email ?? '',
  notes: c?.notes ?? '',
})

export interface ClientDialogProps {
  open: boolean
  editing: ProjectClient | null
  busy: boolean
  onOpenChange: (open: boolean) => void
  /** answers the refusal text, or null when saved */
  onSave: (body: ClientBody) => Promise<string | null>
}

export function ClientDialog({ open, editing, busy, onOpenChange, onSave }: ClientDialogProps) {
  const [form, setForm] = React.useState<ClientForm>(formOf(editing))
  React.useEffect(() => {
    if (open) setForm(formOf(editing))
  }, [open, editing])
  const set = (key: keyof ClientForm) => (value: string) => setForm((f) => ({ ...f, [key]: value }))
  const phoneOk = isValidPhone(form.phone)

  const submit = async (e: React.FormEvent) => {
    e.preventDefault()
    if (!phoneOk) {
      toast.error('Please enter a valid phone number')
      return
    }
    // A new client leaves empty fields out; an edit sends them empty, so that a cleared field is cleared.
    const body: ClientBody = { name: form.name.trim() }
    for (const key of FIELDS) {
      if (key === 'name') continue
      const value = form[key].trim()
      if (value || editing) body[key] = value
    }
    const refused = await onSave(body)
    if (refused !== null) toast.error(refused || 'Failed to save')
    else toast.success(editing ? 'Client updated' : 'Client created')
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>{editing ? 'Edit Client' : 'Add Client'}</DialogTitle>
          <DialogDescription className="sr-only">The client's details</DialogDescription>
        </DialogHeader>
        <form className="grid gap-3" onSubmit={(e) => void submit(e)}>
          <div className="grid gap-1.5">
            <Label htmlFor="client-name">Client Name *</Label>
            <Input id="client-name" value={form.name} placeholder="e.g. Northwind Traders" onChange={(e) => set('name')(e.target.value)} />
          </div>
          <div className="grid gap-3 sm:grid-cols-2">
            <div className="grid gap-1.5">
              <Label htmlFor="client-company">Company</Label>
              <Input id="client-company" value={form.company} placeholder="Company or brand name" onChange={(e) => set('company')(e.target.value)} />
            </div>
            <div className="grid gap-1.5">
              <Label htmlFor="client-contact">Contact Person</Label>
              <Input id="client-contact" value={form.contactPerson} placeholder="Primary contact name" onChange={(e) => set('contactPerson')(e.target.value)} />
            </div>
          </div>
          <div className="grid gap-1.5">
            <Label>Phone</Label>
            <PhoneInput value={form.phone} onChange={set('phone')} />
          </div>
          <div className="grid gap-1.5">
            <Label htmlFor="client-email">Email</Label>
            <Input id="client-email" type="email" value={form.email} placeholder="billing@client.com" onChange={(e) => set('email')(e.target.value)} />
          </div>
          <div className="grid gap-1.5">
            <Label htmlFor="client-notes">Notes</Label>
            <Textarea id="client-notes" value={form.notes} placeholder="Optional notes about this client" onChange={(e) => set('notes')(e.target.value)} />
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={busy || !form.name.trim() || !phoneOk}>
              {busy ? 'Saving...' : editing ? 'Update' : 'Create'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}

export interface PortalDialogProps {
  client: ProjectClient | null
  email: string
  onOpenChange: (open: boolean) => void
  /** answers whether access was granted */
  onGrant: (email: string, password: string) => Promise<boolean>
}

export function PortalDialog({ client, email, onOpenChange, onGrant }: PortalDialogProps) {
  const [password, setPassword] = React.useState('')
  const [shown, setShown] = React.useState(false)
  const [saving, setSaving] = React.useState(false)
  React.useEffect(() => {
    setPassword('')
    setShown(false)
  }, [client])

  const submit = async (e: React.FormEvent) => {
    e.preventDefault()
    setSaving(true)
    await onGrant(email, password)
    setSaving(false)
  }

  return (
    <Dialog open={client !== null} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>Grant Portal Access</DialogTitle>
          <DialogDescription>
            Set login credentials for <strong>{client?.name}</strong>. A welcome email will be sent.
          </DialogDescription>
        </DialogHeader>
        <form className="grid gap-3" onSubmit={(e) => void submit(e)}>
          <div className="grid gap-1.5">
            <Label htmlFor="portal-email">Login Email</Label>
            <Input id="portal-email" value={email} readOnly />
          </div>
          <div className="grid gap-1.5">
            <Label htmlFor="portal-password">Password *</Label>
            <div className="flex gap-2">
              <Input
                id="portal-password"
                type={shown ? 'text' : 'password'}
                autoComplete="new-password"
                value={password}
                placeholder="Set a password"
                onChange={(e) => setPassword(e.target.value)}
              />
              <Button type="button" variant="outline" onClick={() => setShown((v) => !v)}>
                {shown ? 'Hide' : 'Show'}
              </Button>
            </div>
            <p className="text-xs text-muted-foreground">Client can change this from their profile after login.</p>
          </div>
          <DialogFooter>
            <Button type="submit" disabled={saving || !email || !password}>
              {saving ? 'Saving...' : 'Grant Access & Send Email'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}

export interface PaymentDialogProps {
  open: boolean
  summary: string
  pending: number
  busy: boolean
  onOpenChange: (open: boolean) => void
  onRecord: (amount: number, note: string) => void
}

export function PaymentDialog({ open, summary, pending, busy, onOpenChange, onRecord }: PaymentDialogProps) {
  const [amount, setAmount] = React.useState('')
  const [note, setNote] = React.useState('')
  React.useEffect(() => {
    if (!open) return
    setAmount(pending > 0 ? pending.toFixed(2) : '')
    setNote('')
  }, [open, pending])

  const submit = (e: React.FormEvent) => {
    e.preventDefault()
    const value = Number.parseFloat(amount)
    if (!Number.isFinite(value) || value <= 0) {
      toast.error('Enter a valid payment amount')
      return
    }
    onRecord(value, note)
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>Record Payment</DialogTitle>
          <DialogDescription>{summary}</DialogDescription>
        </DialogHeader>
        <form className="grid gap-3" onSubmit={submit}>
          <div className="grid gap-1.5">
            <Label htmlFor="payment-amount">Amount</Label>
            <Input id="payment-amount" type="number" min="0.01" step="0.01" value={amount} onChange={(e) => setAmount(e.target.value)} />
          </div>
          <div className="grid gap-1.5">
            <Label htmlFor="payment-note">Note (optional)</Label>
            <Input id="payment-note" value={note} placeholder="e.g. bank transfer, cheque #..." onChange={(e) => setNote(e.target.value)} />
          </div>
          <DialogFooter>
            <Button type="submit" className="bg-green-600 text-white hover:bg-green-700" disabled={busy}>
              {busy ? 'Saving...' : 'Record Payment'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}
