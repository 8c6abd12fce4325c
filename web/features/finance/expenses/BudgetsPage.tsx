// "/admin/budgets" ("Personal Income"): budgets for a period, what was spent against them in a chosen
// display currency, each budget's profit and loss, and the background upkeep of their US-dollar values.
import * as React from 'react'
import { ChevronDownIcon, ChevronUpIcon, PencilIcon, PlusIcon, ReceiptIcon, Trash2Icon } from 'lucide-react'
import { useNavigate } from 'react-router'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { currencySymbols, fmtFromUSD } from '@core/currency/currencyRules'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn, type RowKey } from '@ui/data-table'
import { BulkDeleteButton, DeleteDialog } from '@ui/delete-dialog'
import { PeriodFilter } from '@ui/period-filter'
import { periodRange, type PeriodMode } from '@ui/period'
import { cn } from '@ui/utils'
import { BudgetDialog } from './BudgetDialog'
import { ChoiceSelect } from './ChoiceSelect'
import {
  createBudget,
  deleteBudget,
  fetchBudgets,
  fetchBudgetSummary,
  selectBudgetAggregate,
  selectBudgets,
  selectBudgetsActionLoading,
  selectBudgetsLoading,
  selectBudgetSummary,
  selectBudgetSummaryLoading,
  updateBudget,
  type Budget,
  type BudgetBody,
  type BudgetSummary,
} from './budgetsSlice'
import { barClass, barTone, budgetRow, bulkTexts, capitalised, plainFigure, rateUpdates, utilisation } from './expenseRules'
import { useBulkDelete } from '@ui/use-bulk-delete'

function Bar({ percent, label }: { percent: number; label: string }) {
  return (
    <div className="h-2 w-full rounded-full bg-muted" role="progressbar" aria-label={label} aria-valuenow={percent} aria-valuemin={0} aria-valuemax={100}>
      <div className={cn('h-2 rounded-full', barClass[barTone(percent)])} style={{ width: `${percent}%` }} />
    </div>
  )
}

function Tile({ label, value, tone }: { label: string; value: string; tone?: string }) {
  return (
    <div className="rounded-md border border-border p-3">
      <p className="text-xs text-muted-foreground">{label}</p>
      <p className={cn('text-lg font-semibold', tone)}>{value}</p>
    </div>
  )
}

export function SummaryPanel({ name, summary, loading }: { name: string; summary: BudgetSummary | null; loading: boolean }) {
  return (
    <section className="space-y-4 rounded-lg border border-border bg-card p-4" aria-label="P&L Summary">
      <h2 className="text-lg font-semibold">P&L Summary — {name}</h2>
      {loading && <p className="text-sm text-muted-foreground">Loading summary…</p>}
      {!loading && summary && <SummaryFigures summary={summary} />}
    </section>
  )
}

function SummaryFigures({ summary }: { summary: BudgetSummary }) {
  const amount = Number(summary.budget?.amount) || 0
  const used = utilisation(Number(summary.spent) || 0, amount)
  const net = Number(summary.netProfit) || 0
  const expenses = Number(summary.totalExpenses) || 0
  const categories = summary.expensesByCategory ?? []
  return (
    <>
      <div className="grid gap-3 sm:grid-cols-4">
        <Tile label="Budget" value={plainFigure(amount)} />
        <Tile label="Spent" value={plainFigure(summary.spent)} />
        <Tile label="Remaining" value={plainFigure(summary.remaining)} />
        <Tile label={net < 0 ? 'Net Loss' : 'Net Profit'} value={plainFigure(Math.abs(net))} tone={net < 0 ? 'text-red-600' : 'text-green-600'} />
      </div>
      <div className="space-y-1">
        <div className="flex justify-between text-sm">
          <span>Budget utilisation</span>
          <span>{used.toFixed(1)}%</span>
        </div>
        <Bar percent={used} label="Budget utilisation" />
      </div>
      <div className="grid gap-3 sm:grid-cols-2">
        <Tile label="Revenue (Sales)" value={plainFigure(summary.totalRevenue)} />
        <Tile label="Total Expenses" value={plainFigure(expenses)} />
      </div>
      {categories.length > 0 && (
        <div className="space-y-2">
          <h3 className="text-sm font-medium">Expenses by Category</h3>
          {categories.map((c) => {
            const share = expenses > 0 ? Math.min(100, (c.amount / expenses) * 100) : 0
            return (
              <div key={c.name} className="space-y-1">
                <div className="flex justify-between text-sm">
                  <span>{c.name}</span>
                  <span>{plainFigure(c.amount)}</span>
                </div>
                <div className="h-2 w-full rounded-full bg-muted">
                  <div className="h-2 rounded-full bg-indigo-500" style={{ width: `${share}%` }} />
                </div>
              </div>
            )
          })}
        </div>
      )}
      <div
        className={cn(
          'rounded-md border p-3',
          net < 0 ? 'border-red-200 bg-red-50 text-red-800 dark:bg-red-950/40 dark:text-red-200' : 'border-green-200 bg-green-50 text-green-800 dark:bg-green-950/40 dark:text-green-200',
        )}
      >
        <p className="text-sm font-medium">Profit & Loss</p>
        <p className="text-xl font-semibold">
          {net < 0 ? '-' : '+'}
          {plainFigure(Math.abs(net))}
        </p>
        <p className="text-xs">
          Revenue {plainFigure(summary.totalRevenue)} − Expenses {plainFigure(expenses)}
        </p>
      </div>
    </>
  )
}

