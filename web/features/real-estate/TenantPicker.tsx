// The tenant search of the area's forms: the loaded customers matched by name or phone while the field has
// focus, or one added on the spot with "Add new customer"; the picked one is shown with "Change".
import * as React from 'react'
import { AddCustomerDialog } from '@core/customers/AddCustomerDialog'
import { Button } from '@ui/button'
import type { Customer } from '@ui/customer-quick-search'
import { Input } from '@ui/input'
import { ownerMatches } from './PropertyDialog'
import { MatchList, useFocusedList } from './UnitPicker'

export interface TenantPickerProps {
  /** The input's id, for the form's label. */
  id: string
  customers: Customer[]
  picked: Customer | null
  onPick: (customer: Customer | null) => void
}

export function TenantPicker({ id, customers, picked, onPick }: TenantPickerProps) {
  const [text, setText] = React.useState('')
  const [adding, setAdding] = React.useState(false)
  const list = useFocusedList()
  const matches = ownerMatches(customers, text)

  return (
    <>
      {picked ? (
        <div className="flex items-center justify-between rounded-md border border-border px-3 py-2 text-sm">
          <span>
            <span className="font-medium">{picked.name}</span>
            {picked.phone && <span className="text-muted-foreground"> — {picked.phone}</span>}
          </span>
          <Button variant="ghost" size="sm" onClick={() => onPick(null)}>
            Change
          </Button>
        </div>
      ) : (
        <>
          <Input
            id={id}
            autoComplete="off"
            placeholder="Search customer by name/phone, or leave blank"
            value={text}
            onChange={(e) => setText(e.target.value)}
            onFocus={list.onFocus}
            onBlur={list.onBlur}
          />
          {list.open && (
            <MatchList
              label="Matching customers"
              items={matches}
              text={(c) => `${c.name} — ${c.phone ?? ''}`}
              onPick={(c) => {
                onPick(c)
                setText('')
              }}
            />
          )}
          <button type="button" className="text-xs font-medium text-primary hover:underline" onClick={() => setAdding(true)}>
            Add new customer
          </button>
        </>
      )}
      <AddCustomerDialog
        open={adding}
        onOpenChange={setAdding}
        initialName={text}
        onCreated={(c) => {
          onPick(c)
          setText('')
        }}
      />
    </>
  )
}
