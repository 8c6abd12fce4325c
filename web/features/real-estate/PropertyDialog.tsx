// "Add Property" / "Edit Property": the property's fields, its owner among the customers (or a new one
// added inline), and for a new single-unit property its listing.
import * as React from 'react'
import { XIcon } from 'lucide-react'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { Button } from '@ui/button'
import { Checkbox } from '@ui/checkbox'
import type { Customer } from '@ui/customer-quick-search'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Textarea } from '@ui/textarea'
import { AddCustomerDialog } from '@core/customers/AddCustomerDialog'
import { OptionSelect } from './OptionSelect'
import { canSaveProperty, emptyPropertyForm, formOf, kindOf, type Property, type PropertyForm } from './propertyRules'

/** Customers whose name contains the text (any case) or whose phone contains it, the first 8. */
export function ownerMatches(customers: Customer[], text: string): Customer[] {
  const query = text.trim().toLowerCase()
  if (!query) return []
  return customers
    .filter((c) => c.name.toLowerCase().includes(query) || (c.phone ?? '').includes(text.trim()))
    .slice(0, 8)
}

export interface PropertyDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  /** The property being edited; null to add one. */
  editing: Property | null
  customers: Customer[]
  /** Disables saving (a create is running). */
  busy: boolean
  onSave: (form: PropertyForm) => Promise<void>
}

function Field({ id, label, children }: { id: string; label: string; children: React.ReactNode }) {
  return (
    <div className="space-y-1.5">
      <Label htmlFor={id}>{label}</Label>
      {children}
    </div>
  )
}

