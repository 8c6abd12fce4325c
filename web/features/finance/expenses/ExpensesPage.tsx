// "/admin/expenses": the business's expenses in any currency, their approval, totals and filters.
import * as React from 'react'
import { CheckIcon, FilterIcon, MoreHorizontalIcon, PencilIcon, PlusIcon, Trash2Icon, XIcon } from 'lucide-react'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { currencySymbols, fmt } from '@core/currency/currencyRules'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn, type RowKey } from '@ui/data-table'
import { BulkDeleteButton, DeleteDialog } from '@ui/delete-dialog'
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from '@ui/dropdown-menu'
import { PeriodFilter } from '@ui/period-filter'
import { periodRange, type PeriodMode } from '@ui/period'
import { cn } from '@ui/utils'
import { ALL, ChoiceSelect } from './ChoiceSelect'
import { ExpenseDialog } from './ExpenseDialog'
import { fetchBudgets, selectBudgets } from './budgetsSlice'
import { fetchExpenseCategories, selectExpenseCategories } from './expenseCategoriesSlice'
import { approvalStatuses, bulkTexts, statusTotal, type ApprovalStatus } from './expenseRules'
import {
  approveExpense,
  createExpense,
  deleteExpense,
  fetchExpenses,
  rejectExpense,
  selectExpenses,
  selectExpensesActionLoading,
  selectExpensesLoading,
  updateExpense,
  type Expense,
  type ExpenseBody,
} from './expensesSlice'
import { useBulkDelete } from '@ui/use-bulk-delete'

export const statusPill: Record<ApprovalStatus, string> = {
  Approved: 'bg-green-100 text-green-800 dark:bg-green-950/50 dark:text-green-300',
  Pending: 'bg-yellow-100 text-yellow-800 dark:bg-yellow-950/50 dark:text-yellow-300',
  Rejected: 'bg-red-100 text-red-800 dark:bg-red-950/50 dark:text-red-300',
}

