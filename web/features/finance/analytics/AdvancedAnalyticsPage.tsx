// "/admin/advanced-analytics": the period's figures against the period before, revenue by period, the top
// products and the sales by category. Read-only; the answer stays in the page.
import { useEffect, useState } from 'react'
import { Package, ShoppingCart, Users, Wallet } from 'lucide-react'
import { apiFetch } from '@core/api'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { Button } from '@ui/button'
import { PageHeader } from '@ui/page-header'
import {
  analyticsPeriods,
  categoryRows,
  changeView,
  grouped,
  groupedMoney,
  periodLabel,
  readAnalytics,
  revenueRows,
  topProductRows,
  type AnalyticsData,
  type AnalyticsPeriod,
} from './analyticsModel'
import { BarList, ChangeLine, Panel, Spinner, StatCard } from './analyticsWidgets'

async function loadAnalytics(period: AnalyticsPeriod): Promise<AnalyticsData | null> {
  try {
    const response = await apiFetch(`/admin/reports/analytics?period=${period}`)
    if (!response.ok) return null
    return readAnalytics(await response.json())
  } catch {
    return null
  }
}

export default function AdvancedAnalyticsPage() {
  const { symbol } = useCurrency()
  const [period, setPeriod] = useState<AnalyticsPeriod>('month')
  const [data, setData] = useState<AnalyticsData | null>(null)
  const [loading, setLoading] = useState(true)

  useEffect(() => {
    let current = true
    setLoading(true)
    void loadAnalytics(period).then((next) => {
      if (!current) return
      setData(next)
      setLoading(false)
    })
    return () => {
      current = false
    }
  }, [period])

  const dash = (text: string) => (data ? text : '—')
  const cards = [
    { label: 'Total Revenue', icon: <Wallet />, value: dash(symbol + groupedMoney(data?.revenue)), change: data?.revenueChange },
    { label: 'Orders', icon: <ShoppingCart />, value: dash(grouped(data?.orders)), change: data?.ordersChange },
    { label: 'New Customers', icon: <Users />, value: dash(grouped(data?.newCustomers)), change: data?.customersChange },
    { label: 'Products Sold', icon: <Package />, value: dash(grouped(data?.productsSold)), change: data?.productsChange },
  ]
  const products = topProductRows(data?.topProducts)
  const categories = categoryRows(data?.salesByCategory)

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Advanced Analytics"
        line="Deep business insights and performance trends"
        action={
          <div className="flex gap-2" role="group" aria-label="Period">
            {analyticsPeriods.map((p) => (
              <Button key={p} size="sm" variant={p === period ? 'default' : 'outline'} aria-pressed={p === period} onClick={() => setPeriod(p)}>
                {periodLabel(p)}
              </Button>
            ))}
          </div>
        }
      />

      {loading ? (
        <Spinner />
      ) : (
        <>
          {!data && (
            <p className="rounded-lg border border-dashed border-border bg-muted/40 p-4 text-center text-sm text-muted-foreground">
              Analytics data unavailable — the backend endpoint may not be wired up yet.
            </p>
          )}

          <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
            {cards.map((c) => (
              <StatCard key={c.label} label={c.label} icon={c.icon} value={c.value}>
                <ChangeLine change={changeView(c.change, period)} />
              </StatCard>
            ))}
          </div>

          <Panel title="Revenue by Period">
            <BarList rows={revenueRows(data?.revenueByMonth)} />
          </Panel>

          {(products.length > 0 || categories.length > 0) && (
            <div className="grid gap-4 lg:grid-cols-2">
              {products.length > 0 && (
                <Panel title="Top Products">
                  <BarList rows={products} />
                </Panel>
              )}
              {categories.length > 0 && (
                <Panel title="Sales by Category">
                  <BarList rows={categories} />
                </Panel>
              )}
            </div>
          )}
        </>
      )}
    </div>
  )
}
