// A customer select of the area's forms ("none" first, then the loaded customers) with "Add new", which
// adds one through the shared dialog and picks it.
import * as React from 'react'
import { AddCustomerDialog } from '@core/customers/AddCustomerDialog'
import type { Customer } from '@ui/customer-quick-search'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'

const NONE = 'none'

export interface CustomerSelectProps {
  id: string
  customers: Customer[]
  value: string
  noneLabel: string
  onChange: (customerId: string) => void
}

export function CustomerSelect({ id, customers, value, noneLabel, onChange }: CustomerSelectProps) {
  const [adding, setAdding] = React.useState(false)
  // A customer just added may not be among the loaded ones yet.
  const [added, setAdded] = React.useState<Customer | null>(null)
  const options = added && !customers.some((c) => String(c.id) === String(added.id)) ? [added, ...customers] : customers
  return (
    <div className="flex items-center gap-2">
      <Select value={value || NONE} onValueChange={(v) => onChange(v === NONE ? '' : v)}>
        <SelectTrigger id={id} className="w-full">
          <SelectValue />
        </SelectTrigger>
        <SelectContent>
          <SelectItem value={NONE}>{noneLabel}</SelectItem>
          {options.map((c) => (
            <SelectItem key={c.id} value={String(c.id)}>
              {c.name}
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
      <button type="button" className="shrink-0 text-xs font-medium text-primary hover:underline" onClick={() => setAdding(true)}>
        Add new
      </button>
      <AddCustomerDialog
        open={adding}
        onOpenChange={setAdding}
        initialName=""
        onCreated={(c) => {
          setAdded(c)
          onChange(String(c.id))
        }}
      />
    </div>
  )
}
