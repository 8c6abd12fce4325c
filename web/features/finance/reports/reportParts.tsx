// Small pieces the report tabs share: cards with trend badges, pills, the margin ring, the skeleton.
import type { ReactNode } from 'react'
import { ArrowDownRight, ArrowUpRight } from 'lucide-react'
import { cn } from '@ui/utils'

export function TrendBadge({ value }: { value: number | null | undefined }) {
  if (value === null || value === undefined) return null
  if (value === 0) return <span className="text-xs text-gray-500">— 0%</span>
  const up = value > 0
  return (
    <span className={cn('inline-flex items-center gap-0.5 text-xs font-medium', up ? 'text-green-600' : 'text-red-600')}>
      {up ? <ArrowUpRight className="size-3" aria-label="up" /> : <ArrowDownRight className="size-3" aria-label="down" />}
      {Math.abs(value)}%
    </span>
  )
}

export function ReportCard({
  icon,
  label,
  value,
  sub,
  trend,
  caption,
}: {
  icon?: ReactNode
  label: string
  value: ReactNode
  sub?: ReactNode
  trend?: number | null
  /** What the figure counts, in a line under it. */
  caption?: string
}) {
  return (
    <div className="rounded-lg border border-border bg-card p-4" role="group" aria-label={label}>
      <div className="flex items-center justify-between gap-2">
        <span className="flex items-center gap-2 text-sm text-muted-foreground">
          {icon}
          {label}
        </span>
        <TrendBadge value={trend} />
      </div>
      <p className="mt-2 text-xl font-semibold text-foreground" data-testid="card-value">
        {value}
        {sub !== undefined && sub !== null && <span className="ml-1 text-sm font-normal text-muted-foreground">/ {sub}</span>}
      </p>
      {caption && <p className="mt-1 text-xs text-muted-foreground">{caption}</p>}
    </div>
  )
}

export function Pill({ className, children }: { className?: string; children: ReactNode }) {
  return <span className={cn('inline-block rounded-full px-2 py-0.5 text-xs font-medium', className)}>{children}</span>
}

export function MarginRing({ text, good, caption, children }: { text: string; good: boolean; caption: string; children?: ReactNode }) {
  return (
    <div className="flex items-center gap-4">
      <div
        className={cn('flex size-24 shrink-0 items-center justify-center rounded-full border-8 text-lg font-bold', good ? 'border-green-500' : 'border-red-500')}
        data-testid="margin-ring"
      >
        {text}
      </div>
      <div>
        <p className="font-medium text-foreground">{caption}</p>
        {children && <div className="text-sm text-muted-foreground">{children}</div>}
      </div>
    </div>
  )
}

export function Section({ title, right, children, className }: { title: ReactNode; right?: ReactNode; children: ReactNode; className?: string }) {
  return (
    <section className={cn('rounded-lg border border-border bg-card p-4', className)} aria-label={typeof title === 'string' ? title : undefined}>
      <div className="mb-3 flex flex-wrap items-center justify-between gap-2">
        <h2 className="font-semibold text-foreground">{title}</h2>
        {right}
      </div>
      {children}
    </section>
  )
}

const Block = ({ className }: { className?: string }) => <div className={cn('animate-pulse rounded bg-muted', className)} />

export function ReportSkeleton() {
  return (
    <div className="space-y-4" data-testid="report-skeleton">
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
        {[0, 1, 2, 3].map((i) => (
          <Block key={i} className="h-24" />
        ))}
      </div>
      <div className="grid gap-4 lg:grid-cols-2">
        <Block className="h-40" />
        <Block className="h-40" />
      </div>
      <div className="space-y-2">
        {[0, 1, 2, 3, 4, 5].map((i) => (
          <Block key={i} className="h-8" />
        ))}
      </div>
    </div>
  )
}

export const selectClasses = 'h-9 rounded-md border border-input bg-input-background px-2 text-sm text-foreground dark:bg-input/30'
