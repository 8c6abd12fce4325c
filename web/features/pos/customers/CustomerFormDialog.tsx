// "Add New Customer" / "Edit Customer": the one customer form.
import * as React from 'react'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PhoneInput } from '@ui/phone-input'
import { isValidPhone } from '@ui/phone'
import { Textarea } from '@ui/textarea'
import type { Customer } from '@ui/customer-quick-search'
import { emptyCustomerForm, type CustomerForm } from '@core/customers/customersSlice'

export interface CustomerFormDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  /** The customer being edited; absent when adding. */
  customer?: Customer | null
  saving: boolean
  onSubmit: (form: CustomerForm) => void
}

/** The form's starting values: the record's, empty for missing ones. */
export function formFromCustomer(customer?: Customer | null): CustomerForm {
  if (!customer) return { ...emptyCustomerForm }
  return {
    name: customer.name ?? '',
    phone: customer.phone ?? '',
    email: customer.email ?? '',
    address: customer.address ?? '',
    notes: customer.notes ?? '',
  }
}

export function canSaveCustomer(form: CustomerForm): boolean {
  return form.name.trim() !== '' && (!form.phone || isValidPhone(form.phone))
}

export function CustomerFormDialog({ open, onOpenChange, customer, saving, onSubmit }: CustomerFormDialogProps) {
  const editing = !!customer
  const [form, setForm] = React.useState<CustomerForm>(() => formFromCustomer(customer))
  React.useEffect(() => {
    if (open) setForm(formFromCustomer(customer))
  }, [open, customer])

  const set = (key: keyof CustomerForm) => (value: string) => setForm((f) => ({ ...f, [key]: value }))
  const submit = (event: React.FormEvent) => {
    event.preventDefault()
    if (canSaveCustomer(form) && !saving) onSubmit(form)
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>{editing ? 'Edit Customer' : 'Add New Customer'}</DialogTitle>
        </DialogHeader>
        <form className="grid gap-4" onSubmit={submit}>
          <div className="grid gap-2">
            <Label htmlFor="customer-name">Full Name *</Label>
            <Input
              id="customer-name"
              value={form.name}
              placeholder="Enter customer name"
              onChange={(e) => set('name')(e.target.value)}
            />
          </div>
          <div className="grid gap-2">
            <Label>Phone Number</Label>
            <PhoneInput value={form.phone} onChange={set('phone')} />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="customer-email">Email Address</Label>
            <Input id="customer-email" type="email" value={form.email} onChange={(e) => set('email')(e.target.value)} />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="customer-address">Address</Label>
            <Textarea
              id="customer-address"
              rows={2}
              value={form.address}
              placeholder="Full address"
              onChange={(e) => set('address')(e.target.value)}
            />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="customer-notes">Notes</Label>
            <Textarea
              id="customer-notes"
              rows={2}
              value={form.notes}
              placeholder="Internal notes"
              onChange={(e) => set('notes')(e.target.value)}
            />
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={saving || !canSaveCustomer(form)}>
              {editing ? (saving ? 'Saving…' : 'Update Customer') : saving ? 'Adding…' : 'Add Customer'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}