export function PropertyDialog({ open, onOpenChange, editing, customers, busy, onSave }: PropertyDialogProps) {
  const { symbol } = useCurrency()
  const [form, setForm] = React.useState<PropertyForm>(emptyPropertyForm)
  const [owner, setOwner] = React.useState<{ id: string; name: string; phone?: string | null } | null>(null)
  const [ownerText, setOwnerText] = React.useState('')
  const [addingCustomer, setAddingCustomer] = React.useState(false)
  const [saving, setSaving] = React.useState(false)

  React.useEffect(() => {
    if (!open) return
    setForm(editing ? formOf(editing) : emptyPropertyForm)
    setOwner(editing?.owner ?? null)
    setOwnerText('')
  }, [open, editing])

  const set = <K extends keyof PropertyForm>(key: K, value: PropertyForm[K]) => setForm((f) => ({ ...f, [key]: value }))
  const text = (key: keyof PropertyForm) => ({
    value: form[key] as string,
    onChange: (e: React.ChangeEvent<HTMLInputElement | HTMLTextAreaElement>) => set(key, e.target.value as never),
  })

  const pickOwner = (c: { id: string | number; name: string; phone?: string | null } | null) => {
    setOwner(c ? { id: String(c.id), name: c.name, phone: c.phone } : null)
    set('ownerId', c ? String(c.id) : '')
    setOwnerText('')
  }

  const matches = ownerMatches(customers, ownerText)
  const showListing = !editing && !form.isMultiUnit
  const disabled = busy || saving || !canSaveProperty(form)

  const submit = async () => {
    if (disabled) return
    setSaving(true)
    try {
      await onSave(form)
    } finally {
      setSaving(false)
    }
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-2xl">
        <DialogHeader>
          <DialogTitle>{editing ? 'Edit Property' : 'Add Property'}</DialogTitle>
        </DialogHeader>
        <div className="grid gap-4 sm:grid-cols-2">
          <div className="sm:col-span-2">
            <Field id="re-title" label="Title *">
              <Input id="re-title" placeholder="e.g. Sunset Towers" {...text('title')} />
            </Field>
          </div>
          <div className="sm:col-span-2">
            <OptionSelect
              listType="property_type"
              kind={kindOf.property_type}
              value={form.propertyType}
              onChange={(v) => set('propertyType', v)}
              optional
            />
          </div>
          {!editing && (
            <label className="flex items-center gap-2 text-sm sm:col-span-2">
              <Checkbox checked={form.isMultiUnit} onCheckedChange={(v) => set('isMultiUnit', v === true)} />
              This is a multi-unit building (add units individually after creating)
            </label>
          )}
          <Field id="re-address1" label="Address Line 1 *">
            <Input id="re-address1" {...text('addressLine1')} />
          </Field>
          <Field id="re-address2" label="Address Line 2">
            <Input id="re-address2" {...text('addressLine2')} />
          </Field>
          <Field id="re-city" label="City *">
            <Input id="re-city" {...text('city')} />
          </Field>
          <Field id="re-state" label="State">
            <Input id="re-state" {...text('state')} />
          </Field>
          <Field id="re-country" label="Country *">
            <Input id="re-country" {...text('country')} />
          </Field>
          <Field id="re-postal" label="Postal Code">
            <Input id="re-postal" {...text('postalCode')} />
          </Field>

          <div className="space-y-1.5 sm:col-span-2">
            <Label htmlFor="re-owner">Owner (optional)</Label>
            {owner ? (
              <div className="flex items-center justify-between rounded-md border border-border px-3 py-2">
                <div className="min-w-0 text-sm">
                  <span className="font-medium">{owner.name}</span>
                  {owner.phone && <span className="text-muted-foreground"> — {owner.phone}</span>}
                </div>
                <Button variant="ghost" size="icon" aria-label="Clear owner" onClick={() => pickOwner(null)}>
                  <XIcon />
                </Button>
              </div>
            ) : (
              <>
                <Input
                  id="re-owner"
                  autoComplete="off"
                  placeholder="Search customer by name/phone, or leave blank if business-owned"
                  value={ownerText}
                  onChange={(e) => setOwnerText(e.target.value)}
                />
                {matches.length > 0 && (
                  <ul role="listbox" aria-label="Matching customers" className="rounded-md border border-border bg-popover text-sm">
                    {matches.map((c) => (
                      <li key={c.id} role="option" aria-selected={false}>
                        <button type="button" className="w-full px-3 py-2 text-left hover:bg-accent" onClick={() => pickOwner(c)}>
                          {c.name} — {c.phone ?? ''}
                        </button>
                      </li>
                    ))}
                  </ul>
                )}
                <button
                  type="button"
                  className="text-xs font-medium text-primary hover:underline"
                  onClick={() => setAddingCustomer(true)}
                >
                  Add new customer
                </button>
              </>
            )}
          </div>

          <div className="sm:col-span-2">
            <Field id="re-amenities" label="Amenities (comma-separated)">
              <Input id="re-amenities" placeholder="Parking, Pool, Gym" {...text('amenities')} />
            </Field>
          </div>
          <div className="sm:col-span-2">
            <Field id="re-description" label="Description">
              <Textarea id="re-description" rows={3} {...text('description')} />
            </Field>
          </div>

          {showListing && (
            <fieldset className="grid gap-4 rounded-md border border-border p-4 sm:col-span-2 sm:grid-cols-2">
              <legend className="px-1 text-sm font-medium">Listing details (this property is a single unit)</legend>
              <OptionSelect listType="purpose" kind={kindOf.purpose} value={form.purpose} onChange={(v) => set('purpose', v)} optional />
              <Field id="re-price" label="List Price">
                <div className="flex items-center gap-2">
                  <span className="text-sm text-muted-foreground">{symbol}</span>
                  <Input id="re-price" type="number" min={0} step={0.01} {...text('listPrice')} />
                </div>
              </Field>
              <Field id="re-bedrooms" label="Bedrooms">
                <Input id="re-bedrooms" type="number" min={0} step={1} {...text('bedrooms')} />
              </Field>
              <Field id="re-bathrooms" label="Bathrooms">
                <Input id="re-bathrooms" type="number" min={0} step={0.5} {...text('bathrooms')} />
              </Field>
              <Field id="re-area" label="Area (sq ft)">
                <Input id="re-area" type="number" min={0} {...text('areaSqFt')} />
              </Field>
              <OptionSelect listType="furnishing" kind="Furnishing" value={form.furnishing} onChange={(v) => set('furnishing', v)} optional />
            </fieldset>
          )}
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button disabled={disabled} onClick={() => void submit()}>
            {saving || busy ? 'Saving...' : editing ? 'Save Changes' : 'Add Property'}
          </Button>
        </DialogFooter>
        <AddCustomerDialog
          open={addingCustomer}
          onOpenChange={setAddingCustomer}
          initialName={ownerText}
          onCreated={(c) => pickOwner(c)}
        />
      </DialogContent>
    </Dialog>
  )
}
