// "/admin/customers": the business's customers with search, currency filter, paging, changes, export and
// spreadsheet import with its history.
import * as React from 'react'
import { DownloadIcon, EyeIcon, MoreHorizontalIcon, PencilIcon, PlusIcon, Trash2Icon, UploadIcon } from 'lucide-react'
import { toast } from 'sonner'
import { errorMessage } from '@core/api'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { hasPermissionCode } from '@core/routing/access'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { pageSizeOptions } from '@ui/constants'
import type { Customer } from '@ui/customer-quick-search'
import { DataTable, type DataTableColumn, type RowKey } from '@ui/data-table'
import { BulkDeleteButton, DeleteDialog } from '@ui/delete-dialog'
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from '@ui/dropdown-menu'
import { exportCsv } from '@ui/export/exportCsv'
import { ImportHistoryDropdown } from '@ui/import-history-dropdown'
import { SheetConnectionControl } from '@ui/sheet-connection'
import { SearchInput } from '@ui/search-input'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { TablePagination } from '@ui/table-pagination'
import { CustomerDetailsDialog } from './CustomerDetailsDialog'
import { CustomerFormDialog } from './CustomerFormDialog'
import { CustomerImportDialog } from './CustomerImportDialog'
import { customerSheetConfig } from './customerSheet'
import {
  currencyFilterOptions,
  customerIdLabel,
  filterByCurrency,
  localDate,
  plural,
  totalSpentLabel,
  type CurrencyFilter,
} from './customerRules'
import {
  createCustomer,
  deleteCustomer,
  fetchCustomers,
  importCustomers,
  selectCustomers,
  selectCustomersActionLoading,
  selectCustomersImportProgress,
  selectCustomersLoading,
  selectCustomersTotal,
  updateCustomer,
  type CustomerForm,
  type CustomerImportRow,
} from '@core/customers/customersSlice'
import { useBulkDelete } from '@ui/use-bulk-delete'

const FIRST_PAGE_SIZE = 20

