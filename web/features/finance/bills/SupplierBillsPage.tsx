// "/admin/supplier-bills": accounts payable — the supplier bills, their part payments and their ageing.
import * as React from 'react'
import { ChevronDownIcon, ChevronRightIcon, CreditCardIcon, MoreHorizontalIcon, PencilIcon, PlusIcon, Trash2Icon } from 'lucide-react'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { actionsHeader, DataTable, type DataTableColumn, type RowKey } from '@ui/data-table'
import { BulkDeleteButton, DeleteDialog } from '@ui/delete-dialog'
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from '@ui/dropdown-menu'
import { PeriodFilter } from '@ui/period-filter'
import type { PeriodMode } from '@ui/period'
import { useBulkDelete } from '@ui/use-bulk-delete'
import { useSingleFlight } from '@ui/use-single-flight'
import { cn } from '@ui/utils'
import { readData } from '../expenses/financeRequests'
import { BillDialog, PaymentDialog, type SupplierChoice } from './BillDialogs'
import { billCards, billRange, bulkTexts, overdueText, pillClass } from './billRules'
import {
  addBillPayment,
  createSupplierBill,
  deleteSupplierBill,
  fetchApAging,
  fetchSupplierBills,
  selectApAging,
  selectSupplierBills,
  selectSupplierBillsLoading,
  updateSupplierBill,
  type BillBody,
  type PaymentBody,
  type SupplierBill,
} from './supplierBillsSlice'

type Modal = { kind: 'new' } | { kind: 'edit'; bill: SupplierBill } | null

