// "/admin/orders": every invoice of the business in one server-assembled table, with filters, search
// and export over the whole list, printing, the sales order's detail, payments, refunds and deletion.
import * as React from 'react'
import { DownloadIcon, EyeIcon, MoreHorizontalIcon, PrinterIcon, Trash2Icon } from 'lucide-react'
import { useLocation } from 'react-router'
import { toast } from 'sonner'
import { apiFetch } from '@core/api'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn, type RowKey } from '@ui/data-table'
import { BulkDeleteButton, DeleteDialog } from '@ui/delete-dialog'
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from '@ui/dropdown-menu'
import { exportCsv } from '@ui/export/exportCsv'
import { SearchInput } from '@ui/search-input'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { TablePagination } from '@ui/table-pagination'
import { useSingleFlight } from '@ui/use-single-flight'
import { fetchSettings } from '@core/settings/settingsSlice'
import { fetchInvoiceTemplate, selectInvoiceTemplate } from '../invoiceTemplateSlice'
import { openInvoicePrintWindow } from '../printing/invoicePrinter'
import { printTicket, type PrintableTicket } from '../printing/ticketPrinter'
import { InvoiceDetailDialog, StatusBadge } from './InvoiceDetailDialog'
import { printOrderReceipt, printPosInstallmentReceipt, salesReceiptInput } from './orderReceipts'
import {
  PAGE_SIZE,
  detailMoney,
  listMoney,
  localDateTime,
  mayDelete,
  mayRefund,
  orderSymbol,
  plural,
  showingText,
  statusOptions,
  toNumber,
  typeBadgeClass,
  typeLabel,
  typeOptions,
} from './orderRules'
import {
  deleteOrder,
  fetchDetail,
  fetchOrdersSettings,
  fetchUnified,
  recordPayment,
  refundOrder,
  requestUnified,
  selectOrdersState,
  type SalesOrder,
  type UnifiedInvoice,
} from './ordersSlice'
import { useBulkDelete } from '@ui/use-bulk-delete'

/** Rows fetched per request when exporting the whole filtered list. */
const EXPORT_PAGE = 500

/** The server's own text of a refusal, when it gave one. */
async function refusalText(res: Response): Promise<string | null> {
  const body = (await res.json().catch(() => null)) as { error?: unknown; message?: unknown } | null
  for (const text of [body?.error, body?.message]) if (typeof text === 'string' && text.trim()) return text.trim()
  return null
}

async function readData<T>(path: string): Promise<T> {
  const res = await apiFetch(path)
  if (!res.ok) throw new Error(`HTTP ${res.status}`)
  const body = (await res.json()) as { data?: T }
  if (!body?.data) throw new Error('empty answer')
  return body.data
}

