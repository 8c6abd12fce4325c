import * as React from 'react'
import { CheckIcon, ChevronsUpDownIcon, XIcon } from 'lucide-react'
import { Badge } from './badge'
import { Button } from './button'
import { Popover, PopoverContent, PopoverTrigger } from './popover'
import { cn } from './utils'

export interface MultiSelectOption {
  value: string
  label: string
}

export interface MultiSelectProps {
  options: MultiSelectOption[]
  selected: string[]
  onChange: (values: string[]) => void
  placeholder?: string
  className?: string
}

/** The options to show as badges: the chosen ones, in the options' order. */
export function chosenOptions(options: MultiSelectOption[], selected: string[]): MultiSelectOption[] {
  const chosen = new Set(selected)
  return options.filter((option) => chosen.has(option.value))
}

/** Removes a chosen value, or adds it at the end. */
export function toggleValue(selected: string[], value: string): string[] {
  return selected.includes(value) ? selected.filter((v) => v !== value) : [...selected, value]
}

export function MultiSelect({
  options,
  selected,
  onChange,
  placeholder = 'Select items...',
  className,
}: MultiSelectProps) {
  const [open, setOpen] = React.useState(false)
  const badges = chosenOptions(options, selected)

  const remove = (value: string) => onChange(selected.filter((v) => v !== value))

  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button
          type="button"
          variant="outline"
          role="combobox"
          aria-expanded={open}
          data-slot="multi-select"
          className={cn('h-auto min-h-9 w-full justify-between px-3 py-1.5 font-normal', className)}
        >
          <span className="flex flex-1 flex-wrap items-center gap-1 overflow-hidden">
            {badges.length === 0 ? (
              <span className="text-muted-foreground">{placeholder}</span>
            ) : (
              badges.map((option) => (
                <Badge key={option.value} variant="secondary" className="gap-1 pr-1">
                  {option.label}
                  <span
                    role="button"
                    tabIndex={0}
                    aria-label={`Remove ${option.label}`}
                    className="rounded-sm opacity-70 hover:opacity-100"
                    onPointerDown={(event) => {
                      event.preventDefault()
                      event.stopPropagation()
                    }}
                    onClick={(event) => {
                      event.preventDefault()
                      event.stopPropagation()
                      remove(option.value)
                    }}
                    onKeyDown={(event) => {
                      if (event.key === 'Enter') {
                        event.preventDefault()
                        event.stopPropagation()
                        remove(option.value)
                      }
                    }}
                  >
                    <XIcon className="size-3" />
                  </span>
                </Badge>
              ))
            )}
          </span>
          <ChevronsUpDownIcon className="ml-2 size-4 shrink-0 opacity-50" />
        </Button>
      </PopoverTrigger>
      <PopoverContent
        align="start"
        className="max-h-64 w-(--radix-popover-trigger-width) overflow-y-auto p-1"
      >
        {options.length === 0 ? (
          <p className="px-2 py-3 text-center text-sm text-muted-foreground">No options available</p>
        ) : (
          <div role="listbox" aria-multiselectable="true">
            {options.map((option) => {
              const isChosen = selected.includes(option.value)
              return (
                <div
                  key={option.value}
                  role="option"
                  aria-selected={isChosen}
                  tabIndex={0}
                  className="flex cursor-pointer select-none items-center gap-2 rounded-sm px-2 py-1.5 text-sm outline-none hover:bg-accent hover:text-accent-foreground focus-visible:bg-accent"
                  onClick={() => onChange(toggleValue(selected, option.value))}
                  onKeyDown={(event) => {
                    if (event.key === 'Enter' || event.key === ' ') {
                      event.preventDefault()
                      onChange(toggleValue(selected, option.value))
                    }
                  }}
                >
                  <CheckIcon className={cn('size-4', isChosen ? 'opacity-100' : 'opacity-0')} />
                  {option.label}
                </div>
              )
            })}
          </div>
        )}
      </PopoverContent>
    </Popover>
  )
}
