// "Customer Details": one customer's record and figures.
import type { ReactNode } from 'react'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import type { Customer } from '@ui/customer-quick-search'
import { totalSpentLabel } from './customerRules'

export interface CustomerDetailsDialogProps {
  customer: Customer | null
  onOpenChange: (open: boolean) => void
  onEdit: (customer: Customer) => void
  fmt: (amount: number | string | null | undefined) => string
}

function Line({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="grid grid-cols-3 gap-2 text-sm">
      <dt className="text-muted-foreground">{label}</dt>
      <dd className="col-span-2 break-words text-foreground">{children}</dd>
    </div>
  )
}

function Figure({ label, value }: { label: string; value: ReactNode }) {
  return (
    <div className="rounded-md border border-border p-3 text-center">
      <p className="text-xs text-muted-foreground">{label}</p>
      <p className="text-lg font-semibold text-foreground">{value}</p>
    </div>
  )
}

export function CustomerDetailsDialog({ customer, onOpenChange, onEdit, fmt }: CustomerDetailsDialogProps) {
  return (
    <Dialog open={!!customer} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>Customer Details</DialogTitle>
        </DialogHeader>
        {customer && (
          <div className="grid gap-4">
            <dl className="grid gap-2">
              <Line label="Customer ID">{String(customer.id)}</Line>
              <Line label="Name">{customer.name}</Line>
              <Line label="Phone">{customer.phone || '—'}</Line>
              <Line label="Email">{customer.email || '—'}</Line>
              <Line label="Address">{customer.address || '—'}</Line>
              {customer.notes && <Line label="Notes">{customer.notes}</Line>}
            </dl>
            <div className="grid grid-cols-3 gap-2">
              <Figure label="Total Orders" value={customer.totalOrders ?? 0} />
              <Figure label="Total Spent" value={totalSpentLabel(customer, fmt)} />
              <Figure label="Total Tickets" value={customer.totalTickets ?? 0} />
            </div>
            <dl className="grid gap-2">
              {customer.joinedDate && <Line label="Joined Date">{customer.joinedDate.slice(0, 10)}</Line>}
              {customer.lastVisit && <Line label="Last Visit">{customer.lastVisit.slice(0, 10)}</Line>}
            </dl>
          </div>
        )}
        <DialogFooter>
          <Button variant="outline" onClick={() => onOpenChange(false)}>
            Close
          </Button>
          <Button onClick={() => customer && onEdit(customer)}>Edit Customer</Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
