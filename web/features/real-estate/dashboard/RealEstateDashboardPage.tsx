// "/admin/real-estate/dashboard": the agency's properties, leads, deals, leases, rent, maintenance and
// viewings from one server answer; each tile opens its page, money shown in the business currency.
import * as React from 'react'
import { Link, useNavigate } from 'react-router'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { PageHeader } from '@ui/page-header'
import { dashboardGroups, fetchRealEstateDashboard, type RealEstateDashboard } from './dashboardRules'

const PLACEHOLDERS = 8

export default function RealEstateDashboardPage() {
  const navigate = useNavigate()
  const { fmtFromUSD } = useCurrency()
  const [data, setData] = React.useState<RealEstateDashboard | null>(null)
  const [loading, setLoading] = React.useState(true)

  React.useEffect(() => {
    let live = true
    void fetchRealEstateDashboard().then((d) => {
      if (!live) return
      setData(d)
      setLoading(false)
    })
    return () => {
      live = false
    }
  }, [])

  return (
    <div className="space-y-6 p-6">
      <PageHeader title="Real Estate Dashboard" line="Overview of properties, deals, leases, and rent" />
      {loading && (
        <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4" aria-busy="true">
          {Array.from({ length: PLACEHOLDERS }, (_, i) => (
            <div key={i} data-testid="tile-placeholder" className="h-24 animate-pulse rounded-lg bg-muted" />
          ))}
        </div>
      )}
      {!loading &&
        data &&
        dashboardGroups(data).map((group) => (
          <section key={group.title} className="space-y-3" aria-label={group.title}>
            <h2 className="font-semibold text-foreground">{group.title}</h2>
            <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
              {group.tiles.map((tile) => (
                <button
                  key={tile.label}
                  type="button"
                  className="rounded-lg border border-border bg-card p-4 text-left transition-colors hover:bg-accent"
                  onClick={() => void navigate(tile.to)}
                >
                  <p className="text-sm text-muted-foreground">{tile.label}</p>
                  <p className="mt-1 text-2xl font-semibold text-foreground">{tile.value}</p>
                </button>
              ))}
            </div>
            {group.money.length > 0 && (
              <div className="grid gap-4 sm:grid-cols-2">
                {group.money.map((panel) => (
                  <div key={panel.label} className="rounded-lg border border-border bg-card p-4" role="group" aria-label={panel.label}>
                    <p className="text-sm text-muted-foreground">{panel.label}</p>
                    <p className="mt-1 text-xl font-semibold text-foreground">{fmtFromUSD(panel.usd)}</p>
                  </div>
                ))}
              </div>
            )}
          </section>
        ))}
      {!loading && data && (
        <Link to="/admin/real-estate/properties" className="inline-block text-sm font-medium text-primary hover:underline">
          Go to Properties
        </Link>
      )}
    </div>
  )
}
