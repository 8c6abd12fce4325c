// A form field over one of the agency's option lists: its label, "Add new" (which adds a name to the list
// and selects it at once) and a select of the names. The list loads when the field mounts.
import * as React from 'react'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { createPropertyOption, fetchPropertyOptions, selectOptionsActionLoading, selectOptionsOf } from './propertyOptionsSlice'
import type { ListType } from './propertyRules'

/** The select's value for "no option" (a select item cannot carry an empty value). */
const NONE = '__none__'

export interface OptionSelectProps {
  listType: ListType
  /** The option kind's name: the label, and the name in "Add {kind}". */
  kind: string
  value: string
  onChange: (name: string) => void
  /** Offers "—" for an empty value. */
  optional?: boolean
}

export function OptionSelect({ listType, kind, value, onChange, optional = false }: OptionSelectProps) {
  const dispatch = useAppDispatch()
  const options = useAppSelector(selectOptionsOf(listType))
  const busy = useAppSelector(selectOptionsActionLoading)
  const [adding, setAdding] = React.useState(false)
  const [name, setName] = React.useState('')
  const id = React.useId()

  React.useEffect(() => {
    void dispatch(fetchPropertyOptions(listType))
  }, [dispatch, listType])

  // A stored name whose option has been deleted still shows as the value.
  const names = options.map((o) => o.name)
  if (value && !names.includes(value)) names.push(value)

  const add = async () => {
    const text = name.trim()
    if (!text || busy) return
    const result = await dispatch(createPropertyOption({ listType, name: text }))
    if (createPropertyOption.fulfilled.match(result)) {
      onChange(result.payload.name)
      toast.success(`${kind} added`)
      setAdding(false)
      setName('')
    } else {
      toast.error(`Failed to add ${kind.toLowerCase()}`)
    }
  }

  return (
    <div className="space-y-1.5">
      <div className="flex items-center justify-between">
        <Label htmlFor={id}>{kind}</Label>
        <button type="button" className="text-xs font-medium text-primary hover:underline" onClick={() => setAdding(true)}>
          Add new
        </button>
      </div>
      <Select value={value || (optional ? NONE : undefined)} onValueChange={(v) => onChange(v === NONE ? '' : v)}>
        <SelectTrigger id={id} className="w-full" aria-label={kind}>
          <SelectValue placeholder="Select..." />
        </SelectTrigger>
        <SelectContent>
          {optional && <SelectItem value={NONE}>—</SelectItem>}
          {names.map((n) => (
            <SelectItem key={n} value={n}>
              {n}
            </SelectItem>
          ))}
        </SelectContent>
      </Select>

      <Dialog open={adding} onOpenChange={setAdding}>
        <DialogContent className="sm:max-w-sm">
          <DialogHeader>
            <DialogTitle>Add {kind}</DialogTitle>
          </DialogHeader>
          <Input
            autoFocus
            aria-label={kind}
            placeholder={`e.g. ${kind}`}
            value={name}
            onChange={(e) => setName(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter') {
                e.preventDefault()
                void add()
              }
            }}
          />
          <DialogFooter>
            <Button variant="outline" onClick={() => setAdding(false)}>
              Cancel
            </Button>
            <Button disabled={busy || !name.trim()} onClick={() => void add()}>
              Add
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  )
}