export default function InvoicesPage() {
  const dispatch = useAppDispatch()
  const location = useLocation()
  const { symbol, invoiceTerms } = useCurrency()
  const user = useAppSelector((state) => state.auth.user)
  const settings = useAppSelector((state) => state.admin.settings.settings)
  const template = useAppSelector(selectInvoiceTemplate)
  const { unifiedItems, unifiedTotal, unifiedLoading, selectedDetail, detailLoading, actionLoading, businessName, businessLogoUrl } =
    useAppSelector(selectOrdersState)

  const [page, setPage] = React.useState(1)
  const [type, setType] = React.useState('all')
  const [status, setStatus] = React.useState('all')
  const [search, setSearch] = React.useState('')
  const [selected, setSelected] = React.useState<Set<RowKey>>(new Set())
  const [detailOpen, setDetailOpen] = React.useState(false)
  const [detailId, setDetailId] = React.useState<string | null>(null)
  const [printingId, setPrintingId] = React.useState<string | null>(null)
  const [exporting, setExporting] = React.useState(false)
  const [removing, setRemoving] = React.useState<UnifiedInvoice | null>(null)

  const canDelete = mayDelete(user)
  const canRefund = mayRefund(user)
  const business = {
    businessName,
    businessPhone: settings?.phone ?? null,
    businessEmail: settings?.email ?? null,
    businessAddress: settings?.address ?? null,
    invoiceTerms,
  }

  React.useEffect(() => {
    void dispatch(fetchOrdersSettings())
    void dispatch(fetchInvoiceTemplate())
    if (!settings) void dispatch(fetchSettings())
    // once, on opening the page
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [dispatch])

  const load = React.useCallback(
    () => dispatch(fetchUnified({ page, limit: PAGE_SIZE, type, status, search })),
    [dispatch, page, type, status, search],
  )
  React.useEffect(() => {
    void load()
  }, [load])

  const openDetail = React.useCallback(
    (id: string) => {
      setDetailId(id)
      setDetailOpen(true)
      void dispatch(fetchDetail(id))
    },
    [dispatch],
  )

  // The owner dashboard opens a given order through the navigation state: once, on the first list
  // that holds it.
  const pendingOpen = React.useRef<string | null>(
    (location.state as { openOrderId?: unknown } | null)?.openOrderId != null
      ? String((location.state as { openOrderId: unknown }).openOrderId)
      : null,
  )
  React.useEffect(() => {
    const wanted = pendingOpen.current
    if (!wanted || unifiedLoading) return
    const row = unifiedItems.find((r) => r.type === 'sales' && String(r.id) === wanted)
    if (row) {
      pendingOpen.current = null
      openDetail(row.id)
    }
  }, [unifiedItems, unifiedLoading, openDetail])

  const totalPages = Math.max(1, Math.ceil(unifiedTotal / PAGE_SIZE))
  const shownOrder: SalesOrder | null = selectedDetail?.id === detailId ? selectedDetail : null
  const detailSymbol = orderSymbol(shownOrder?.currency, symbol)

  // A payment and a refund each go out once at a time; a retry of the same one sends the same key.
  const payment = useSingleFlight()
  const refunding = useSingleFlight()

  const collect = (value: number): Promise<boolean> =>
    payment.run(async (keyFor) => {
      const order = selectedDetail
      if (!order) return false
      const previous = Number(order.amountPaid) || 0
      const amountPaid = Math.round((previous + value) * 100) / 100
      const idempotencyKey = keyFor(JSON.stringify({ id: order.id, amountPaid }))
      const result = await dispatch(recordPayment({ id: order.id, amountPaid, idempotencyKey }))
      if (recordPayment.fulfilled.match(result)) {
        toast.success('Payment recorded')
        return true
      }
      toast.error(result.payload || 'Failed to record payment')
      // Refused, the invoice may have changed meanwhile (another till): show what is recorded now. Without
      // an answer the view stays, so that trying again resends the same payment under the same key.
      if (result.meta.answered) void dispatch(fetchDetail(order.id))
      return false
    })

  const refund = (restoreStock: boolean, reason: string): Promise<boolean> =>
    refunding.run(async (keyFor) => {
      const order = selectedDetail
      if (!order) return false
      const args = { id: order.id, restoreStock, reason: reason || undefined }
      const result = await dispatch(refundOrder({ ...args, idempotencyKey: keyFor(JSON.stringify(args)) }))
      if (refundOrder.fulfilled.match(result)) {
        // What went back: the server's figure, else what had been paid on the invoice.
        const amount = toNumber(result.payload.refundAmount) ?? toNumber(order.amountPaid) ?? 0
        toast.success(`Refund of ${detailMoney(orderSymbol(order.currency, symbol), amount)} processed`)
        void load()
        return true
      }
      toast.error(result.payload || 'Failed to process refund')
      return false
    })

  const printFromDetail = () => {
    const order = selectedDetail
    if (!order) return
    setDetailOpen(false)
    printOrderReceipt(
      { order, symbol: detailSymbol, logoUrl: businessLogoUrl, ...business },
      { notify: (m) => toast.error(m) },
    )
  }

  const printRow = async (row: UnifiedInvoice) => {
    if (row.type === 'installment') {
      printPosInstallmentReceipt({ row, businessName, symbol, template }, { notify: (m) => toast.error(m) })
      return
    }
    setPrintingId(row.id)
    try {
      if (row.type === 'sales') {
        const order = await readData<SalesOrder>(`/admin/orders/${encodeURIComponent(row.id)}`)
        openInvoicePrintWindow(salesReceiptInput(order, business, symbol, template), { notify: (m) => toast.error(m) })
      } else if (row.type === 'repair') {
        const ticket = await readData<PrintableTicket>(`/admin/tickets/${encodeURIComponent(row.id)}`)
        printTicket(
          ticket,
          businessName,
          symbol,
          invoiceTerms,
          template,
          business.businessPhone,
          business.businessEmail,
          business.businessAddress,
          { notify: (m) => toast.error(m) },
        )
      }
    } catch {
      // a failed fetch opens no window
    } finally {
      setPrintingId(null)
    }
  }

  // Printing starts once the row's menu has gone. A print window opened while the menu is still playing
  // its closing animation stops that animation in Chromium without its end event, so the menu stayed on
  // screen, and the page behind it inert; the menu reports its removal through onCloseAutoFocus.
  const printAfterMenu = React.useRef<UnifiedInvoice | null>(null)
  const menuClosed = () => {
    const row = printAfterMenu.current
    printAfterMenu.current = null
    if (row) void printRow(row)
  }

  // The whole filtered list, fetched from the server page by page.
  const exportAll = async () => {
    setExporting(true)
    try {
      const rows: UnifiedInvoice[] = []
      for (let p = 1; ; p++) {
        const { items, total } = await requestUnified({ page: p, limit: EXPORT_PAGE, type, status, search })
        rows.push(...items)
        if (items.length < EXPORT_PAGE || rows.length >= total) break
      }
      exportCsv(
        'invoices',
        ['Invoice #', 'Type', 'Customer', 'Amount', 'Paid', 'Status', 'Date'],
        rows.map((r) => [
          r.invoiceNumber,
          typeLabel(r.type),
          r.customerName ?? '',
          r.totalAmount ?? '',
          r.amountPaid ?? '',
          r.status,
          localDateTime(r.date),
        ]),
      )
    } catch {
      toast.error('Export failed')
    } finally {
      setExporting(false)
    }
  }

  const confirmDelete = async () => {
    const row = removing
    if (!row) return
    const result = await dispatch(deleteOrder(row.id))
    setRemoving(null)
    if (deleteOrder.fulfilled.match(result)) toast.success(`Invoice ${row.invoiceNumber} deleted`)
    else toast.error(result.payload || 'Failed to delete invoice')
  }

  const bulkDelete = useBulkDelete({
    path: '/admin/orders/bulk',
    doneText: (n) => `${n} invoice${plural(n)} deleted`,
    onDeleted: () => {
      setSelected(new Set())
      void load()
    },
    refusal: refusalText,
  })

  const columns: DataTableColumn<UnifiedInvoice>[] = [
    {
      header: 'Invoice #',
      render: (r) =>
        r.type === 'sales' ? (
          <button type="button" className="font-mono text-sm text-primary hover:underline" onClick={() => openDetail(r.id)}>
            {r.invoiceNumber}
          </button>
        ) : (
          <span className="font-mono text-sm">{r.invoiceNumber}</span>
        ),
    },
    {
      header: 'Type',
      render: (r) => (
        <span className={`inline-flex rounded-full px-2 py-0.5 text-xs font-medium ${typeBadgeClass(r.type)}`}>
          {typeLabel(r.type)}
        </span>
      ),
    },
    { header: 'Customer', render: (r) => r.customerName || '—' },
    { header: 'Amount', render: (r) => listMoney(symbol, r.totalAmount) },
    {
      header: 'Paid',
      render: (r) => (
        <span className={r.status === 'Refunded' ? 'text-red-600' : 'text-green-600'}>{listMoney(symbol, r.amountPaid)}</span>
      ),
    },
    { header: 'Status', render: (r) => <StatusBadge status={r.status} /> },
    { header: 'Date', render: (r) => localDateTime(r.date) },
    {
      header: <span className="sr-only">Actions</span>,
      className: 'w-12 text-right',
      render: (r) => {
        const printable = r.type === 'sales' || r.type === 'repair' || r.type === 'installment'
        const removable = r.type === 'sales' && canDelete
        if (r.type !== 'sales' && !printable) return null
        return (
          <DropdownMenu>
            <DropdownMenuTrigger asChild>
              <Button variant="ghost" size="icon" aria-label={`Actions for ${r.invoiceNumber}`}>
                <MoreHorizontalIcon />
              </Button>
            </DropdownMenuTrigger>
            <DropdownMenuContent align="end" onCloseAutoFocus={menuClosed}>
              {r.type === 'sales' && (
                <DropdownMenuItem onSelect={() => openDetail(r.id)}>
                  <EyeIcon /> View
                </DropdownMenuItem>
              )}
              {printable && (
                <DropdownMenuItem
                  disabled={printingId === r.id}
                  onSelect={() => {
                    printAfterMenu.current = r
                  }}
                >
                  <PrinterIcon /> {printingId === r.id ? 'Printing…' : 'Print'}
                </DropdownMenuItem>
              )}
              {removable && (
                <DropdownMenuItem variant="destructive" onSelect={() => setRemoving(r)}>
                  <Trash2Icon /> Delete
                </DropdownMenuItem>
              )}
            </DropdownMenuContent>
          </DropdownMenu>
        )
      },
    },
  ]

  const bulkCount = bulkDelete.pendingIds?.length ?? 0

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Invoices</h1>
          <p className="text-sm text-muted-foreground">Sales, refunds, repairs and payments in one place</p>
        </div>
        <Button variant="outline" disabled={exporting} onClick={() => void exportAll()}>
          <DownloadIcon />
          Export
        </Button>
      </div>

      <div className="flex flex-wrap items-center gap-3">
        <SearchInput
          className="max-w-sm"
          placeholder="Search by invoice # or customer..."
          onSearch={(text) => {
            const next = text.trim()
            if (next === search) return
            setSearch(next)
            setPage(1)
          }}
        />
        <Select
          value={type}
          onValueChange={(v) => {
            setType(v)
            setPage(1)
          }}
        >
          <SelectTrigger className="w-44" aria-label="Type">
            <SelectValue placeholder="Type" />
          </SelectTrigger>
          <SelectContent>
            {typeOptions(user).map((o) => (
              <SelectItem key={o.value} value={o.value}>
                {o.label}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
        <Select
          value={status}
          onValueChange={(v) => {
            setStatus(v)
            setPage(1)
          }}
        >
          <SelectTrigger className="w-44" aria-label="Status">
            <SelectValue placeholder="Status" />
          </SelectTrigger>
          <SelectContent>
            {statusOptions.map((o) => (
              <SelectItem key={o.value} value={o.value}>
                {o.label}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
      </div>

      <p className="text-sm text-muted-foreground">{showingText(page, unifiedTotal)}</p>

      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={columns}
          data={unifiedItems}
          loading={unifiedLoading && unifiedItems.length === 0}
          emptyMessage="No invoices found."
          keyExtractor={(r) => r.id}
          selectable
          selectedIds={selected}
          onSelectionChange={setSelected}
          renderBulkActions={(ids) =>
            canDelete ? <BulkDeleteButton count={ids.length} busy={bulkDelete.busy} onClick={() => bulkDelete.ask(ids)} /> : null
          }
        />
      </div>

      <TablePagination page={page} totalPages={totalPages} onPageChange={setPage} />

      <InvoiceDetailDialog
        open={detailOpen}
        onOpenChange={setDetailOpen}
        order={shownOrder}
        loading={detailLoading}
        actionLoading={actionLoading || payment.busy || refunding.busy}
        symbol={detailSymbol}
        canRefund={canRefund}
        onCollect={collect}
        onRefund={refund}
        onPrint={printFromDetail}
      />
      <DeleteDialog
        open={!!removing}
        onOpenChange={(open) => !open && setRemoving(null)}
        onConfirm={confirmDelete}
        loading={actionLoading}
        title="Delete Invoice"
        description={`Permanently delete invoice ${removing?.invoiceNumber ?? ''}? This cannot be undone.`}
      />
      <DeleteDialog
        open={!!bulkDelete.pendingIds}
        onOpenChange={(open) => !open && bulkDelete.cancel()}
        onConfirm={() => void bulkDelete.confirm()}
        loading={bulkDelete.busy}
        title="Delete Invoices"
        description={`Permanently delete ${bulkCount} invoice${plural(bulkCount)}? This cannot be undone.`}
        confirmLabel="Delete All"
      />
    </div>
  )
}
