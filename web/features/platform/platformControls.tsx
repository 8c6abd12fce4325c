// Small pieces the operator's dashboard and businesses pages share.
import type { ReactNode } from 'react'
import { LockIcon } from 'lucide-react'

export const nativeSelect =
  'h-9 rounded-md border border-input bg-input-background px-3 text-sm text-foreground shadow-xs outline-none focus-visible:border-ring focus-visible:ring-[3px] focus-visible:ring-ring/50 dark:bg-input/30'

/** A figure for the super-admin's eyes only: blurred under a lock and the hint for anyone else. */
export function LockedFigure({ hint, children }: { hint: string; children: ReactNode }) {
  return (
    <div className="relative" data-testid="locked-figure">
      <div aria-hidden className="pointer-events-none select-none blur-sm">
        {children}
      </div>
      <div className="absolute inset-0 flex items-center justify-center gap-1.5 text-xs font-medium">
        <LockIcon className="size-3.5" aria-hidden />
        {hint}
      </div>
    </div>
  )
}

/** "Active" green, anything else grey. */
export function StatusPill({ status }: { status: string | null | undefined }) {
  const active = String(status ?? '').toLowerCase() === 'active'
  return (
    <span
      className={`inline-flex rounded-full px-2 py-0.5 text-xs font-medium ${
        active ? 'bg-green-100 text-green-700 dark:bg-green-950/50 dark:text-green-300' : 'bg-muted text-muted-foreground'
      }`}
    >
      {status || '—'}
    </span>
  )
}

/** A business's revenue (US dollars, a number or numeric text) as money: "$73,329.05"; "—" when missing. */
export function revenueText(revenue: number | string | null | undefined): string {
  if (revenue === null || revenue === undefined || revenue === '') return '—'
  const n = typeof revenue === 'number' ? revenue : Number(revenue)
  if (!Number.isFinite(n)) return String(revenue)
  return n.toLocaleString('en-US', { style: 'currency', currency: 'USD' })
}
