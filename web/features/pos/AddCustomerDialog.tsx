// The sale screen's quick add of a customer: a name and an optional phone number.
import * as React from 'react'
import { Button } from '@ui/button'
import { createCustomerInline, type Customer } from '@ui/customer-quick-search'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PhoneInput } from '@ui/phone-input'
import { isValidPhone } from '@ui/phone'

export default function AddCustomerDialog({
  open,
  onOpenChange,
  onCreated,
}: {
  open: boolean
  onOpenChange: (open: boolean) => void
  onCreated: (c: Customer) => void
}) {
  const [name, setName] = React.useState('')
  const [phone, setPhone] = React.useState('')
  const [adding, setAdding] = React.useState(false)
  React.useEffect(() => {
    if (open) {
      setName('')
      setPhone('')
    }
  }, [open])
  const valid = name.trim() !== '' && (phone.trim() === '' || isValidPhone(phone))
  const add = async () => {
    setAdding(true)
    try {
      const created = await createCustomerInline({ name, phone: phone.trim() || undefined })
      onCreated(created)
      onOpenChange(false)
    } catch {
      // The dialog stays open; nothing is shown.
    } finally {
      setAdding(false)
    }
  }
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>Add New Customer</DialogTitle>
        </DialogHeader>
        <div className="space-y-3">
          <div className="space-y-1">
            <Label htmlFor="pos-new-customer-name">Name *</Label>
            <Input
              id="pos-new-customer-name"
              placeholder="Customer name"
              value={name}
              onChange={(e) => setName(e.target.value)}
            />
          </div>
          <div className="space-y-1">
            <Label>Phone</Label>
            <PhoneInput value={phone} onChange={setPhone} />
          </div>
        </div>
        <DialogFooter>
          <Button disabled={!valid || adding} onClick={add}>
            {adding ? 'Adding...' : 'Add Customer'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

