// A labelled radio group of colour swatches; each page brings its own colours and looks. Also the state
// of a dialog that names, describes and colours a record, and that dialog's frame.
import * as React from 'react'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { cn } from '@ui/utils'

export interface NamedColour {
  name: string
  description?: string | null
  color?: string | null
}

export interface NamedColourBody {
  name: string
  description: string
  color: string
}

/** The dialog's fields, filled from the record on each opening; submit saves trimmed text and closes. */
export function useNamedColourForm(opts: {
  open: boolean
  editing: NamedColour | null
  fallback: string
  saving: boolean
  onSave: (body: NamedColourBody) => Promise<boolean>
  onOpenChange: (open: boolean) => void
}) {
  const { open, editing, fallback, saving, onSave, onOpenChange } = opts
  const [name, setName] = React.useState('')
  const [description, setDescription] = React.useState('')
  const [color, setColor] = React.useState(fallback)
  React.useEffect(() => {
    if (!open) return
    setName(editing?.name ?? '')
    setDescription(editing?.description ?? '')
    setColor(editing?.color || fallback)
  }, [open, editing, fallback])

  const submit = async (event: React.FormEvent) => {
    event.preventDefault()
    if (!name.trim() || saving) return
    if (await onSave({ name: name.trim(), description: description.trim(), color })) onOpenChange(false)
  }
  return { name, setName, description, setDescription, color, setColor, submit }
}

export interface SwatchPickerProps {
  swatches: readonly string[]
  value: string
  onChange: (colour: string) => void
  /** the field's wrapper, the swatch row, one swatch and the chosen swatch */
  className?: string
  rowClassName?: string
  swatchClassName?: string
  chosenClassName?: string
}

export function SwatchPicker({ swatches, value, onChange, className, rowClassName, swatchClassName, chosenClassName }: SwatchPickerProps) {
  return (
    <div className={cn('grid', className)}>
      <span className="text-sm font-medium">Color</span>
      <div className={cn('flex flex-wrap gap-2', rowClassName)} role="radiogroup" aria-label="Color">
        {swatches.map((c) => (
          <button
            key={c}
            type="button"
            role="radio"
            aria-checked={value === c}
            aria-label={c}
            className={cn('rounded-full', swatchClassName, value === c && chosenClassName)}
            style={{ backgroundColor: c }}
            onClick={() => onChange(c)}
          />
        ))}
      </div>
    </div>
  )
}

export type NamedColourFields = ReturnType<typeof useNamedColourForm>

export interface NamedColourDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  editing: NamedColour | null
  fallback: string
  saving: boolean
  onSave: (body: NamedColourBody) => Promise<boolean>
  title: string
  submitLabel: string
  /** the page's own fields over the form's state */
  children: (fields: NamedColourFields) => React.ReactNode
}

/** The dialog around a name/description/colour form, with Cancel and the save button. */
export function NamedColourDialog({ open, onOpenChange, editing, fallback, saving, onSave, title, submitLabel, children }: NamedColourDialogProps) {
  const fields = useNamedColourForm({ open, editing, fallback, saving, onSave, onOpenChange })
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
        </DialogHeader>
        <form className="grid gap-4" onSubmit={(e) => void fields.submit(e)}>
          {children(fields)}
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={!fields.name.trim() || saving}>
              {saving ? 'Saving...' : submitLabel}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}
