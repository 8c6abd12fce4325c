// "/client/dashboard": the client's project count and totals, and the top projects by profit.
import * as React from 'react'
import { Link } from 'react-router'
import { ArrowRightIcon } from 'lucide-react'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { PageHeader } from '@ui/page-header'
import { Skeletons } from '@ui/skeletons'
import { cn } from '@ui/utils'
import { fetchDashboard, selectClient } from './clientSlice'
import { portalMoney, signedMoney } from './portalRules'

function Card({ title, value, line, tone }: { title: string; value: string; line?: string; tone?: string }) {
  return (
    <section aria-label={title} className="rounded-xl border bg-card p-4 shadow-xs">
      <h3 className="text-xs font-medium text-muted-foreground">{title}</h3>
      <p className={cn('mt-1 text-2xl font-semibold tabular-nums', tone)}>{value}</p>
      {line && <p className="text-xs text-muted-foreground">{line}</p>}
    </section>
  )
}

export default function ClientDashboardPage() {
  const dispatch = useAppDispatch()
  const { dashboard, loading } = useAppSelector(selectClient)
  const { currency, rates } = useCurrency()
  const money = (usd: number) => portalMoney(usd, currency, rates)
  React.useEffect(() => {
    void dispatch(fetchDashboard())
  }, [dispatch])

  return (
    <div className="space-y-6 p-6">
      <PageHeader title="Dashboard" line="Overview of your projects and financials" />
      {loading && !dashboard ? (
        <Skeletons count={4} layout="grid gap-4 sm:grid-cols-2 lg:grid-cols-4" block="h-24 rounded-xl" />
      ) : (
        <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
          <Card title="Total Projects" value={String(dashboard?.totalProjects ?? 0)} line={`${dashboard?.activeProjects ?? 0} active`} />
          <Card title="Total Revenue" value={money(dashboard?.totalIncomeUSD ?? 0)} />
          <Card title="Total Expenses" value={money(dashboard?.totalExpenseUSD ?? 0)} />
          <Card
            title="Net Profit"
            value={money(dashboard?.netProfitUSD ?? 0)}
            tone={(dashboard?.netProfitUSD ?? 0) >= 0 ? 'text-teal-600' : 'text-red-600'}
          />
        </div>
      )}
      <section aria-label="Top Projects by Profit" className="rounded-xl border bg-card">
        <div className="flex items-center justify-between border-b p-4">
          <h2 className="font-semibold">Top Projects by Profit</h2>
          <Link to="/client/projects" className="inline-flex items-center gap-1 text-sm text-primary">
            View All <ArrowRightIcon className="size-4" />
          </Link>
        </div>
        {!loading && (dashboard?.projects ?? []).length === 0 ? (
          <div className="p-8 text-center">
            <p className="font-medium">No projects assigned to you yet.</p>
            <p className="text-sm text-muted-foreground">Contact your business to get started.</p>
          </div>
        ) : (
          <ul className="divide-y">
            {(dashboard?.projects ?? []).map((p) => (
              <li key={p.id}>
                <Link to={`/client/projects/${encodeURIComponent(p.id)}`} className="flex items-center justify-between gap-4 p-4 hover:bg-muted/50">
                  <div>
                    <p className="font-medium">{p.name}</p>
                    <p className="text-xs text-muted-foreground">{p.status}</p>
                  </div>
                  <div className="text-right">
                    <p className={cn('font-semibold tabular-nums', p.profit >= 0 ? 'text-green-600' : 'text-red-600')}>
                      {signedMoney(p.profit, money)}
                    </p>
                    <p className="text-xs text-muted-foreground">Revenue: {money(p.income)}</p>
                  </div>
                </Link>
              </li>
            ))}
          </ul>
        )}
      </section>
    </div>
  )
}
