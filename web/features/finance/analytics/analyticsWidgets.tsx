// What the analytics and branch pages share: the figure card, the change line, the bar list, the spinner.
import type { ReactNode } from 'react'
import { ArrowDown, ArrowUp, Loader2 } from 'lucide-react'
import { cn } from '@ui/utils'
import { grouped, type BarRow, type ChangeView } from './analyticsModel'

export function StatCard({ icon, label, value, children }: { icon: ReactNode; label: string; value: ReactNode; children?: ReactNode }) {
  return (
    <div className="rounded-lg border border-border bg-card p-4" role="group" aria-label={label}>
      <div className="flex items-center justify-between gap-2 text-sm text-muted-foreground">
        <span>{label}</span>
        <span className="text-muted-foreground [&_svg]:size-4">{icon}</span>
      </div>
      <p className="mt-2 text-2xl font-semibold text-foreground" data-testid="card-value">
        {value}
      </p>
      {children}
    </div>
  )
}

export function ChangeLine({ change }: { change: ChangeView }) {
  return (
    <p className="mt-1 flex items-center gap-1 text-xs" data-testid="card-change">
      <span className={cn('inline-flex items-center gap-0.5 font-medium', change.up ? 'text-green-600' : 'text-red-600')}>
        {change.up ? <ArrowUp className="size-3" aria-label="up" /> : <ArrowDown className="size-3" aria-label="down" />}
        {change.amount}
      </span>
      <span className="text-muted-foreground">{change.caption}</span>
    </p>
  )
}

export function Panel({ title, children, className }: { title: string; children: ReactNode; className?: string }) {
  return (
    <section className={cn('rounded-lg border border-border bg-card p-4', className)} aria-label={title}>
      <h2 className="mb-4 font-semibold text-foreground">{title}</h2>
      {children}
    </section>
  )
}

export function BarList({ rows }: { rows: readonly BarRow[] }) {
  return (
    <ul className="space-y-3">
      {rows.map((row, i) => (
        <li key={`${row.label}-${i}`} className="flex items-center gap-3 text-sm">
          <span className="w-20 shrink-0 truncate text-right text-muted-foreground" title={row.label}>
            {row.label}
          </span>
          <span className="h-2.5 flex-1 overflow-hidden rounded-full bg-muted">
            <span className="block h-full rounded-full bg-primary" data-testid="bar" style={{ width: `${row.width}%` }} />
          </span>
          <span className="w-16 shrink-0 text-right font-medium tabular-nums text-foreground">{grouped(row.value)}</span>
        </li>
      ))}
    </ul>
  )
}

export function Spinner() {
  return (
    <div className="flex justify-center py-16" role="status" aria-label="Loading">
      <Loader2 className="size-8 animate-spin text-muted-foreground" aria-hidden="true" />
    </div>
  )
}
