import { useId } from 'react'
import { periodOptions, type PeriodMode } from './period'
import { cn } from './utils'

export interface PeriodFilterProps {
  mode: PeriodMode | string
  onModeChange: (mode: PeriodMode) => void
  customStart?: string
  onCustomStartChange?: (date: string) => void
  customEnd?: string
  onCustomEndChange?: (date: string) => void
  label?: string
  className?: string
}

const fieldClasses =
  'h-9 rounded-md border border-input bg-input-background px-2 text-sm text-foreground dark:bg-input/30'

/** A period picker: a native select of the period choices and, for "Custom", two date inputs. */
export function PeriodFilter({
  mode,
  onModeChange,
  customStart = '',
  onCustomStartChange,
  customEnd = '',
  onCustomEndChange,
  label = 'Period',
  className,
}: PeriodFilterProps) {
  const id = useId()
  return (
    <div className={cn('flex flex-wrap items-center gap-2', className)} data-slot="period-filter">
      {label && (
        <label htmlFor={id} className="text-xs text-muted-foreground">
          {label}
        </label>
      )}
      <select
        id={id}
        aria-label={label || 'Period'}
        className={fieldClasses}
        value={mode}
        onChange={(e) => onModeChange(e.target.value as PeriodMode)}
      >
        {periodOptions.map((o) => (
          <option key={o.value} value={o.value}>
            {o.label}
          </option>
        ))}
      </select>
      {mode === 'custom' && (
        <>
          <input
            type="date"
            aria-label="Start date"
            className={fieldClasses}
            value={customStart}
            onChange={(e) => onCustomStartChange?.(e.target.value)}
          />
          <span className="text-xs text-muted-foreground">to</span>
          <input
            type="date"
            aria-label="End date"
            className={fieldClasses}
            value={customEnd}
            onChange={(e) => onCustomEndChange?.(e.target.value)}
          />
        </>
      )}
    </div>
  )
}
