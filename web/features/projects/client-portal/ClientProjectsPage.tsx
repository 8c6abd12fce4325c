// "/client/projects": every project assigned to the client with its revenue, expenses and profit.
import * as React from 'react'
import { useNavigate } from 'react-router'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { PageHeader } from '@ui/page-header'
import { Skeletons } from '@ui/skeletons'
import { cn } from '@ui/utils'
import { statusChipClasses } from '../projectStatus'
import { fetchProjects, selectClient } from './clientSlice'
import { listRoi, portalMoney, signedMoney } from './portalRules'

export default function ClientProjectsPage() {
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const { projects, loading } = useAppSelector(selectClient)
  const { currency, rates } = useCurrency()
  const money = (usd: number) => portalMoney(usd, currency, rates)
  React.useEffect(() => {
    void dispatch(fetchProjects())
  }, [dispatch])

  return (
    <div className="space-y-6 p-6">
      <PageHeader title="My Projects" line="All projects assigned to you" />
      {loading && projects.length === 0 ? (
        <Skeletons count={4} block="h-20 rounded-xl" />
      ) : projects.length === 0 ? (
        <p className="rounded-xl border p-8 text-center text-muted-foreground">No projects assigned to you yet.</p>
      ) : (
        <ul className="space-y-3">
          {projects.map((p) => {
            const roi = listRoi(p.profit, p.totalExpense)
            return (
              <li key={p.id}>
                <button
                  type="button"
                  onClick={() => navigate(`/client/projects/${encodeURIComponent(p.id)}`)}
                  className="w-full rounded-xl border bg-card p-4 text-left hover:bg-muted/50"
                >
                  <div className="flex flex-wrap items-center gap-2">
                    <span className="font-semibold">{p.name}</span>
                    <span className={cn('rounded-full px-2 py-0.5 text-xs font-medium', statusChipClasses(p.status))}>{p.status}</span>
                  </div>
                  {p.description && <p className="mt-1 text-sm text-muted-foreground">{p.description}</p>}
                  <dl className="mt-3 grid grid-cols-3 gap-4 text-sm">
                    <div>
                      <dt className="text-xs text-muted-foreground">Revenue</dt>
                      <dd className="tabular-nums">{money(p.totalIncome)}</dd>
                    </div>
                    <div>
                      <dt className="text-xs text-muted-foreground">Expenses</dt>
                      <dd className="tabular-nums">{money(p.totalExpense)}</dd>
                    </div>
                    <div>
                      <dt className="text-xs text-muted-foreground">Net Profit</dt>
                      <dd className={cn('tabular-nums', p.profit >= 0 ? 'text-green-600' : 'text-red-600')}>
                        {signedMoney(p.profit, money)}
                        {roi !== null && <span className="ml-1 text-xs text-muted-foreground">({roi}% ROI)</span>}
                      </dd>
                    </div>
                  </dl>
                </button>
              </li>
            )
          })}
        </ul>
      )}
    </div>
  )
}
