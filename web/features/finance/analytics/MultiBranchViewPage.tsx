// "/admin/multi-branch-view": every branch's revenue, orders, staff and products, and its share of the
// business's revenue. Read-only; loaded once.
import { useEffect, useState } from 'react'
import { GitBranch, ShoppingCart, Users, Wallet } from 'lucide-react'
import { apiFetch } from '@core/api'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { PageHeader } from '@ui/page-header'
import { cn } from '@ui/utils'
import { branchShare, branchTotals, grouped, groupedMoney, readBranches, statusTone, type Branch } from './analyticsModel'
import { Spinner, StatCard } from './analyticsWidgets'

async function loadBranches(): Promise<Branch[]> {
  try {
    const response = await apiFetch('/admin/branches/consolidated')
    if (!response.ok) return []
    return readBranches(await response.json())
  } catch {
    return []
  }
}

const toneClasses = {
  green: 'bg-green-100 text-green-700',
  grey: 'bg-gray-100 text-gray-700',
}

function Figure({ label, value }: { label: string; value: unknown }) {
  return (
    <div className="rounded-md bg-muted/50 p-2 text-center" role="group" aria-label={label}>
      <p className="text-xs text-muted-foreground">{label}</p>
      <p className="font-semibold text-foreground">{grouped(value)}</p>
    </div>
  )
}

function BranchCard({ branch, totalRevenue, symbol }: { branch: Branch; totalRevenue: number; symbol: string }) {
  const share = branchShare(branch.revenue, totalRevenue)
  const name = branch.name ?? ''
  return (
    <article className="space-y-4 rounded-lg border border-border bg-card p-4" aria-label={name} data-testid="branch-card">
      <div className="flex items-start justify-between gap-2">
        <div className="min-w-0">
          <h2 className="truncate font-semibold text-foreground">{name}</h2>
          {branch.email && <p className="truncate text-sm text-muted-foreground">{branch.email}</p>}
        </div>
        {branch.status && (
          <span className={cn('shrink-0 rounded-full px-2 py-0.5 text-xs font-medium', toneClasses[statusTone(branch.status)])}>
            {branch.status}
          </span>
        )}
      </div>
      <div className="flex items-end justify-between gap-2">
        <div role="group" aria-label="Revenue">
          <p className="text-xs text-muted-foreground">Revenue</p>
          <p className="text-xl font-semibold text-foreground" data-testid="branch-revenue">
            {symbol}
            {groupedMoney(branch.revenue)}
          </p>
        </div>
        <div className="text-right" role="group" aria-label="Share">
          <p className="text-xs text-muted-foreground">Share</p>
          <p className="font-semibold text-foreground" data-testid="branch-share">
            {share}%
          </p>
        </div>
      </div>
      <div className="h-2 overflow-hidden rounded-full bg-muted">
        <div className="h-full rounded-full bg-primary" data-testid="share-bar" style={{ width: `${share}%` }} />
      </div>
      <div className="grid grid-cols-3 gap-2">
        <Figure label="Orders" value={branch.orders} />
        <Figure label="Staff" value={branch.staff} />
        <Figure label="Products" value={branch.products} />
      </div>
    </article>
  )
}

export default function MultiBranchViewPage() {
  const { symbol } = useCurrency()
  const [branches, setBranches] = useState<Branch[]>([])
  const [loading, setLoading] = useState(true)

  useEffect(() => {
    let current = true
    void loadBranches().then((list) => {
      if (!current) return
      setBranches(list)
      setLoading(false)
    })
    return () => {
      current = false
    }
  }, [])

  const totals = branchTotals(branches)
  const cards = [
    { label: 'Total Branches', icon: <GitBranch />, value: grouped(branches.length) },
    { label: 'Total Revenue', icon: <Wallet />, value: symbol + groupedMoney(totals.revenue) },
    { label: 'Total Orders', icon: <ShoppingCart />, value: grouped(totals.orders) },
    { label: 'Total Staff', icon: <Users />, value: grouped(totals.staff) },
  ]

  return (
    <div className="space-y-6 p-6">
      <PageHeader title="Multi-Branch View" line="Performance breakdown by branch" />
      {loading ? (
        <Spinner />
      ) : (
        <>
          <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
            {cards.map((c) => (
              <StatCard key={c.label} label={c.label} icon={c.icon} value={c.value} />
            ))}
          </div>
          {branches.length === 0 ? (
            <p className="rounded-lg border border-border bg-card p-8 text-center text-sm text-muted-foreground">No branches found.</p>
          ) : (
            <div className="grid gap-4 md:grid-cols-2 xl:grid-cols-3">
              {branches.map((b, i) => (
                <BranchCard key={b.id ?? i} branch={b} totalRevenue={totals.revenue} symbol={symbol} />
              ))}
            </div>
          )}
        </>
      )}
    </div>
  )
}