export default function SupplierBillsPage() {
  const dispatch = useAppDispatch()
  const { fmt } = useCurrency()
  const items = useAppSelector(selectSupplierBills)
  const aging = useAppSelector(selectApAging)
  const loading = useAppSelector(selectSupplierBillsLoading)

  const [period, setPeriod] = React.useState<PeriodMode>('all')
  const [customStart, setCustomStart] = React.useState('')
  const [customEnd, setCustomEnd] = React.useState('')
  const [suppliers, setSuppliers] = React.useState<SupplierChoice[]>([])
  const [agingOpen, setAgingOpen] = React.useState(false)
  const [modal, setModal] = React.useState<Modal>(null)
  const [paying, setPaying] = React.useState<SupplierBill | null>(null)
  const [saving, setSaving] = React.useState(false)
  const [selected, setSelected] = React.useState<Set<RowKey>>(new Set())
  const payment = useSingleFlight()

  React.useEffect(() => {
    readData('/admin/suppliers')
      .then((data) => setSuppliers(Array.isArray(data) ? (data as SupplierChoice[]) : []))
      .catch(() => setSuppliers([]))
  }, [])

  const range = billRange(period, customStart, customEnd)
  const reload = React.useCallback(() => {
    void dispatch(fetchSupplierBills({ from: range.from, to: range.to }))
    void dispatch(fetchApAging())
  }, [dispatch, range.from, range.to])
  React.useEffect(reload, [reload])
  const reloadAging = () => void dispatch(fetchApAging())

  const cards = billCards(items)

  const saveBill = async (body: BillBody): Promise<boolean> => {
    setSaving(true)
    try {
      const result =
        modal?.kind === 'edit' ? await dispatch(updateSupplierBill({ id: modal.bill.id, ...body })) : await dispatch(createSupplierBill(body))
      if (result.meta.requestStatus !== 'fulfilled') {
        toast.error((result.payload as string | undefined) || 'Failed to save bill')
        return false
      }
      reloadAging()
      return true
    } finally {
      setSaving(false)
    }
  }

  const recordPayment = (bill: SupplierBill, body: PaymentBody) =>
    payment.run(async (keyFor) => {
      const request = { billId: bill.id, ...body }
      const result = await dispatch(addBillPayment({ ...request, idempotencyKey: keyFor(JSON.stringify(request)) }))
      if (!addBillPayment.fulfilled.match(result)) {
        toast.error(result.payload || 'Failed to record payment')
        return false
      }
      reloadAging()
      return true
    })

  const remove = async (bill: SupplierBill) => {
    if (!window.confirm('Delete this bill?')) return
    const result = await dispatch(deleteSupplierBill(bill.id))
    if (deleteSupplierBill.fulfilled.match(result)) reloadAging()
    else toast.error(result.payload || 'Failed to delete bill')
  }

  const bulkDelete = useBulkDelete({
    path: '/admin/supplier-bills/bulk',
    doneText: (n) => bulkTexts(n).done,
    onDeleted: () => {
      setSelected(new Set())
      reload()
    },
  })
  const bulk = bulkTexts(bulkDelete.pendingIds?.length ?? 0)

  const columns: DataTableColumn<SupplierBill>[] = [
    { header: 'Bill #', render: (b) => <span className="font-mono text-xs">{b.billNumber}</span> },
    { header: 'Title', render: (b) => <span className="font-medium text-foreground">{b.title}</span> },
    { header: 'Supplier', render: (b) => b.supplier?.name ?? '—' },
    { header: 'Amount', render: (b) => fmt(b.amount) },
    {
      header: 'Outstanding',
      render: (b) => (
        <span className={cn('font-medium', b.amountDue > 0 ? 'text-red-600 dark:text-red-400' : 'text-green-600 dark:text-green-400')}>
          {fmt(b.amountDue)}
        </span>
      ),
    },
    { header: 'Due Date', render: (b) => b.dueDate },
    {
      header: 'Status',
      render: (b) => <span className={cn('rounded-full px-2 py-0.5 text-xs font-medium', pillClass(b.status))}>{b.status}</span>,
    },
    {
      header: actionsHeader,
      className: 'w-16 text-right',
      render: (b) => (
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <Button variant="ghost" size="icon" aria-label={`Actions for ${b.title}`}>
              <MoreHorizontalIcon />
            </Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="end">
            {b.status !== 'Paid' && (
              <DropdownMenuItem onSelect={() => setPaying(b)}>
                <CreditCardIcon /> Record Payment
              </DropdownMenuItem>
            )}
            <DropdownMenuItem onSelect={() => setModal({ kind: 'edit', bill: b })}>
              <PencilIcon /> Edit
            </DropdownMenuItem>
            <DropdownMenuItem variant="destructive" onSelect={() => void remove(b)}>
              <Trash2Icon /> Delete
            </DropdownMenuItem>
          </DropdownMenuContent>
        </DropdownMenu>
      ),
    },
  ]

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Supplier Bills</h1>
          <p className="text-sm text-muted-foreground">Accounts Payable — track bills and payments to suppliers</p>
        </div>
        <div className="flex flex-wrap items-center gap-2">
          <PeriodFilter
            mode={period}
            onModeChange={setPeriod}
            customStart={customStart}
            onCustomStartChange={setCustomStart}
            customEnd={customEnd}
            onCustomEndChange={setCustomEnd}
          />
          <Button onClick={() => setModal({ kind: 'new' })}>
            <PlusIcon />
            New Bill
          </Button>
        </div>
      </div>

      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
        {[
          { label: 'Total Bills', value: String(cards.total), id: 'total', tone: 'text-foreground' },
          { label: 'Outstanding', value: fmt(cards.outstanding), id: 'outstanding', tone: 'text-red-600 dark:text-red-400' },
          { label: 'Overdue', value: String(cards.overdue), id: 'overdue', tone: 'text-amber-600 dark:text-amber-400' },
          { label: 'Paid This Period', value: String(cards.paid), id: 'paid', tone: 'text-green-600 dark:text-green-400' },
        ].map((c) => (
          <div key={c.id} className="rounded-lg border border-border bg-card p-4">
            <p className="text-sm text-muted-foreground">{c.label}</p>
            <p className={cn('text-2xl font-semibold', c.tone)} data-testid={`card-${c.id}`}>
              {c.value}
            </p>
          </div>
        ))}
      </div>

      {aging && (
        <div className="rounded-lg border border-border bg-card">
          <button
            type="button"
            className="flex w-full items-center gap-2 p-4 text-left text-sm font-medium text-foreground"
            aria-expanded={agingOpen}
            onClick={() => setAgingOpen((v) => !v)}
          >
            {agingOpen ? <ChevronDownIcon className="size-4" /> : <ChevronRightIcon className="size-4" />}
            AP Aging Summary — {fmt(aging.totalOutstanding)} outstanding
          </button>
          {agingOpen && (
            <div className="space-y-4 border-t border-border p-4" data-testid="aging-panel">
              <div className="grid gap-3 sm:grid-cols-5">
                {aging.summary.map((bucket) => (
                  <div key={bucket.label} className="rounded-md border border-border p-3">
                    <p className="text-xs text-muted-foreground">{bucket.label}</p>
                    <p className={cn('text-lg font-semibold', bucket.amount > 0 ? 'text-red-600 dark:text-red-400' : 'text-muted-foreground')}>
                      {fmt(bucket.amount)}
                    </p>
                  </div>
                ))}
              </div>
              <ul className="divide-y divide-border">
                {aging.bills.slice(0, 10).map((b) => (
                  <li key={b.id} className="flex flex-wrap items-center justify-between gap-2 py-2 text-sm">
                    <span>
                      <span className="font-mono text-xs">{b.billNumber}</span> <span className="font-medium">{b.title}</span>
                      {b.supplier && <span className="text-muted-foreground"> · {b.supplier}</span>}
                    </span>
                    <span className="flex items-center gap-3">
                      <span className="text-xs text-muted-foreground">{overdueText(b.daysOverdue)}</span>
                      <span className="font-medium text-red-600 dark:text-red-400">{fmt(b.outstanding)}</span>
                    </span>
                  </li>
                ))}
              </ul>
            </div>
          )}
        </div>
      )}

      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={columns}
          data={items}
          loading={loading && items.length === 0}
          emptyMessage="No supplier bills yet. Create your first bill to start tracking payables."
          keyExtractor={(b) => b.id}
          selectable
          selectedIds={selected}
          onSelectionChange={setSelected}
          renderBulkActions={(ids) => <BulkDeleteButton count={ids.length} busy={bulkDelete.busy} onClick={() => bulkDelete.ask(ids)} />}
        />
      </div>

      <BillDialog
        open={!!modal}
        onOpenChange={(open) => !open && setModal(null)}
        editing={modal?.kind === 'edit' ? modal.bill : null}
        suppliers={suppliers}
        saving={saving}
        onSave={saveBill}
      />
      <PaymentDialog
        bill={paying}
        onOpenChange={(open) => !open && setPaying(null)}
        saving={payment.busy}
        formatMoney={fmt}
        onSave={(body) => (paying ? recordPayment(paying, body) : Promise.resolve(false))}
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
