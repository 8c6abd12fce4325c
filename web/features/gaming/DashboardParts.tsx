// Pieces both lounge dashboards and the owner dashboard's lounge panel draw with.
import * as React from 'react'
import { Link } from 'react-router'
import { cn } from '@ui/utils'
import { tileColour, type GamingDashboard, type GamingDashboardStats } from './dashboardRules'
import { useMoney } from './useMoney'

type Tile = NonNullable<GamingDashboard['tables']>[number]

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

/** A lounge dashboard's four figures; `availableLabel` names its free tables or stations. */
export function LoungeFigures({ stats, availableLabel }: { stats: GamingDashboardStats; availableLabel: string }) {
  const formatMoney = useMoney()
  return (
    <div className="grid grid-cols-2 gap-4 lg:grid-cols-4">
      <Figure label="Active Sessions" value={stats.activeSessions ?? 0} />
      <Figure label={availableLabel} value={stats.availableTables ?? 0} />
      <Figure label="Occupied" value={stats.occupiedTables ?? 0} />
      <Figure label="Today's Revenue" value={formatMoney(stats.todayRevenue)} />
    </div>
  )
}

/**
 * The status section of a lounge dashboard: placeholders while the first answer is awaited, a link to
 * `setupPath` when there are no tiles (`noun` names them, "tables"), else the tiles in `children`.
 */
export function TileSection({
  title,
  noun,
  setupPath,
  loading,
  empty,
  children,
}: {
  title: string
  noun: string
  setupPath: string
  loading: boolean
  empty: boolean
  children: React.ReactNode
}) {
  return (
    <section className="space-y-3" aria-label={title}>
      <h2 className="text-lg font-semibold text-foreground">{title}</h2>
      <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-4">
        {loading ? (
          <TilePlaceholders />
        ) : empty ? (
          <p className="text-sm text-muted-foreground">
            {`No ${noun} yet.`}{' '}
            <Link className="text-primary hover:underline" to={setupPath}>
              {`Add ${noun}`}
            </Link>
          </p>
        ) : (
          children
        )}
      </div>
    </section>
  )
}

/** A tile's name, number and status, and who plays its running session for how long. */
export function TileSummary({ tile, elapsed }: { tile: Tile; elapsed: (startTime: string) => string }) {
  return (
    <>
      <div className="flex items-start justify-between gap-2">
        <div>
          <p className="font-medium text-foreground">{tile.name}</p>
          {tile.tableNumber ? <p className="text-xs text-muted-foreground">#{tile.tableNumber}</p> : null}
        </div>
        <StatusBadge status={tile.status} />
      </div>
      {tile.activeSession && (
        <div className="text-sm">
          <p className="font-medium">{tile.activeSession.customerName || 'Walk-in'}</p>
          <p className="text-muted-foreground">{elapsed(tile.activeSession.startTime)}</p>
        </div>
      )}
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
