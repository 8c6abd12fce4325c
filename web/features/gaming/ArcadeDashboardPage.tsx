// "/admin/arcade/dashboard": the arcade's figures, its takings of the last seven days and by session type
// over thirty, and a tile per station with its running session (elapsed on the server's clock).
import * as React from 'react'
import { ListIcon, MonitorIcon } from 'lucide-react'
import { useNavigate } from 'react-router'
import { fetchInvoiceTemplate } from '@core/invoiceTemplate/invoiceTemplateSlice'
import { fetchSettings } from '@core/settings/settingsSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { elapsedText } from './arcadeRules'
import { arcadeSetup, fetchDashboard, selectArcade, selectArcadeClockOffset } from './arcadeSlice'
import { LoungeFigures, TileSection, TileSummary, useServerClock } from './DashboardParts'
import { barHeights, monthDay, ringGradient, ringSlices, type GamingDashboard } from './dashboardRules'
import { elapsedSeconds } from './gamingRules'
import { useMoney } from './useMoney'

function WeekBars({ days }: { days: NonNullable<GamingDashboard['revenueByDay']> }) {
  const formatMoney = useMoney()
  const [pointed, setPointed] = React.useState<number | null>(null)
  if (days.every((d) => !(Number(d.revenue) > 0))) return <p className="py-12 text-center text-sm text-muted-foreground">No revenue in the last 7 days</p>
  const heights = barHeights(days)
  return (
    <div className="relative">
      <p className="h-5 text-center text-xs text-muted-foreground" aria-live="polite">
        {pointed !== null ? `${monthDay(days[pointed].date)} — ${formatMoney(days[pointed].revenue)}` : ''}
      </p>
      <div className="flex h-[200px] items-end gap-2">
        {days.map((d, i) => (
          <div key={d.date} className="flex flex-1 flex-col items-center gap-1">
            <div
              className="w-full rounded-t bg-primary"
              style={{ height: `${heights[i]}px` }}
              data-testid={`bar-${d.date}`}
              title={`${monthDay(d.date)} — ${formatMoney(d.revenue)}`}
              onMouseEnter={() => setPointed(i)}
              onMouseLeave={() => setPointed(null)}
            />
          </div>
        ))}
      </div>
      <div className="mt-1 flex gap-2">
        {days.map((d) => (
          <span key={d.date} className="flex-1 text-center text-xs text-muted-foreground">
            {monthDay(d.date)}
          </span>
        ))}
      </div>
    </div>
  )
}

function TypeRing({ types }: { types: NonNullable<GamingDashboard['revenueBySessionType']> }) {
  const formatMoney = useMoney()
  const slices = ringSlices(types)
  if (slices.length === 0) return <p className="py-12 text-center text-sm text-muted-foreground">No revenue in the last 30 days</p>
  const total = slices.reduce((sum, s) => sum + s.revenue, 0)
  return (
    <div className="flex flex-wrap items-center gap-6">
      <div className="relative size-40 rounded-full" style={{ background: ringGradient(slices) }} role="img" aria-label="Revenue by session type">
        <div className="absolute inset-6 flex items-center justify-center rounded-full bg-card text-center text-sm font-semibold">{formatMoney(total)}</div>
      </div>
      <ul className="space-y-1 text-sm">
        {slices.map((s) => (
          <li key={s.name} className="flex items-center gap-2">
            <span className="size-3 rounded-sm" style={{ background: s.colour }} aria-hidden />
            <span>{s.name}</span>
            <span className="text-muted-foreground">{`${Math.round(s.percent)}%`}</span>
          </li>
        ))}
      </ul>
    </div>
  )
}

export default function ArcadeDashboardPage() {
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const { dashboard, dashboardLoading } = useAppSelector(selectArcade)
  const data = dashboard as GamingDashboard | null
  const offset = useAppSelector(selectArcadeClockOffset)
  const now = useServerClock(offset, 1000)

  React.useEffect(() => {
    void dispatch(fetchDashboard())
    void dispatch(arcadeSetup.fetchTables())
    void dispatch(arcadeSetup.fetchSessionTypes())
    void dispatch(fetchSettings())
    void dispatch(fetchInvoiceTemplate())
  }, [dispatch])

  const stats = data?.stats ?? {}
  const stations = data?.tables ?? []
  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Arcade Dashboard</h1>
          <p className="text-sm text-muted-foreground">Overview, trends and live station status</p>
        </div>
        <div className="flex gap-2">
          <Button variant="outline" onClick={() => navigate('/admin/arcade/sessions')}>
            <ListIcon />
            All Sessions
          </Button>
          <Button variant="outline" onClick={() => navigate('/admin/arcade/stations')}>
            <MonitorIcon />
            Manage Stations
          </Button>
        </div>
      </div>
      <LoungeFigures stats={stats} availableLabel="Available Stations" />
      <div className="grid gap-4 lg:grid-cols-2">
        <section className="rounded-lg border border-border bg-card p-4" aria-label="Revenue — Last 7 Days">
          <h2 className="mb-2 font-semibold text-foreground">Revenue — Last 7 Days</h2>
          <WeekBars days={data?.revenueByDay ?? []} />
        </section>
        <section className="rounded-lg border border-border bg-card p-4" aria-label="Revenue by Session Type — Last 30 Days">
          <h2 className="mb-2 font-semibold text-foreground">Revenue by Session Type — Last 30 Days</h2>
          <TypeRing types={data?.revenueBySessionType ?? []} />
        </section>
      </div>
      <TileSection title="Station Status" noun="stations" setupPath="/admin/arcade/stations" loading={dashboardLoading && !data} empty={stations.length === 0}>
        {stations.map((t) => (
          <button
            key={t.id}
            type="button"
            aria-label={t.name}
            className="space-y-2 rounded-lg border border-border bg-card p-4 text-left hover:bg-accent"
            onClick={() => navigate('/admin/arcade/sessions')}
          >
            <TileSummary tile={t} elapsed={(start) => elapsedText(elapsedSeconds(start, now))} />
          </button>
        ))}
      </TileSection>
    </div>
  )
}