export default function BudgetsPage() {
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const { currency: businessCurrency, rates } = useCurrency()
  const items = useAppSelector(selectBudgets)
  const aggregate = useAppSelector(selectBudgetAggregate)
  const summary = useAppSelector(selectBudgetSummary)
  const summaryLoading = useAppSelector(selectBudgetSummaryLoading)
  const loading = useAppSelector(selectBudgetsLoading)
  const actionLoading = useAppSelector(selectBudgetsActionLoading)

  const [period, setPeriod] = React.useState<PeriodMode>('all')
  const [customStart, setCustomStart] = React.useState('')
  const [customEnd, setCustomEnd] = React.useState('')
  const [display, setDisplay] = React.useState(businessCurrency)
  const [displayChosen, setDisplayChosen] = React.useState(false)
  // Until a currency is chosen, the display follows the business currency as the settings bring it.
  React.useEffect(() => {
    if (!displayChosen) setDisplay(businessCurrency)
  }, [businessCurrency, displayChosen])
  const [expanded, setExpanded] = React.useState<string | null>(null)
  const [selected, setSelected] = React.useState<Set<RowKey>>(new Set())
  const [dialogOpen, setDialogOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<Budget | null>(null)
  const [removing, setRemoving] = React.useState<Budget | null>(null)

  const range = periodRange(period, customStart, customEnd)
  const reload = React.useCallback(
    () => void dispatch(fetchBudgets({ from: range.startDate, to: range.endDate })),
    [dispatch, range.startDate, range.endDate],
  )
  React.useEffect(reload, [reload])

  // Rate upkeep: one update per budget, amount and currency while the page is open; a refusal is silent.
  const sent = React.useRef(new Set<string>())
  React.useEffect(() => {
    for (const update of rateUpdates(items, businessCurrency, rates)) {
      const key = `${update.id}|${update.basis.amount}|${update.basis.currency}`
      if (sent.current.has(key)) continue
      sent.current.add(key)
      void dispatch(updateBudget(update))
    }
  }, [items, rates, businessCurrency, dispatch])

  const money = (usd: number | null | undefined) => fmtFromUSD(Number(usd) || 0, display, rates)

  const toggle = (b: Budget) => {
    if (expanded === b.id) {
      setExpanded(null)
      return
    }
    setExpanded(b.id)
    void dispatch(fetchBudgetSummary(b.id))
  }

  const save = async (body: BudgetBody): Promise<boolean> => {
    const result = editing ? await dispatch(updateBudget({ id: editing.id, ...body })) : await dispatch(createBudget(body))
    if (result.meta.requestStatus !== 'fulfilled') {
      toast.error((result.payload as string | undefined) || 'Failed to save')
      return false
    }
    toast.success(editing ? 'Budget updated' : 'Budget created')
    reload()
    return true
  }

  const confirmDelete = async () => {
    const b = removing
    if (!b) return
    const result = await dispatch(deleteBudget(b.id))
    setRemoving(null)
    if (deleteBudget.fulfilled.match(result)) {
      toast.success('Budget deleted')
      if (expanded === b.id) setExpanded(null)
      reload()
    } else {
      toast.error(result.payload || 'Failed to delete')
    }
  }

  const bulkDelete = useBulkDelete({
    path: '/admin/budgets/bulk',
    doneText: (n) => bulkTexts(n, 'budget', 'Budget').done,
    onDeleted: (ids) => {
      setSelected(new Set())
      if (expanded && ids.includes(expanded)) setExpanded(null)
      reload()
    },
  })

  const columns: DataTableColumn<Budget>[] = [
    {
      header: 'Budget',
      render: (b) => (
        <div>
          <div className="font-medium text-foreground">{b.name}</div>
          <div className="text-xs text-muted-foreground">
            {capitalised(b.period)} · {b.startDate} → {b.endDate}
          </div>
        </div>
      ),
    },
    { header: 'Amount', render: (b) => money(budgetRow(b).valueUSD) },
    {
      header: 'Spent',
      render: (b) => {
        const row = budgetRow(b)
        return (
          <div className="min-w-32 space-y-1">
            <div className="flex justify-between gap-2 text-sm">
              <span>{money(b.spent)}</span>
              <span className="text-xs text-muted-foreground">{row.share}%</span>
            </div>
            <Bar percent={row.share} label={`Spent of ${b.name}`} />
          </div>
        )
      },
    },
    {
      header: 'Remaining',
      render: (b) => <span className={budgetRow(b).overspent ? 'text-red-600' : 'text-green-600'}>{money(b.remaining)}</span>,
    },
    {
      header: 'Actions',
      className: 'w-32 text-right',
      render: (b) => (
        <div className="flex justify-end gap-1">
          <Button
            variant="ghost"
            size="icon"
            aria-label={expanded === b.id ? `Hide summary of ${b.name}` : `Show summary of ${b.name}`}
            aria-expanded={expanded === b.id}
            onClick={() => toggle(b)}
          >
            {expanded === b.id ? <ChevronUpIcon /> : <ChevronDownIcon />}
          </Button>
          <Button
            variant="ghost"
            size="icon"
            aria-label={`Edit ${b.name}`}
            onClick={() => {
              setEditing(b)
              setDialogOpen(true)
            }}
          >
            <PencilIcon />
          </Button>
          <Button variant="ghost" size="icon" aria-label={`Delete ${b.name}`} onClick={() => setRemoving(b)}>
            <Trash2Icon className="text-red-600" />
          </Button>
        </div>
      ),
    },
  ]

  const bulk = bulkTexts(bulkDelete.pendingIds?.length ?? 0, 'budget', 'Budget')
  const expandedBudget = items.find((b) => b.id === expanded)
  const codes = [businessCurrency, ...Object.keys(currencySymbols).filter((c) => c !== businessCurrency)]

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Personal Income</h1>
          <p className="text-sm text-muted-foreground">Set monthly or yearly budgets and view profit & loss reports</p>
        </div>
        <div className="flex flex-wrap items-end gap-3">
          <PeriodFilter
            mode={period}
            onModeChange={setPeriod}
            customStart={customStart}
            onCustomStartChange={setCustomStart}
            customEnd={customEnd}
            onCustomEndChange={setCustomEnd}
          />
          <ChoiceSelect
            id="budgets-display"
            label="Display in"
            value={display}
            className="w-28"
            choices={codes.map((c) => ({ value: c, label: c }))}
            onChange={(code) => {
              setDisplayChosen(true)
              setDisplay(code)
            }}
          />
          <Button variant="outline" onClick={() => navigate('/admin/expenses')}>
            <ReceiptIcon />
            View Expenses
          </Button>
          <Button
            onClick={() => {
              setEditing(null)
              setDialogOpen(true)
            }}
          >
            <PlusIcon />
            New Budget
          </Button>
        </div>
      </div>

      <div className="grid gap-4 sm:grid-cols-3">
        <Tile label="Total Budget" value={money(aggregate.totalBudgetUSD)} />
        <Tile label="Total Spent" value={money(aggregate.totalSpentAllUSD)} />
        <Tile label="Total Remaining" value={money(aggregate.totalRemainingUSD)} />
      </div>

      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={columns}
          data={items}
          loading={loading && items.length === 0}
          emptyMessage="No budgets yet. Create one to start tracking."
          keyExtractor={(b) => b.id}
          selectable
          selectedIds={selected}
          onSelectionChange={setSelected}
          renderBulkActions={(ids) => <BulkDeleteButton count={ids.length} busy={bulkDelete.busy} onClick={() => bulkDelete.ask(ids)} />}
        />
      </div>

      {expandedBudget && <SummaryPanel name={expandedBudget.name} summary={summary} loading={summaryLoading} />}

      <BudgetDialog
        open={dialogOpen}
        onOpenChange={setDialogOpen}
        editing={editing}
        businessCurrency={businessCurrency}
        rates={rates}
        saving={actionLoading}
        onSave={save}
      />
      <DeleteDialog
        open={!!removing}
        onOpenChange={(open) => !open && setRemoving(null)}
        onConfirm={() => void confirmDelete()}
        loading={actionLoading}
        title="Delete Budget"
        description={`Delete ${removing?.name ?? ''}? Expenses linked to this budget will remain but lose the budget association.`}
      />
      <DeleteDialog
        open={!!bulkDelete.pendingIds}
        onOpenChange={(open) => !open && bulkDelete.cancel()}
        onConfirm={() => void bulkDelete.confirm()}
        loading={bulkDelete.busy}
        title={bulk.title}
        description={bulk.description}
      />
    </div>
  )
}
