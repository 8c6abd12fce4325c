// Pieces both lounge dashboards and the owner dashboard's lounge panel draw with.
import * as React from 'react'
import { cn } from '@ui/utils'
import { tileColour } from './dashboardRules'

export function Figure({ label, value, loading }: { label: string; value: React.ReactNode; loading?: boolean }) {
  return (
    <div className="rounded-lg border border-border bg-card p-4" data-testid={`figure-${label}`}>
      <p className="text-sm text-muted-foreground">{label}</p>
      {loading ? <div className="mt-2 h-7 w-16 animate-pulse rounded bg-muted" /> : <p className="mt-1 text-2xl font-semibold text-foreground">{value}</p>}
    </div>
  )
}

export function StatusBadge({ status }: { status: string }) {
  return <span className={cn('rounded-full px-2 py-0.5 text-xs font-medium', tileColour(status).badge)}>{status}</span>
}

export function TilePlaceholders({ count = 4 }: { count?: number }) {
  return (
    <>
      {Array.from({ length: count }, (_, i) => (
        <div key={i} className="h-32 animate-pulse rounded-lg border border-border bg-muted" aria-hidden />
      ))}
    </>
  )
}

/** The server's clock now, from this machine's clock and the offset, redrawn every `tickMs`. */
export function useServerClock(offset: number, tickMs: number): number {
  const [now, setNow] = React.useState(() => Date.now())
  React.useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), tickMs)
    return () => clearInterval(timer)
  }, [tickMs])
  return now + offset
}