export default function CustomersPage() {
  const dispatch = useAppDispatch()
  const { fmt } = useCurrency()
  const user = useAppSelector((state) => state.auth.user)
  const items = useAppSelector(selectCustomers)
  const total = useAppSelector(selectCustomersTotal)
  const loading = useAppSelector(selectCustomersLoading)
  const actionLoading = useAppSelector(selectCustomersActionLoading)
  const importProgress = useAppSelector(selectCustomersImportProgress)
  const canBulk = hasPermissionCode(user, 'access_bulk_operations')
  const canManageSheets = hasPermissionCode(user, 'manage_google_sheet_connections')

  const [page, setPage] = React.useState(1)
  const [limit, setLimit] = React.useState(FIRST_PAGE_SIZE)
  const [search, setSearch] = React.useState('')
  const [currency, setCurrency] = React.useState<CurrencyFilter>('all')
  const [selected, setSelected] = React.useState<Set<RowKey>>(new Set())

  const [formOpen, setFormOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<Customer | null>(null)
  const [viewing, setViewing] = React.useState<Customer | null>(null)
  // The customer stays set while the dialog fades out, so its text does not change on the way.
  const [removing, setRemoving] = React.useState<Customer | null>(null)
  const [removeOpen, setRemoveOpen] = React.useState(false)
  const [importOpen, setImportOpen] = React.useState(false)

  const load = React.useCallback(
    (p: number) => void dispatch(fetchCustomers({ page: p, limit, search: search || undefined })),
    [dispatch, limit, search],
  )
  React.useEffect(() => load(page), [load, page])

  /** Back to page 1 (which loads it), or a reload when already there. */
  const reloadFirstPage = () => {
    if (page === 1) load(1)
    else setPage(1)
  }

  const shown = filterByCurrency(items, currency)
  const totalPages = Math.max(1, Math.ceil(total / limit))

  const openAdd = () => {
    setEditing(null)
    setFormOpen(true)
  }
  const openEdit = (customer: Customer) => {
    setViewing(null)
    setEditing(customer)
    setFormOpen(true)
  }

  const save = async (form: CustomerForm) => {
    if (editing) {
      const result = await dispatch(updateCustomer({ id: editing.id, ...form }))
      if (updateCustomer.fulfilled.match(result)) {
        toast.success('Customer updated')
        setFormOpen(false)
        load(page)
      } else {
        toast.error(result.payload || 'Failed to update customer')
      }
      return
    }
    const result = await dispatch(createCustomer(form))
    if (createCustomer.fulfilled.match(result)) {
      toast.success('Customer added')
      setFormOpen(false)
      reloadFirstPage()
    } else {
      toast.error(result.payload || 'Failed to add customer')
    }
  }

  const confirmDelete = async () => {
    const customer = removing
    if (!customer) return
    const result = await dispatch(deleteCustomer(customer.id))
    setRemoveOpen(false)
    if (deleteCustomer.fulfilled.match(result)) {
      toast.success('Customer deleted')
      load(page)
    } else {
      toast.error(result.payload || 'Failed to delete customer')
    }
  }

  const bulkDelete = useBulkDelete({
    path: '/admin/customers/bulk',
    doneText: (n) => `${n} customer${plural(n)} deleted`,
    onDeleted: () => {
      setSelected(new Set())
      load(page)
    },
    refusal: async (res) => errorMessage(await res.json().catch(() => null), 'Bulk delete failed'),
  })

  const runImport = async (rows: CustomerImportRow[], fileName: string) => {
    const result = await dispatch(importCustomers({ rows, filename: fileName }))
    if (importCustomers.fulfilled.match(result)) {
      const { imported, skipped } = result.payload
      const skippedText = skipped > 0 ? `, ${skipped.toLocaleString('en-US')} skipped` : ''
      toast.success(`${imported.toLocaleString('en-US')} customer${plural(imported)} imported successfully${skippedText}`)
      setImportOpen(false)
      reloadFirstPage()
      return true
    }
    // Requests answered before the failing one have imported their rows: the list shows them, and the
    // text, which says how many, stays up longer.
    const partly = (result.meta.imported ?? 0) > 0
    toast.error(result.payload || 'Import failed. Please try again.', partly ? { duration: 15_000 } : undefined)
    if (partly) reloadFirstPage()
    return false
  }

  const exportPage = () => {
    exportCsv(
      'customers',
      ['Name', 'Phone', 'Email', 'Address', 'Total Orders', 'Total Spent', 'Total Tickets', 'Joined Date'],
      items.map((c) => [
        c.name,
        c.phone ?? '',
        c.email ?? '',
        c.address ?? '',
        c.totalOrders ?? 0,
        c.totalSpent ?? 0,
        c.totalTickets ?? 0,
        localDate(c.joinedDate),
      ]),
    )
  }

  const columns: DataTableColumn<Customer>[] = [
    {
      header: 'ID',
      render: (c) => (
        <button type="button" className="font-mono text-xs text-primary hover:underline" onClick={() => setViewing(c)}>
          {customerIdLabel(c)}
        </button>
      ),
    },
    {
      header: 'Customer',
      render: (c) => (
        <button type="button" className="font-medium text-foreground hover:underline" onClick={() => setViewing(c)}>
          {c.name}
        </button>
      ),
    },
    {
      header: 'Contact',
      render: (c) =>
        c.phone || c.email ? (
          <div className="text-sm">
            {c.phone && <div>{c.phone}</div>}
            {c.email && <div className="text-muted-foreground">{c.email}</div>}
          </div>
        ) : (
          '—'
        ),
    },
    { header: 'Orders', render: (c) => c.totalOrders ?? 0 },
    { header: 'Total Spent', render: (c) => totalSpentLabel(c, fmt) },
    { header: 'Joined', render: (c) => localDate(c.joinedDate) || '—' },
    {
      header: <span className="sr-only">Actions</span>,
      className: 'w-12 text-right',
      render: (c) => (
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <Button variant="ghost" size="icon" aria-label={`Actions for ${c.name}`}>
              <MoreHorizontalIcon />
            </Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="end">
            <DropdownMenuItem onSelect={() => setViewing(c)}>
              <EyeIcon /> View
            </DropdownMenuItem>
            <DropdownMenuItem onSelect={() => openEdit(c)}>
              <PencilIcon /> Edit
            </DropdownMenuItem>
            <DropdownMenuItem
              variant="destructive"
              onSelect={() => {
                setRemoving(c)
                setRemoveOpen(true)
              }}
            >
              <Trash2Icon /> Delete
            </DropdownMenuItem>
          </DropdownMenuContent>
        </DropdownMenu>
      ),
    },
  ]

  const bulkCount = bulkDelete.pendingIds?.length ?? 0

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Customers</h1>
          <p className="text-sm text-muted-foreground">Manage customer information</p>
        </div>
        <div className="flex flex-wrap items-center gap-2">
          {canManageSheets && <SheetConnectionControl config={customerSheetConfig} canManage />}
          <Button variant="outline" onClick={exportPage}>
            <DownloadIcon />
            Export
          </Button>
          {canBulk && (
            <>
              <Button variant="outline" onClick={() => setImportOpen(true)}>
                <UploadIcon />
                Import
              </Button>
              <ImportHistoryDropdown module="customers" onBatchDeleted={() => load(page)} />
            </>
          )}
          <Button onClick={openAdd}>
            <PlusIcon />
            Add Customer
          </Button>
        </div>
      </div>

      <div className="flex flex-wrap items-center gap-3">
        <SearchInput
          className="max-w-sm"
          placeholder="Search by name, phone, or email..."
          onSearch={(text) => {
            const next = text.trim()
            if (next === search) return
            setSearch(next)
            setPage(1)
          }}
        />
        <Select value={currency} onValueChange={(v) => setCurrency(v as CurrencyFilter)}>
          <SelectTrigger className="w-44" aria-label="Currency">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            {currencyFilterOptions.map((o) => (
              <SelectItem key={o.value} value={o.value}>
                {o.label}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
      </div>

      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={columns}
          data={shown}
          loading={loading && items.length === 0}
          emptyMessage="No customers found."
          keyExtractor={(c) => c.id}
          selectable
          selectedIds={selected}
          onSelectionChange={setSelected}
          renderBulkActions={(ids) => (
            <BulkDeleteButton count={ids.length} busy={bulkDelete.busy} onClick={() => bulkDelete.ask(ids)} />
          )}
        />
      </div>

      <TablePagination
        page={page}
        totalPages={totalPages}
        onPageChange={setPage}
        limit={limit}
        onLimitChange={(value) => {
          setLimit(Number(value))
          setPage(1)
        }}
        pageSizeOptions={pageSizeOptions}
      />

      <CustomerFormDialog
        open={formOpen}
        onOpenChange={setFormOpen}
        customer={editing}
        saving={actionLoading}
        onSubmit={save}
      />
      <CustomerDetailsDialog
        customer={viewing}
        onOpenChange={(open) => !open && setViewing(null)}
        onEdit={openEdit}
        fmt={fmt}
      />
      <DeleteDialog
        open={removeOpen}
        onOpenChange={setRemoveOpen}
        onConfirm={confirmDelete}
        loading={actionLoading}
        title="Delete Customer"
        description={`Are you sure you want to delete ${removing?.name ?? ''}? This action cannot be undone.`}
      />
      <DeleteDialog
        open={!!bulkDelete.pendingIds}
        onOpenChange={(open) => !open && bulkDelete.cancel()}
        onConfirm={() => void bulkDelete.confirm()}
        loading={bulkDelete.busy}
        title={`Delete ${bulkCount} Customer${plural(bulkCount)}`}
        description={`This will permanently delete ${bulkCount} customer${plural(bulkCount)}. This cannot be undone.`}
      />
      <CustomerImportDialog
        open={importOpen}
        onOpenChange={setImportOpen}
        importing={actionLoading}
        progress={importProgress}
        onImport={runImport}
      />
    </div>
  )
}
