// An order's status as a coloured badge.
import { cn } from '@ui/utils'
import { orderStatusClasses } from './restaurantRules'

export function OrderStatusBadge({ status }: { status: string }) {
  return <span className={cn('inline-flex rounded-full px-2.5 py-0.5 text-xs font-medium', orderStatusClasses(status))}>{status}</span>
}

export function Figure({ label, value, caption }: { label: string; value: string; caption: string }) {
  return (
    <div role="group" aria-label={label} className="rounded-lg border border-border bg-card p-4">
      <p className="text-sm text-muted-foreground">{label}</p>
      <p className="mt-1 text-2xl font-semibold text-foreground">{value}</p>
      <p className="text-xs text-muted-foreground">{caption}</p>
    </div>
  )
}
