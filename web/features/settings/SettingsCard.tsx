import type { ReactNode } from 'react'
import { cn } from '@ui/utils'

/** A titled card of the settings page. */
export function SettingsCard({
  title,
  description,
  icon,
  children,
  className,
}: {
  title: string
  description?: string
  icon?: ReactNode
  children: ReactNode
  className?: string
}) {
  return (
    <section
      aria-label={title}
      className={cn('rounded-xl border border-border bg-card p-5 text-card-foreground shadow-xs', className)}
    >
      <header className="mb-4">
        <h2 className="flex items-center gap-2 text-base font-semibold">
          {icon}
          {title}
        </h2>
        {description && <p className="mt-1 text-sm text-muted-foreground">{description}</p>}
      </header>
      {children}
    </section>
  )
}

const labelClass = 'text-sm font-medium leading-none text-foreground'

/** A label over its field, with an optional hint below. */
export function Field({
  id,
  label,
  hint,
  children,
  className,
}: {
  /** The field's id; without one the label is plain text (for composite inputs). */
  id?: string
  label: string
  hint?: string
  children: ReactNode
  className?: string
}) {
  return (
    <div className={cn('flex flex-col gap-1.5', className)}>
      {id ? (
        <label htmlFor={id} className={labelClass}>
          {label}
        </label>
      ) : (
        <span className={labelClass}>{label}</span>
      )}
      {children}
      {hint && <p className="text-xs text-muted-foreground">{hint}</p>}
    </div>
  )
}
