// A select whose list has a search line: options filter by case-insensitive substring, "No results found."
// when none match; the search text clears when the list closes.
import { useState } from 'react'
import { CheckIcon, ChevronDownIcon } from 'lucide-react'
import { Popover, PopoverContent, PopoverTrigger } from '@ui/popover'
import { selectTriggerClasses } from '@ui/select'
import { cn } from '@ui/utils'

export interface SearchableOption {
  value: string
  label: string
}

export interface SearchableSelectProps {
  value: string
  onChange: (value: string) => void
  options: SearchableOption[]
  /** The accessible name of the trigger. */
  label: string
  searchPlaceholder?: string
  /** Shown while no option is chosen (the label otherwise). */
  placeholder?: string
  /** Shown when no option matches (or there are none). */
  emptyText?: string
  className?: string
}

export function filterOptions(options: SearchableOption[], text: string): SearchableOption[] {
  const needle = text.trim().toLowerCase()
  return needle ? options.filter((option) => option.label.toLowerCase().includes(needle)) : options
}

export function SearchableSelect({
  value,
  onChange,
  options,
  label,
  searchPlaceholder = 'Search...',
  placeholder,
  emptyText = 'No results found.',
  className,
}: SearchableSelectProps) {
  const [open, setOpen] = useState(false)
  const [text, setText] = useState('')
  const chosen = options.find((option) => option.value === value)
  const shown = filterOptions(options, text)
  const openChange = (next: boolean) => {
    setOpen(next)
    if (!next) setText('')
  }
  return (
    <Popover open={open} onOpenChange={openChange}>
      <PopoverTrigger asChild>
        <button
          type="button"
          role="combobox"
          aria-expanded={open}
          aria-label={label}
          data-slot="select-trigger"
          data-size="default"
          className={cn(selectTriggerClasses, 'w-44', className)}
        >
          <span className={cn('truncate', !chosen && placeholder && 'text-muted-foreground')}>{chosen?.label ?? placeholder ?? label}</span>
          <ChevronDownIcon className="size-4 opacity-50" />
        </button>
      </PopoverTrigger>
      <PopoverContent align="start" className="w-60 p-1">
        <input
          autoFocus
          value={text}
          onChange={(event) => setText(event.target.value)}
          placeholder={searchPlaceholder}
          aria-label={searchPlaceholder}
          className="mb-1 h-8 w-full rounded border border-input bg-transparent px-2 text-sm outline-none"
        />
        <div role="listbox" aria-label={label} className="max-h-64 overflow-y-auto">
          {shown.length === 0 ? (
            <div className="px-2 py-2 text-sm text-muted-foreground">{emptyText}</div>
          ) : (
            shown.map((option) => (
              <button
                key={option.value}
                type="button"
                role="option"
                aria-selected={option.value === value}
                className="flex w-full items-center justify-between rounded px-2 py-1.5 text-left text-sm hover:bg-accent"
                onClick={() => {
                  onChange(option.value)
                  openChange(false)
                }}
              >
                <span className="truncate">{option.label}</span>
                {option.value === value && <CheckIcon className="size-4" />}
              </button>
            ))
          )}
        </div>
      </PopoverContent>
    </Popover>
  )
}
