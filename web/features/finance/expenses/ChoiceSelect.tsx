// A labelled select of fixed choices, as the finance filters and dialogs use it.
import { Label } from '@ui/label'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'

export interface Choice {
  value: string
  label: string
}

export interface ChoiceSelectProps {
  id: string
  label: string
  value: string
  choices: Choice[]
  onChange: (value: string) => void
  className?: string
}

export function ChoiceSelect({ id, label, value, choices, onChange, className = 'w-full' }: ChoiceSelectProps) {
  return (
    <div className="grid gap-2">
      <Label htmlFor={id}>{label}</Label>
      <Select value={value} onValueChange={onChange}>
        <SelectTrigger id={id} className={className} aria-label={label}>
          <SelectValue />
        </SelectTrigger>
        <SelectContent>
          {choices.map((c) => (
            <SelectItem key={c.value} value={c.value}>
              {c.label}
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
    </div>
  )
}

export const NONE = 'none'
export const ALL = 'all'
