// A labelled radio group of colour swatches; each page brings its own colours and looks. Also the state
// of a dialog that names, describes and colours a record.
import * as React from 'react'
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
