// The "Sales Entries" tab of an e-commerce project: the period's sales with search, status filter, paging
// and bulk delete; the entry dialog; the spreadsheet template and import with its history.
import * as React from 'react'
import { DownloadIcon, FileDownIcon, PencilIcon, PlusIcon, Trash2Icon, UploadIcon } from 'lucide-react'
import { toast } from 'sonner'
import { toastRefusal } from '@ui/refusal-toast'
import { errorMessage } from '@core/api'
import { useAppDispatch } from '@core/store'
import { Button } from '@ui/button'
import { pageSizeOptions } from '@ui/constants'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { BulkDeleteButton, DeleteDialog } from '@ui/delete-dialog'
import { exportElementAsPdf } from '@ui/export/exportPdf'
import { ImportHistoryDropdown } from '@ui/import-history-dropdown'
import { inputClasses } from '@ui/input'
import { SearchInput } from '@ui/search-input'
import { issuesText, leftOutText, readSheetRecords, templateWorkbook, downloadWorkbook } from '@ui/spreadsheet-import'
import { useBulkDelete } from '@ui/use-bulk-delete'
import { cn } from '@ui/utils'
import { bulkImportIncomes, createIncome, deleteIncome, updateIncome, type ProjectIncome } from '../projectsSlice'
import { SaleEntryDialog } from './SaleEntryDialog'
import { pageWindow, SALES_TEMPLATE, saleFigures, saleSaveBody, salesImportRows, type SaleForm } from './sales'

export interface SalesTabProps {
  projectId: string
  projectName: string
  /** The period's sales and the count of all the project's sales. */
  incomes: ProjectIncome[]
  allCount: number
  /** The period is other than "all". */
  periodChosen: boolean
  closed: boolean
  canImport: boolean
  /** Sales income and outstanding of the period, already in the display currency. */
  totalText: string
  outstanding: number
  outstandingText: string
  today: string
  businessCurrency: string
  rates: Record<string, number | undefined>
  customerNames: string[]
  reload: () => void
}

const plural = (n: number, one: string, many: string) => (n === 1 ? one : many)

const chipTones: Record<string, string> = {
  Paid: 'bg-green-100 text-green-800',
  Received: 'bg-green-100 text-green-800',
  Delivered: 'bg-green-100 text-green-800',
  Dispatched: 'bg-blue-100 text-blue-800',
  'Partially Received': 'bg-yellow-100 text-yellow-800',
  Pending: 'bg-orange-100 text-orange-800',
  Return: 'bg-amber-100 text-amber-800',
  Refund: 'bg-red-100 text-red-800',
}

