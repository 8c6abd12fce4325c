// The owner dashboard's lounge panel: the snooker club's or arcade's figures and one chip per table or
// station, for a business holding "manage_gaming_sessions" whose dashboard is that lounge.
import * as React from 'react'
import { Link } from 'react-router'
import { selectUser } from '@core/auth/authSlice'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { cn } from '@ui/utils'
import { fetchDashboard as fetchArcadeDashboard, selectArcade } from './arcadeSlice'
import { Figure } from './DashboardParts'
import { loungePanelOf, tileColour, type GamingDashboard } from './dashboardRules'
import { fetchDashboard as fetchSnookerDashboard, selectSnooker } from './snookerSlice'

export function LoungePanel() {
  const user = useAppSelector(selectUser)
  const lounge = loungePanelOf(user)
  const dispatch = useAppDispatch()
  const snooker = useAppSelector(selectSnooker)
  const arcade = useAppSelector(selectArcade)
  const { fmt } = useCurrency()

  React.useEffect(() => {
    if (lounge === 'snooker') void dispatch(fetchSnookerDashboard())
    if (lounge === 'arcade') void dispatch(fetchArcadeDashboard())
  }, [dispatch, lounge])

  if (!lounge) return null
  const { dashboard, dashboardLoading } = lounge === 'snooker' ? snooker : arcade
  const data = (dashboard ?? null) as GamingDashboard | null
  const stats = data?.stats ?? {}
  const loading = dashboardLoading && !data
  const title = lounge === 'snooker' ? 'Snooker Club' : 'Arcade'
  return (
    <section className="space-y-4 rounded-lg border border-border bg-card p-4" aria-label={title}>
      <div className="flex items-center justify-between gap-4">
        <h2 className="text-lg font-semibold text-foreground">{title}</h2>
        <Link className="text-sm font-medium text-primary hover:underline" to={`/admin/${lounge}/dashboard`}>
          Open Dashboard →
        </Link>
      </div>
      <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
        <Figure label="Active Sessions" value={stats.activeSessions ?? 0} loading={loading} />
        <Figure label={lounge === 'snooker' ? 'Available Tables' : 'Available Stations'} value={stats.availableTables ?? 0} loading={loading} />
        <Figure label="Occupied" value={stats.occupiedTables ?? 0} loading={loading} />
        <Figure label="Today's Revenue" value={fmt(Number(stats.todayRevenue) || 0)} loading={loading} />
      </div>
      {!loading && (data?.tables?.length ?? 0) > 0 && (
        <ul className="flex flex-wrap gap-2" aria-label={lounge === 'snooker' ? 'Tables' : 'Stations'}>
          {data!.tables!.map((t) => (
            <li key={t.id} className="flex items-center gap-2 rounded-full border border-border px-3 py-1 text-sm">
              <span className={cn('size-2 rounded-full', tileColour(t.status).dot)} aria-hidden />
              {t.name}
            </li>
          ))}
        </ul>
      )}
    </section>
  )
}
