// "/client/projects/:id": one of the client's projects with its revenue, costs, profit and ROI, and its
// sales, expenses and milestones.
import * as React from 'react'
import { Link, useParams } from 'react-router'
import { ArrowLeftIcon } from 'lucide-react'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Skeletons } from '@ui/skeletons'
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from '@ui/table'
import { Tabs, TabsContent, TabsList, TabsTrigger } from '@ui/tabs'
import { cn } from '@ui/utils'
import { statusChipClasses } from '../projectStatus'
import { fetchProject, selectClient } from './clientSlice'
import { dayOf, detailFigures, portalMoney } from './portalRules'

function Card({ title, value, tone }: { title: string; value: string; tone?: string }) {
  return (
    <section aria-label={title} className="rounded-xl border bg-card p-4 shadow-xs">
      <h3 className="text-xs font-medium text-muted-foreground">{title}</h3>
      <p className={cn('mt-1 text-2xl font-semibold tabular-nums', tone)}>{value}</p>
    </section>
  )
}

function EntryTable({ rows, empty, money }: { rows: { label: string; usd: number; date: string }[]; empty: string; money: (v: number) => string }) {
  if (rows.length === 0) return <p className="p-6 text-center text-sm text-muted-foreground">{empty}</p>
  return (
    <Table>
      <TableHeader>
        <TableRow>
          <TableHead>Description</TableHead>
          <TableHead>Amount</TableHead>
          <TableHead>Date</TableHead>
        </TableRow>
      </TableHeader>
      <TableBody>
        {rows.map((r, i) => (
          <TableRow key={i}>
            <TableCell>{r.label}</TableCell>
            <TableCell className="tabular-nums">{money(r.usd)}</TableCell>
            <TableCell>{r.date}</TableCell>
          </TableRow>
        ))}
      </TableBody>
    </Table>
  )
}

const usdOf = (e: { amount: number; amountInUSD?: number | null }) => Number(e.amountInUSD ?? e.amount) || 0

export default function ClientProjectDetailPage() {
  const { id = '' } = useParams()
  const dispatch = useAppDispatch()
  const { projectDetail: detail, detailLoading } = useAppSelector(selectClient)
  const { currency, rates } = useCurrency()
  const money = (usd: number) => portalMoney(usd, currency, rates)
  React.useEffect(() => {
    void dispatch(fetchProject(id))
  }, [dispatch, id])

  if (detailLoading) return <div className="p-6"><Skeletons count={3} block="h-24 rounded-xl" /></div>
  if (!detail) return null
  const { project, incomes, expenses, milestones } = detail
  const f = detailFigures(incomes, expenses, rates)
  const has = (v: unknown) => v !== null && v !== undefined && v !== '' && v !== 0

  return (
    <div className="space-y-6 p-6">
      <Link to="/client/projects" className="inline-flex items-center gap-1 text-sm text-muted-foreground hover:text-foreground">
        <ArrowLeftIcon className="size-4" /> Back
      </Link>
      <div>
        <div className="flex flex-wrap items-center gap-2">
          <h1 className="text-2xl font-semibold">{project.name}</h1>
          <span className={cn('rounded-full px-2 py-0.5 text-xs font-medium', statusChipClasses(project.status))}>{project.status}</span>
        </div>
        {project.description && <p className="text-sm text-muted-foreground">{project.description}</p>}
        <p className="text-sm text-muted-foreground">
          {project.startDate}
          {project.endDate && ` → ${project.endDate}`}
          {project.marketplace && <span className="ml-3">Marketplace: {project.marketplace}</span>}
        </p>
      </div>
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
        <Card title="Total Revenue" value={money(f.revenue)} />
        <Card title="COGS + Expenses" value={money(f.expenses + f.costOfSales)} />
        <Card
          title="Net Profit"
          value={(f.net >= 0 ? '+' : '') + money(Math.abs(f.net))}
          tone={f.net >= 0 ? 'text-green-600' : 'text-red-600'}
        />
        {f.roi !== null && <Card title="ROI" value={`${f.roi.toFixed(1)}%`} />}
      </div>
      <Tabs defaultValue="overview">
        <TabsList>
          <TabsTrigger value="overview">Overview</TabsTrigger>
          <TabsTrigger value="sales">Sales ({incomes.length})</TabsTrigger>
          <TabsTrigger value="expenses">Expenses ({expenses.length})</TabsTrigger>
          {project.isMilestone && <TabsTrigger value="milestones">Milestones ({milestones.length})</TabsTrigger>}
        </TabsList>
        <TabsContent value="overview">
          <section className="rounded-xl border bg-card p-4">
            <h2 className="mb-3 font-semibold">Project Details</h2>
            <dl className="grid gap-3 text-sm sm:grid-cols-2">
              {has(project.estimatedBudget) && (
                <div><dt className="text-muted-foreground">Budget</dt><dd>{money(Number(project.estimatedBudget))}</dd></div>
              )}
              {has(project.monthlyRevenuePlan) && (
                <div><dt className="text-muted-foreground">Monthly Revenue Plan</dt><dd>{money(Number(project.monthlyRevenuePlan))}</dd></div>
              )}
              {has(project.marketplace) && (
                <div><dt className="text-muted-foreground">Marketplace</dt><dd>{project.marketplace}</dd></div>
              )}
              {has(project.accountCode) && (
                <div><dt className="text-muted-foreground">Account Code</dt><dd>{project.accountCode}</dd></div>
              )}
            </dl>
          </section>
        </TabsContent>
        <TabsContent value="sales">
          <EntryTable
            money={money}
            empty="No sales recorded yet."
            rows={incomes.map((i) => ({ label: i.description || i.category || '—', usd: usdOf(i), date: dayOf(i.incomeDate) }))}
          />
        </TabsContent>
        <TabsContent value="expenses">
          <EntryTable
            money={money}
            empty="No expenses recorded yet."
            rows={expenses.map((e) => ({ label: e.description || e.category || '—', usd: usdOf(e), date: dayOf(e.expenseDate) }))}
          />
        </TabsContent>
        {project.isMilestone && (
          <TabsContent value="milestones">
            {milestones.length === 0 ? (
              <p className="p-6 text-center text-sm text-muted-foreground">No milestones yet.</p>
            ) : (
              <ul className="space-y-2">
                {milestones.map((m) => (
                  <li key={m.id} className="flex items-center justify-between rounded-lg border p-3">
                    <div>
                      <p className="font-medium">{m.title}</p>
                      <p className="text-xs text-muted-foreground">Due: {dayOf(m.dueDate)}</p>
                    </div>
                    <div className="flex items-center gap-3">
                      {m.amount !== null && m.amount !== undefined && (
                        <span className="tabular-nums">{money(Number(m.amountInUSD ?? m.amount))}</span>
                      )}
                      <span
                        className={cn(
                          'rounded-full px-2 py-0.5 text-xs font-medium',
                          m.status === 'Completed' ? 'bg-green-100 text-green-800' : 'bg-gray-100 text-gray-700',
                        )}
                      >
                        {m.status}
                      </span>
                    </div>
                  </li>
                ))}
              </ul>
            )}
          </TabsContent>
        )}
      </Tabs>
    </div>
  )
}