function money(value: number, currency: string): string {
  return currency + ' ' + value.toLocaleString('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 })
}

const NO_TAX_WARNING =
  "No Tax column found — all imported rows will save with $0 tax, which inflates profit & ROI. Add a 'Tax' column if your sheet has tax."

export function SalesTab(props: SalesTabProps) {
  const { projectId, projectName, incomes, closed, canImport, reload } = props
  const dispatch = useAppDispatch()
  const [search, setSearch] = React.useState('')
  const [status, setStatus] = React.useState('')
  const [page, setPage] = React.useState(1)
  const [limit, setLimit] = React.useState(50)
  const [selected, setSelected] = React.useState<Set<string | number>>(new Set())
  const [dialogOpen, setDialogOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<ProjectIncome | null>(null)
  const [saving, setSaving] = React.useState(false)
  const [removing, setRemoving] = React.useState<ProjectIncome | null>(null)
  const [importing, setImporting] = React.useState(false)
  const [exporting, setExporting] = React.useState(false)
  const fileRef = React.useRef<HTMLInputElement>(null)

  const statuses = React.useMemo(
    () => [...new Set(incomes.map((i) => (i.status ?? '').trim()).filter(Boolean))].sort(),
    [incomes],
  )
  const shown = React.useMemo(() => {
    const q = search.trim().toLowerCase()
    return incomes.filter((i) => {
      if (status && (i.status ?? '').trim() !== status) return false
      if (!q) return true
      return [i.title, i.customerName, i.orderNumber, i.trackingNumber, i.customerOrderNumber].some((v) =>
        (v ?? '').toLowerCase().includes(q),
      )
    })
  }, [incomes, search, status])
  const totalPages = Math.max(1, Math.ceil(shown.length / limit))
  const current = Math.min(page, totalPages)
  const pageRows = shown.slice((current - 1) * limit, current * limit)
  const totalQty = incomes.reduce((sum, i) => sum + saleFigures(i).quantity, 0)

  const bulkDelete = useBulkDelete({
    path: `/admin/projects/${encodeURIComponent(projectId)}/incomes/bulk`,
    doneText: (n) => `${n} ${plural(n, 'sale', 'sales')} deleted`,
    onDeleted: () => {
      setSelected(new Set())
      reload()
    },
    refusal: async (res) => errorMessage(await res.json().catch(() => null), 'Bulk delete failed'),
  })

  const openDialog = (income: ProjectIncome | null) => {
    setEditing(income)
    setDialogOpen(true)
  }
  const save = async (form: SaleForm) => {
    setSaving(true)
    const body = saleSaveBody(form, props.rates, editing !== null)
    const result = editing
      ? await dispatch(updateIncome({ projectId, entryId: editing.id, ...body }))
      : await dispatch(createIncome({ projectId, ...body }))
    setSaving(false)
    if (result.meta.requestStatus === 'fulfilled') {
      toast.success(editing ? 'Sale entry updated' : 'Sale entry added')
      setDialogOpen(false)
      reload()
    } else {
      toastRefusal(editing ? 'Failed to update' : 'Failed to create', result.payload)
    }
  }
  const remove = async () => {
    if (!removing) return
    const result = await dispatch(deleteIncome({ projectId, entryId: removing.id }))
    setRemoving(null)
    if (result.meta.requestStatus === 'fulfilled') {
      toast.success('Income deleted')
      reload()
    } else {
      toastRefusal('Failed to delete', result.payload)
    }
  }

  const sendImport = async (entries: Record<string, unknown>[]) => {
    setImporting(true)
    const result = await dispatch(bulkImportIncomes({ id: projectId, entries }))
    setImporting(false)
    if (bulkImportIncomes.fulfilled.match(result)) {
      const n = result.payload.imported
      toast.success(`Imported ${n} ${plural(n, 'sale', 'sales')}`)
      reload()
    } else {
      toast.error('Failed to import. Check the file format.')
    }
  }
  const importFile = async (file: File) => {
    try {
      const records = readSheetRecords(await file.arrayBuffer(), file.name)
      const { rows, hasTax, issues } = salesImportRows(records ?? [], {
        businessCurrency: props.businessCurrency,
        rates: props.rates,
        today: props.today,
      })
      if (rows.length === 0) {
        toast.error('No valid rows found in the file.', issues.length ? { description: issuesText(issues) } : undefined)
        return
      }
      if (issues.length > 0) toast.warning(leftOutText(issues.length), { description: issuesText(issues), duration: 15_000 })
      if (!hasTax) {
        toast.warning(NO_TAX_WARNING, {
          duration: 10_000,
          action: { label: 'Import without tax', onClick: () => void sendImport(rows) },
        })
        return
      }
      await sendImport(rows)
    } catch {
      toast.error('Failed to import. Check the file format.')
    } finally {
      if (fileRef.current) fileRef.current.value = ''
    }
  }

  const columns: DataTableColumn<ProjectIncome>[] = [
    { header: 'Date', render: (i) => (i.incomeDate ?? '').slice(0, 10) },
    {
      header: 'Title / Customer',
      render: (i) => (
        <div className="min-w-40">
          <div className="font-semibold">{i.customerName || i.title}</div>
          {i.customerName && (
            <div className="text-xs text-muted-foreground">
              {i.title}
              {i.customerOrderNumber ? ' · #' + i.customerOrderNumber : ''}
            </div>
          )}
          <div className="text-xs text-muted-foreground">{'By ' + (i.employee?.fullName || 'N/A')}</div>
        </div>
      ),
    },
    {
      header: 'Order / Tracking #',
      render: (i) =>
        i.customerOrderNumber || i.orderNumber || i.trackingNumber ? (
          <div>
            <div>{i.customerOrderNumber || i.orderNumber}</div>
            {i.trackingNumber && <div className="text-xs text-muted-foreground">{i.trackingNumber}</div>}
          </div>
        ) : (
          '—'
        ),
    },
    {
      header: 'Status',
      render: (i) => (
        <span className={cn('rounded-full px-2 py-0.5 text-xs font-medium', chipTones[i.status ?? ''] ?? 'bg-gray-100 text-gray-800')}>
          {i.status}
        </span>
      ),
    },
    { header: 'Qty', render: (i) => saleFigures(i).quantity, className: 'tabular-nums' },
    { header: 'Total Cost', render: (i) => (saleFigures(i).cost ? money(saleFigures(i).cost, i.currency || props.businessCurrency) : '—'), className: 'tabular-nums' },
    {
      header: 'Per Unit Cost',
      render: (i) => (saleFigures(i).perUnit ? money(saleFigures(i).perUnit, i.currency || props.businessCurrency) : '—'),
      className: 'tabular-nums',
    },
    {
      header: 'Profit',
      render: (i) => {
        const f = saleFigures(i)
        return (
          <div className={f.profit >= 0 ? 'text-green-600' : 'text-red-600'}>
            <div>{(f.profit >= 0 ? '+' : '') + money(f.profit, i.currency || props.businessCurrency)}</div>
            {f.margin !== null && <div className="text-xs">{f.margin.toFixed(1) + '%'}</div>}
          </div>
        )
      },
      className: 'tabular-nums',
    },
    {
      header: 'ROI%',
      render: (i) => {
        const { roi } = saleFigures(i)
        if (roi === null) return '—'
        return <span className={roi >= 0 ? 'text-purple-600' : 'text-red-600'}>{(roi >= 0 ? '+' : '') + roi.toFixed(1) + '%'}</span>
      },
      className: 'tabular-nums',
    },
    { header: 'Received', render: (i) => (saleFigures(i).received ? money(saleFigures(i).received, i.currency || props.businessCurrency) : '—'), className: 'tabular-nums' },
    {
      header: 'Action',
      render: (i) => (
        <div className="flex gap-1">
          <Button size="icon" variant="ghost" aria-label={'Edit ' + (i.title ?? '')} disabled={closed} onClick={() => openDialog(i)}>
            <PencilIcon />
          </Button>
          <Button size="icon" variant="ghost" aria-label={'Delete ' + (i.title ?? '')} disabled={closed} onClick={() => setRemoving(i)}>
            <Trash2Icon />
          </Button>
        </div>
      ),
    },
  ]

  const first = shown.length === 0 ? 0 : (current - 1) * limit + 1
  const last = Math.min(current * limit, shown.length)
  const empty = search.trim()
    ? `No sales match "${search.trim()}"`
    : 'No sales entries' + (props.periodChosen ? ' for the selected period' : ' yet') + '.'
  const pendingCount = bulkDelete.pendingIds?.length ?? 0

  return (
    <div className="flex flex-col gap-3" id="report-project-sales">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <p className="text-sm text-muted-foreground" data-testid="sales-head">
          {shown.length +
            (shown.length !== props.allCount ? ' of ' + props.allCount : '') +
            ' entries · Total: ' +
            props.totalText +
            ' · Total Qty: ' +
            totalQty +
            (props.outstanding > 0 ? ' · Outstanding: ' + props.outstandingText : '')}
        </p>
        <div className="flex flex-wrap items-center gap-2">
          {canImport && (
            <>
              <Button
                variant="outline"
                title="Download template"
                onClick={() => downloadWorkbook(templateWorkbook(SALES_TEMPLATE.sheet, SALES_TEMPLATE.headers, [SALES_TEMPLATE.sample]), SALES_TEMPLATE.file)}
              >
                <DownloadIcon /> Template
              </Button>
              <Button variant="outline" disabled={importing || closed} onClick={() => fileRef.current?.click()}>
                <UploadIcon /> {importing ? 'Importing…' : 'Import Excel'}
              </Button>
              <input
                ref={fileRef}
                type="file"
                accept=".xlsx,.xls,.csv"
                className="hidden"
                aria-label="Sales spreadsheet"
                onChange={(e) => {
                  const file = e.target.files?.[0]
                  if (file) void importFile(file)
                }}
              />
              <ImportHistoryDropdown module="sales" onBatchDeleted={reload} />
            </>
          )}
          <Button
            variant="outline"
            disabled={exporting}
            onClick={() =>
              void exportElementAsPdf('report-project-sales', 'sales-' + projectName + '-' + new Date().toISOString().slice(0, 10), setExporting)
            }
          >
            <FileDownIcon /> PDF
          </Button>
          <Button disabled={closed} title={closed ? 'Project is closed' : undefined} onClick={() => openDialog(null)}>
            <PlusIcon /> Add Sale
          </Button>
        </div>
      </div>

      <div className="flex flex-wrap items-center gap-3">
        <SearchInput
          className="max-w-sm"
          placeholder="Search title, customer, order, tracking…"
          onSearch={(text) => {
            setSearch(text)
            setPage(1)
          }}
        />
        {statuses.length >= 2 && (
          <select
            aria-label="Filter by status"
            className={cn(inputClasses, 'w-48')}
            value={status}
            onChange={(e) => {
              setStatus(e.target.value)
              setPage(1)
            }}
          >
            <option value="">All statuses</option>
            {statuses.map((s) => (
              <option key={s} value={s}>
                {s}
              </option>
            ))}
          </select>
        )}
      </div>

      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={columns}
          data={pageRows}
          emptyMessage={empty}
          keyExtractor={(i) => i.id}
          selectable
          selectedIds={selected}
          onSelectionChange={setSelected}
          renderBulkActions={(ids) => (
            <>
              <BulkDeleteButton count={ids.length} busy={bulkDelete.busy} onClick={() => bulkDelete.ask(ids)} />
              <Button variant="ghost" size="sm" onClick={() => setSelected(new Set())}>
                Clear
              </Button>
            </>
          )}
        />
      </div>

      <div className="flex flex-wrap items-center justify-between gap-3 text-sm">
        <label className="flex items-center gap-2">
          Rows per page:
          <select
            className={cn(inputClasses, 'w-24')}
            value={limit}
            onChange={(e) => {
              setLimit(Number(e.target.value))
              setPage(1)
            }}
          >
            {pageSizeOptions.map((n) => (
              <option key={n} value={n}>
                {n}
              </option>
            ))}
          </select>
        </label>
        <span>{first + '–' + last + ' of ' + shown.length}</span>
        {totalPages > 1 && (
          <nav aria-label="Pages" className="flex items-center gap-1">
            <Button size="sm" variant="outline" disabled={current === 1} onClick={() => setPage(current - 1)}>
              ‹ Prev
            </Button>
            {pageWindow(current, totalPages).map((p) => (
              <Button key={p} size="sm" variant={p === current ? 'default' : 'outline'} aria-current={p === current ? 'page' : undefined} onClick={() => setPage(p)}>
                {p}
              </Button>
            ))}
            <Button size="sm" variant="outline" disabled={current === totalPages} onClick={() => setPage(current + 1)}>
              Next ›
            </Button>
          </nav>
        )}
      </div>

      <SaleEntryDialog
        open={dialogOpen}
        onOpenChange={setDialogOpen}
        projectId={projectId}
        editing={editing}
        today={props.today}
        businessCurrency={props.businessCurrency}
        rates={props.rates}
        customerNames={props.customerNames}
        saving={saving}
        onSave={(form) => void save(form)}
      />
      <DeleteDialog
        open={removing !== null}
        onOpenChange={(open) => !open && setRemoving(null)}
        onConfirm={() => void remove()}
        title="Delete Sale Entry"
        description={
          <>
            Delete sale entry <strong>{removing?.title}</strong>?
          </>
        }
      />
      <DeleteDialog
        open={bulkDelete.pendingIds !== null}
        onOpenChange={(open) => !open && bulkDelete.cancel()}
        onConfirm={() => void bulkDelete.confirm()}
        loading={bulkDelete.busy}
        title={`Delete ${pendingCount} ${plural(pendingCount, 'Sale', 'Sales')}`}
        description={`This will permanently delete ${pendingCount} sale entr${plural(pendingCount, 'y', 'ies')}. This cannot be undone.`}
      />
    </div>
  )
}
