// "Add New Customer": a name and a phone, from the property, lease and ticket forms. The customer the server made
// is handed back, so that exactly that one is picked (not a namesake found by name afterwards).
import * as React from 'react'
import { toast } from 'sonner'
import { useAppDispatch } from '@core/store'
import { createCustomer, fetchCustomers } from '@core/customers/customersSlice'
import { Button } from '@ui/button'
import type { Customer } from '@ui/customer-quick-search'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PhoneInput } from '@ui/phone-input'
import { isValidPhone } from '@ui/phone'

export interface AddCustomerDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  /** The name the dialog starts with (the text typed in the customer search). */
  initialName: string
  onCreated: (customer: Customer) => void
}

export function AddCustomerDialog({ open, onOpenChange, initialName, onCreated }: AddCustomerDialogProps) {
  const dispatch = useAppDispatch()
  const [name, setName] = React.useState(initialName)
  const [phone, setPhone] = React.useState('')
  const [adding, setAdding] = React.useState(false)

  React.useEffect(() => {
    if (!open) return
    setName(initialName)
    setPhone('')
  }, [open, initialName])

  const phoneValid = isValidPhone(phone)

  const add = async () => {
    setAdding(true)
    const result = await dispatch(createCustomer({ name: name.trim(), phone: phone.trim(), email: '', address: '', notes: '' }))
    setAdding(false)
    if (!createCustomer.fulfilled.match(result)) {
      toast.error('Failed to add customer')
      return
    }
    void dispatch(fetchCustomers({ page: 1, limit: 200 }))
    onCreated(result.payload)
    toast.success('Customer added')
    onOpenChange(false)
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>Add New Customer</DialogTitle>
        </DialogHeader>
        <div className="space-y-4">
          <div className="space-y-1.5">
            <Label htmlFor="re-new-customer-name">Name *</Label>
            <Input id="re-new-customer-name" placeholder="Customer name" value={name} onChange={(e) => setName(e.target.value)} />
          </div>
          <div className="space-y-1.5">
            <Label>Phone</Label>
            <PhoneInput value={phone} onChange={setPhone} />
            {!phoneValid && <p className="text-xs text-red-600 dark:text-red-400">Please enter a valid phone number</p>}
          </div>
        </div>
        <DialogFooter>
          <Button variant="outline" disabled={adding} onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button disabled={adding || !name.trim() || !phoneValid} onClick={() => void add()}>
            {adding ? 'Adding...' : 'Add Customer'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
