// "/admin/real-estate/rent-invoices": the rent invoices the server issues from the leases, with status,
// search and due-date filters and paging; a run asked for now, payments and the printed invoice.
import * as React from 'react'
import { PrinterIcon, RefreshCwIcon } from 'lucide-react'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { fetchSettings, selectBusinessSettings } from '@core/settings/settingsSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import type { DataTableColumn } from '@ui/data-table'
import { Input } from '@ui/input'
import { useSingleFlight } from '@ui/use-single-flight'
import { cn } from '@ui/utils'
import { FilterSelect, ListingPage, usePaging } from '../ListingPage'
import { MarkPaidDialog } from './MarkPaidDialog'
import { printRentInvoice } from './rentInvoiceHtml'
import { fetchRentInvoiceTemplate, selectRentInvoiceTemplate } from './rentInvoiceTemplateSlice'
import {
  canMarkPaid,
  generatedMessage,
  markPaidBody,
  printableInvoice,
  rentAmountText,
  rentInvoiceStatuses,
  rentStatusBadgeClasses,
  type RentInvoice,
} from './rentRules'
import { fetchRentInvoices, generateRentInvoicesNow, markRentInvoicePaid, selectRentInvoicesState } from './rentInvoicesSlice'
import { toastRefusal } from '@ui/refusal-toast'

export default function RentCollectionPage() {
  const dispatch = useAppDispatch()
  const { currency } = useCurrency()
  const { items, total, loading, generating } = useAppSelector(selectRentInvoicesState)
  const settings = useAppSelector(selectBusinessSettings)
  const template = useAppSelector(selectRentInvoiceTemplate).config

  const paging = usePaging()
  const { page, limit, setPage } = paging
  const [status, setStatus] = React.useState('')
  const [search, setSearch] = React.useState('')
  const [dateFrom, setDateFrom] = React.useState('')
  const [dateTo, setDateTo] = React.useState('')
  const [paying, setPaying] = React.useState<RentInvoice | null>(null)
  const payment = useSingleFlight()

  React.useEffect(() => {
    void dispatch(fetchRentInvoiceTemplate())
    if (!settings) void dispatch(fetchSettings())
    // Once on opening: the settings are loaded only when the store has none.
  }, [dispatch])

  const load = React.useCallback(() => {
    void dispatch(fetchRentInvoices({ page, limit, status, dateFrom, dateTo, search })).then((result) => {
      if (fetchRentInvoices.rejected.match(result)) toast.error(result.payload ?? 'Failed to load rent invoices')
    })
  }, [dispatch, page, limit, status, dateFrom, dateTo, search])
  React.useEffect(load, [load])

  const filtered = status !== '' || search !== '' || dateFrom !== '' || dateTo !== ''
  const changeFilter = (set: (v: string) => void) => (v: string) => {
    set(v)
    setPage(1)
  }

  const generate = async () => {
    const result = await dispatch(generateRentInvoicesNow())
    if (generateRentInvoicesNow.fulfilled.match(result)) {
      toast.success(generatedMessage(result.payload.generated))
      load()
    } else {
      toastRefusal('Failed to generate invoices', result.payload)
    }
  }

  const markPaid = (invoice: RentInvoice, paidAmount: string, paymentMethod: string) =>
    void payment.run(async (keyFor) => {
      const body = markPaidBody(paidAmount, paymentMethod)
      const idempotencyKey = keyFor(JSON.stringify({ id: invoice.id, ...body }))
      const result = await dispatch(markRentInvoicePaid({ id: invoice.id, ...body, idempotencyKey }))
      if (markRentInvoicePaid.fulfilled.match(result)) {
        toast.success('Invoice marked paid')
        setPaying(null)
        return true
      }
      toast.error(result.payload ?? 'Failed to mark invoice paid')
      return false
    })

  const print = (invoice: RentInvoice) =>
    printRentInvoice(
      [
        printableInvoice(invoice, currency),
        settings?.name || 'My Business',
        template,
        { logoUrl: settings?.logoUrl ?? null, phone: settings?.phone ?? null, email: settings?.email ?? null, address: settings?.address ?? null },
      ],
      (message) => toast.error(message),
    )

  const columns: DataTableColumn<RentInvoice>[] = [
    { header: 'Invoice #', render: (i) => <span className="font-mono text-xs">{i.invoiceNumber}</span> },
    { header: 'Property', className: 'min-w-32 whitespace-normal', render: (i) => i.lease?.unit?.property?.title || '—' },
    { header: 'Tenant', render: (i) => i.lease?.tenant?.name || '—' },
    { header: 'Period', className: 'min-w-44', render: (i) => <span className="text-sm">{`${i.periodStart} → ${i.periodEnd}`}</span> },
    { header: 'Due Date', render: (i) => i.dueDate },
    { header: 'Amount', render: (i) => <span className="whitespace-nowrap">{rentAmountText(i, currency)}</span> },
    {
      header: 'Status',
      render: (i) => (
        <Badge variant="outline" className={cn(rentStatusBadgeClasses[i.status] ?? rentStatusBadgeClasses.Cancelled)}>
          {i.status}
        </Badge>
      ),
    },
    {
      header: 'Actions',
      className: 'text-right',
      render: (i) => (
        <div className="flex justify-end gap-1">
          <Button variant="ghost" size="icon" className="h-7 w-7" aria-label="Print invoice" title="Print invoice" onClick={() => print(i)}>
            <PrinterIcon />
          </Button>
          {canMarkPaid(i.status) && (
            <Button variant="ghost" size="sm" className="h-7 px-2 text-xs text-emerald-700 dark:text-emerald-400" onClick={() => setPaying(i)}>
              Mark paid
            </Button>
          )}
        </div>
      ),
    },
  ]

  return (
    <ListingPage
      title="Rent Collection"
      subtitle="Rent invoices auto-generate daily at 1 AM from active leases — or generate them now instead of waiting"
      actions={
        <Button disabled={generating} onClick={() => void generate()}>
          <RefreshCwIcon className={cn(generating && 'animate-spin')} /> {generating ? 'Generating...' : 'Generate Now'}
        </Button>
      }
      filters={
        <>
          <FilterSelect
            label="Status"
            allLabel="All Statuses"
            options={rentInvoiceStatuses}
            value={status}
            onChange={changeFilter(setStatus)}
            className="w-40"
          />
          <Input
            className="w-72"
            aria-label="Search"
            placeholder="Search by invoice/tenant/property..."
            value={search}
            onChange={(e) => changeFilter(setSearch)(e.target.value)}
          />
          <div className="flex items-center gap-2 text-sm text-muted-foreground">
            <span>Due</span>
            <Input className="w-40" type="date" aria-label="Due from" value={dateFrom} onChange={(e) => changeFilter(setDateFrom)(e.target.value)} />
            <span>to</span>
            <Input className="w-40" type="date" aria-label="Due to" value={dateTo} onChange={(e) => changeFilter(setDateTo)(e.target.value)} />
          </div>
        </>
      }
      filtered={filtered}
      onClearFilters={() => {
        setStatus('')
        setSearch('')
        setDateFrom('')
        setDateTo('')
        setPage(1)
      }}
      columns={columns}
      rows={items}
      loading={loading}
      emptyMessage={filtered ? 'No invoices match the selected filters.' : 'No rent invoices yet — they generate automatically from active leases.'}
      keyOf={(i) => i.id}
      paging={paging}
      total={total}
    >
      <MarkPaidDialog invoice={paying} busy={payment.busy} onClose={() => setPaying(null)} onConfirm={markPaid} />
    </ListingPage>
  )
}