export default function ExpensesPage() {
  const dispatch = useAppDispatch()
  const { currency: businessCurrency, rates } = useCurrency()
  const items = useAppSelector(selectExpenses)
  const loading = useAppSelector(selectExpensesLoading)
  const actionLoading = useAppSelector(selectExpensesActionLoading)
  const categories = useAppSelector(selectExpenseCategories)
  const budgets = useAppSelector(selectBudgets)

  const [showFilters, setShowFilters] = React.useState(false)
  const [status, setStatus] = React.useState(ALL)
  const [currencyFilter, setCurrencyFilter] = React.useState(ALL)
  const [categoryId, setCategoryId] = React.useState(ALL)
  const [budgetId, setBudgetId] = React.useState(ALL)
  const [period, setPeriod] = React.useState<PeriodMode>('all')
  const [customStart, setCustomStart] = React.useState('')
  const [customEnd, setCustomEnd] = React.useState('')
  const [selected, setSelected] = React.useState<Set<RowKey>>(new Set())

  const [dialogOpen, setDialogOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<Expense | null>(null)
  const [removing, setRemoving] = React.useState<Expense | null>(null)

  React.useEffect(() => {
    void dispatch(fetchExpenseCategories())
    void dispatch(fetchBudgets())
  }, [dispatch])

  const range = periodRange(period, customStart, customEnd)
  const filters = React.useMemo(
    () => ({
      status: status === ALL ? undefined : status,
      categoryId: categoryId === ALL ? undefined : categoryId,
      budgetId: budgetId === ALL ? undefined : budgetId,
      from: range.startDate,
      to: range.endDate,
    }),
    [status, categoryId, budgetId, range.startDate, range.endDate],
  )
  const reload = React.useCallback(() => void dispatch(fetchExpenses(filters)), [dispatch, filters])
  React.useEffect(reload, [reload])

  const filterCurrency = currencyFilter === ALL ? null : currencyFilter
  const shown = filterCurrency ? items.filter((e) => (e.currency || businessCurrency) === filterCurrency) : items
  const total = (s: ApprovalStatus) => statusTotal(shown, s, filterCurrency, businessCurrency, rates)

  const decide = async (e: Expense, approve: boolean) => {
    const result = await dispatch(approve ? approveExpense({ id: e.id }) : rejectExpense({ id: e.id }))
    if (result.meta.requestStatus === 'fulfilled') toast.success(approve ? 'Expense approved' : 'Expense rejected')
    else toast.error(approve ? 'Failed to approve' : 'Failed to reject')
    reload()
  }

  const save = async (body: ExpenseBody): Promise<boolean> => {
    const result = editing ? await dispatch(updateExpense({ id: editing.id, ...body })) : await dispatch(createExpense(body))
    if (result.meta.requestStatus !== 'fulfilled') {
      toast.error((result.payload as string | undefined) || 'Failed to save')
      return false
    }
    toast.success(editing ? 'Expense updated' : 'Expense added')
    reload()
    return true
  }

  const confirmDelete = async () => {
    const e = removing
    if (!e) return
    const result = await dispatch(deleteExpense(e.id))
    setRemoving(null)
    if (deleteExpense.fulfilled.match(result)) {
      toast.success('Expense deleted')
      reload()
    } else {
      toast.error(result.payload || 'Failed to delete')
    }
  }

  const bulkDelete = useBulkDelete({
    path: '/admin/expenses/bulk',
    doneText: (n) => bulkTexts(n, 'expense', 'Expense').done,
    onDeleted: () => {
      setSelected(new Set())
      reload()
    },
  })

  const columns: DataTableColumn<Expense>[] = [
    {
      header: 'Expense',
      render: (e) => (
        <div>
          <div className="font-medium text-foreground">{e.title}</div>
          <div className="text-xs text-muted-foreground">
            {e.expenseDate} · {e.category?.name ?? 'Uncategorised'}
          </div>
        </div>
      ),
    },
    { header: 'Budget', render: (e) => e.budget?.name ?? '—' },
    { header: 'Amount', render: (e) => <span className="font-medium">{fmt(e.amount, e.currency || businessCurrency)}</span> },
    {
      header: 'Status',
      render: (e) => <span className={cn('rounded-full px-2 py-0.5 text-xs font-medium', statusPill[e.status])}>{e.status}</span>,
    },
    {
      header: 'Actions',
      className: 'w-16 text-right',
      render: (e) => (
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <Button variant="ghost" size="icon" aria-label={`Actions for ${e.title}`}>
              <MoreHorizontalIcon />
            </Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="end">
            {e.status === 'Pending' && (
              <>
                <DropdownMenuItem onSelect={() => void decide(e, true)}>
                  <CheckIcon /> Approve
                </DropdownMenuItem>
                <DropdownMenuItem onSelect={() => void decide(e, false)}>
                  <XIcon /> Reject
                </DropdownMenuItem>
                <DropdownMenuSeparator />
              </>
            )}
            <DropdownMenuItem
              onSelect={() => {
                setEditing(e)
                setDialogOpen(true)
              }}
            >
              <PencilIcon /> Edit
            </DropdownMenuItem>
            <DropdownMenuItem variant="destructive" onSelect={() => setRemoving(e)}>
              <Trash2Icon /> Delete
            </DropdownMenuItem>
          </DropdownMenuContent>
        </DropdownMenu>
      ),
    },
  ]

  const bulk = bulkTexts(bulkDelete.pendingIds?.length ?? 0, 'expense', 'Expense')
  const codes = Object.keys(currencySymbols)

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Expenses</h1>
          <p className="text-sm text-muted-foreground">Track and manage all business expenses</p>
        </div>
        <div className="flex gap-2">
          <Button variant="outline" aria-pressed={showFilters} onClick={() => setShowFilters((v) => !v)}>
            <FilterIcon />
            Filter
          </Button>
          <Button
            onClick={() => {
              setEditing(null)
              setDialogOpen(true)
            }}
          >
            <PlusIcon />
            Add Expense
          </Button>
        </div>
      </div>

      {showFilters && (
        <div className="grid gap-4 rounded-lg border border-border bg-card p-4 sm:grid-cols-2 lg:grid-cols-5" data-testid="expense-filters">
          <ChoiceSelect
            id="filter-status"
            label="Status"
            value={status}
            choices={[{ value: ALL, label: 'All' }, ...approvalStatuses.map((s) => ({ value: s, label: s }))]}
            onChange={setStatus}
          />
          <ChoiceSelect
            id="filter-currency"
            label="Currency"
            value={currencyFilter}
            choices={[{ value: ALL, label: 'All' }, ...codes.map((c) => ({ value: c, label: c }))]}
            onChange={setCurrencyFilter}
          />
          <ChoiceSelect
            id="filter-category"
            label="Category"
            value={categoryId}
            choices={[{ value: ALL, label: 'All' }, ...categories.map((c) => ({ value: c.id, label: c.name }))]}
            onChange={setCategoryId}
          />
          <ChoiceSelect
            id="filter-budget"
            label="Budget"
            value={budgetId}
            choices={[{ value: ALL, label: 'All' }, ...budgets.map((b) => ({ value: b.id, label: b.name }))]}
            onChange={setBudgetId}
          />
          <div className="grid content-end gap-2">
            <PeriodFilter
              label=""
              mode={period}
              onModeChange={setPeriod}
              customStart={customStart}
              onCustomStartChange={setCustomStart}
              customEnd={customEnd}
              onCustomEndChange={setCustomEnd}
            />
          </div>
        </div>
      )}

      <div className="grid gap-4 sm:grid-cols-2">
        {(['Approved', 'Pending'] as const).map((s) => (
          <div key={s} className="rounded-lg border border-border bg-card p-4">
            <p className="text-sm text-muted-foreground">{s === 'Approved' ? 'Total Approved' : 'Pending Approval'}</p>
            <p className={cn('text-2xl font-semibold', s === 'Approved' ? 'text-green-600' : 'text-yellow-600')} data-testid={`total-${s}`}>
              {total(s)}
            </p>
          </div>
        ))}
      </div>

      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={columns}
          data={shown}
          loading={loading && items.length === 0}
          emptyMessage="No expenses found."
          keyExtractor={(e) => e.id}
          selectable
          selectedIds={selected}
          onSelectionChange={setSelected}
          renderBulkActions={(ids) => <BulkDeleteButton count={ids.length} busy={bulkDelete.busy} onClick={() => bulkDelete.ask(ids)} />}
        />
      </div>

      <ExpenseDialog
        open={dialogOpen}
        onOpenChange={setDialogOpen}
        editing={editing}
        categories={categories}
        budgets={budgets}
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
        title="Delete Expense"
        description={`Delete expense ${removing?.title ?? ''}?`}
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
