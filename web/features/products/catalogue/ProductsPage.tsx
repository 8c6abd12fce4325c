// "/admin/products": the server-paged catalogue with its filters, the column manager, inline price, cost
// and stock edits, the details sheet, and single and bulk delete.
import { useCallback, useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react'
import { toast } from 'sonner'
import { CircleCheckIcon, ClockIcon, DownloadIcon, EyeIcon, FileTextIcon, ImageIcon, MoreHorizontalIcon, PencilIcon, PlusIcon, Trash2Icon, UploadIcon } from 'lucide-react'
import { apiFetch } from '@core/api'
import { selectUser } from '@core/auth/authSlice'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { hasPermissionCode } from '@core/routing/access'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import { Checkbox } from '@ui/checkbox'
import { actionsHeader, DataTable, headerCheckState, toggleAllOnPage, type DataTableColumn, type RowKey } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { exportCsv } from '@ui/export/exportCsv'
import { exportElementAsPdf } from '@ui/export/exportPdf'
import { ImportHistoryDropdown } from '@ui/import-history-dropdown'
import { SheetConnectionControl } from '@ui/sheet-connection'
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from '@ui/dropdown-menu'
import { Input } from '@ui/input'
import { pageSizeOptions } from '@ui/constants'
import { SearchInput } from '@ui/search-input'
import { TablePagination } from '@ui/table-pagination'
import { AddProductDialog } from '../form/AddProductDialog'
import { EditProductDialog } from '../form/EditProductDialog'
import { fetchCategories } from '../reference/categoriesSlice'
import { fetchDeviceConditions } from '../reference/deviceConditionsSlice'
import { refusedAnswerText } from '../reference/requests'
import { fetchSuppliers } from '../reference/suppliersSlice'
import { fetchTaxes } from '../reference/taxesSlice'
import { deleteAdminProduct, fetchAdminProducts, fetchProductRefs, productListPath, selectAdminProducts } from './adminProductsSlice'
import { ColumnManager } from './ColumnManager'
import { loadColumnLayout, visibleColumnIds, type ColumnLayout, type ProductColumnId } from './columnLayout'
import { ProductDetailsSheet } from './ProductDetailsSheet'
import { EXPORT_HEADERS, exportLine } from './productImport'
import { ProductImportDialog } from './ProductImportDialog'
import { productSheetConfig } from './productSheet'
import { displayId, formatStock, productStatus, type Product } from './productTypes'
import { SearchableSelect, type SearchableOption } from './SearchableSelect'

export type InlineField = 'price' | 'cost' | 'stock'

/** Products fetched per request when exporting the whole filtered list. */
const EXPORT_PAGE = 500

/** The number an inline edit commits, or null when the text is not a number or is negative. */
export function parseInlineValue(text: string): number | null {
  const value = Number.parseFloat(text)
  return Number.isFinite(value) && value >= 0 ? value : null
}

interface Named {
  id: string | number
  name: string
  parentId?: string | number | null
}

/** Each record once by id, the first list's entry winning. */
function unionById<T extends { id: string | number }>(...lists: T[][]): T[] {
  const seen = new Map<string, T>()
  for (const list of lists) for (const item of list) if (!seen.has(String(item.id))) seen.set(String(item.id), item)
  return Array.from(seen.values())
}

/** The category's ancestors and itself, joined with " > "; "" when the id is not known. */
export function categoryPath(categories: Named[], id: string | number | null | undefined): string {
  if (id === undefined || id === null || id === '') return ''
  const byId = new Map(categories.map((c) => [String(c.id), c]))
  const names: string[] = []
  const seen = new Set<string>()
  for (let at = byId.get(String(id)); at && !seen.has(String(at.id)); at = byId.get(String(at.parentId ?? ''))) {
    seen.add(String(at.id))
    names.unshift(at.name)
  }
  return names.join(' > ')
}

function namesOf(list: Named[]): SearchableOption[] {
  const out: SearchableOption[] = []
  for (const item of list) if (item.name && !out.some((o) => o.value === item.name)) out.push({ value: item.name, label: item.name })
  return out
}

function StatusBadge({ product }: { product: Product }) {
  const status = productStatus(product)
  if (status === 'pending') {
    return (
      <Badge className="gap-1 border-amber-200 bg-amber-100 text-amber-800">
        <ClockIcon className="size-3" /> Setup Required
      </Badge>
    )
  }
  if (status === 'inactive') return <Badge className="border-gray-200 bg-gray-100 text-gray-700">Inactive</Badge>
  return (
    <Badge className="gap-1 border-green-200 bg-green-100 text-green-800">
      <CircleCheckIcon className="size-3" /> Active
    </Badge>
  )
}

interface Editor {
  id: string
  field: InlineField
  value: string
}

export default function ProductsPage() {
  const dispatch = useAppDispatch()
  const user = useAppSelector(selectUser)
  const { fmt } = useCurrency()
  const products = useAppSelector(selectAdminProducts)
  const categoriesSlice = useAppSelector((state) => state.admin.categories.items)
  const suppliersSlice = useAppSelector((state) => state.admin.suppliers.items)
  const conditionsSlice = useAppSelector((state) => state.admin.deviceConditions.items)
  const allowed = hasPermissionCode(user, 'manage_products')

  const [search, setSearch] = useState('')
  const [page, setPage] = useState(1)
  const [pageSize, setPageSize] = useState(20)
  const [category, setCategory] = useState('all')
  const [status, setStatus] = useState('all')
  const [supplier, setSupplier] = useState('')
  const [condition, setCondition] = useState('all')
  const [lowStock, setLowStock] = useState(false)
  const [showFilters, setShowFilters] = useState(false)
  const [selection, setSelection] = useState<Set<RowKey>>(new Set())
  const [editor, setEditor] = useState<Editor | null>(null)
  const saving = useRef(false)
  const [layout, setLayout] = useState<ColumnLayout>(() => loadColumnLayout())
  const [details, setDetails] = useState<Product | null>(null)
  const [toDelete, setToDelete] = useState<Product | null>(null)
  const [bulkOpen, setBulkOpen] = useState(false)
  const [bulkDeleting, setBulkDeleting] = useState(false)
  const [adding, setAdding] = useState(false)
  const [editing, setEditing] = useState<Product | null>(null)
  const [importOpen, setImportOpen] = useState(false)
  const [exporting, setExporting] = useState(false)
  const [pdfBusy, setPdfBusy] = useState(false)
  const mayImport = hasPermissionCode(user, 'access_bulk_operations')

  useEffect(() => {
    if (!allowed) return
    void dispatch(fetchCategories())
    void dispatch(fetchSuppliers(undefined))
    void dispatch(fetchDeviceConditions(undefined))
    void dispatch(fetchTaxes(undefined))
    void dispatch(fetchProductRefs({ isAdmin: user?.role === 'admin' }))
  }, [dispatch, allowed, user?.role])

  const query = useMemo(
    () => ({ page, limit: pageSize, search, category, status, supplier, condition, lowStock }),
    [page, pageSize, search, category, status, supplier, condition, lowStock],
  )
  const reload = useCallback(() => dispatch(fetchAdminProducts(query)), [dispatch, query])
  useEffect(() => {
    if (allowed) void reload()
  }, [reload, allowed])

  const categories = useMemo(
    () => unionById<Named>(categoriesSlice as Named[], products.categories as Named[]),
    [categoriesSlice, products.categories],
  )
  const supplierOptions = useMemo(
    () => namesOf(unionById<Named>(suppliersSlice as Named[], products.suppliers as Named[])),
    [suppliersSlice, products.suppliers],
  )
  const conditionOptions = useMemo(
    () => namesOf(unionById<Named>(conditionsSlice as Named[], products.conditions as Named[])),
    [conditionsSlice, products.conditions],
  )

  // Every filter change returns to page 1.
  const filterSetter =
    <T,>(set: (value: T) => void) =>
    (value: T) => {
      set(value)
      setPage(1)
    }
  const extraFilterSet = supplier !== '' || condition !== 'all' || lowStock

  const commit = async (target: Editor) => {
    if (saving.current) return
    const value = parseInlineValue(target.value)
    if (value === null) {
      setEditor(null)
      return
    }
    saving.current = true
    try {
      const response = await apiFetch(`/admin/products/${target.id}`, { method: 'PATCH', body: JSON.stringify({ [target.field]: value }) })
      // A refused value shows as stored once the list is back, with the server's reason.
      if (!response.ok) toast.error(await refusedAnswerText(response, 'Failed to update product'))
      setEditor(null)
      void reload()
    } catch {
      // No answer: the editor stays open.
    } finally {
      saving.current = false
    }
  }

  const inlineCell = (product: Product, field: InlineField) => {
    const current = Number(product[field] ?? 0)
    if (editor && editor.id === product.id && editor.field === field) {
      const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
        if (event.key === 'Enter') {
          event.preventDefault()
          void commit(editor)
        } else if (event.key === 'Escape') {
          setEditor(null)
        }
      }
      return (
        <Input
          type="number"
          min={0}
          step={0.01}
          autoFocus
          aria-label={`${field[0].toUpperCase()}${field.slice(1)} of ${product.name}`}
          className="h-8 w-24 px-2 text-sm"
          value={editor.value}
          onChange={(event) => setEditor({ ...editor, value: event.target.value })}
          onKeyDown={onKeyDown}
          onBlur={() => void commit(editor)}
        />
      )
    }
    return (
      <button
        type="button"
        title="Click to edit"
        className="rounded px-1 py-0.5 text-left hover:bg-muted"
        onClick={() => setEditor({ id: product.id, field, value: String(current) })}
      >
        {field === 'stock' ? formatStock(current) : fmt(current)}
      </button>
    )
  }

  const managed: Record<ProductColumnId, DataTableColumn<Product>> = {
    id: {
      header: 'ID',
      render: (p) => {
        const { text, isProductId } = displayId(p)
        return (
          <button
            type="button"
            className={`font-mono text-xs ${isProductId ? 'text-blue-600' : 'text-muted-foreground'} hover:underline`}
            onClick={() => setDetails(p)}
          >
            {text}
          </button>
        )
      },
    },
    product: {
      header: 'Product',
      render: (p) => (
        <div className="flex items-center gap-2">
          {p.imageUrl ? (
            <img src={p.imageUrl} alt="" className="size-9 rounded object-cover" />
          ) : (
            <div className="flex size-9 items-center justify-center rounded bg-muted">
              <ImageIcon className="size-4 text-muted-foreground" />
            </div>
          )}
          <button type="button" className="text-left font-medium text-foreground hover:underline" onClick={() => setDetails(p)}>
            {p.name}
          </button>
        </div>
      ),
    },
    sku: { header: 'SKU', render: (p) => p.sku || '—' },
    category: {
      header: 'Category',
      render: (p) => {
        const path = categoryPath(categories, p.categoryId ?? p.categoryRef?.id)
        if (path) return <Badge variant="outline">{path}</Badge>
        return p.categoryRef?.name || p.category || '—'
      },
    },
    price: { header: 'Price', render: (p) => inlineCell(p, 'price') },
    cost: { header: 'Cost', render: (p) => inlineCell(p, 'cost') },
    stock: { header: 'Stock', render: (p) => inlineCell(p, 'stock') },
    supplier: { header: 'Supplier', render: (p) => p.supplierRef?.name || p.supplier || '—' },
    status: { header: 'Status', render: (p) => <StatusBadge product={p} /> },
  }

  const pageKeys = products.items.map((p) => p.id as RowKey)
  const columns: DataTableColumn<Product>[] = [
    {
      header: '',
      className: 'w-10',
      renderHeader: () => (
        <Checkbox
          aria-label="Select all rows"
          checked={headerCheckState(pageKeys, selection)}
          disabled={products.items.length === 0}
          onCheckedChange={() => setSelection(toggleAllOnPage(pageKeys, selection))}
        />
      ),
      render: (p) => (
        <Checkbox
          aria-label={`Select ${p.name}`}
          checked={selection.has(p.id)}
          onCheckedChange={() => {
            const next = new Set(selection)
            if (next.has(p.id)) next.delete(p.id)
            else next.add(p.id)
            setSelection(next)
          }}
        />
      ),
    },
    ...visibleColumnIds(layout).map((id) => managed[id]),
    {
      header: actionsHeader,
      className: 'w-12 text-right',
      render: (p) => (
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <Button variant="ghost" size="icon" aria-label={`Actions for ${p.name}`}>
              <MoreHorizontalIcon className="size-4" />
            </Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="end">
            <DropdownMenuItem onSelect={() => setDetails(p)}>
              <EyeIcon /> View
            </DropdownMenuItem>
            <DropdownMenuItem onSelect={() => setEditing(p)}>
              <PencilIcon /> {productStatus(p) === 'pending' ? 'Complete Setup' : 'Edit'}
            </DropdownMenuItem>
            <DropdownMenuSeparator />
            <DropdownMenuItem variant="destructive" onSelect={() => setToDelete(p)}>
              <Trash2Icon /> Delete
            </DropdownMenuItem>
          </DropdownMenuContent>
        </DropdownMenu>
      ),
    },
  ]

  const confirmDelete = async () => {
    if (!toDelete) return
    const result = await dispatch(deleteAdminProduct(toDelete.id))
    if (deleteAdminProduct.fulfilled.match(result)) {
      toast.success('Product deleted')
      setToDelete(null)
      void reload()
    } else {
      toast.error(result.payload || 'Failed to delete product')
    }
  }

  const count = selection.size
  const confirmBulkDelete = async () => {
    setBulkDeleting(true)
    try {
      const ids = Array.from(selection).map(String)
      const response = await apiFetch('/admin/products/bulk', { method: 'DELETE', body: JSON.stringify({ ids }) })
      if (!response.ok) {
        toast.error(await refusedAnswerText(response, 'Bulk delete failed'))
        return
      }
      toast.success(`${ids.length} ${ids.length === 1 ? 'product' : 'products'} deleted`)
      setSelection(new Set())
      setBulkOpen(false)
      void reload()
    } catch {
      toast.error('Bulk delete failed')
    } finally {
      setBulkDeleting(false)
    }
  }

  if (!allowed) {
    return (
      <div className="flex flex-col items-center justify-center py-24 text-center">
        <h2 className="text-xl font-semibold text-foreground">Access Denied</h2>
        <p className="mt-2 text-sm text-muted-foreground">You don't have permission to view this page.</p>
      </div>
    )
  }

  // The selected rows of the page, else the whole filtered list fetched page by page.
  const exportProducts = async () => {
    const pathOf = (id: Product['categoryId']) => categoryPath(categories, id)
    const chosen = products.items.filter((p) => selection.has(p.id))
    if (chosen.length > 0) {
      exportCsv(`products_selected_${chosen.length}`, EXPORT_HEADERS, chosen.map((p) => exportLine(p, pathOf)))
      return
    }
    setExporting(true)
    try {
      const rows: Product[] = []
      for (let p = 1; ; p++) {
        const res = await apiFetch(productListPath({ ...query, page: p, limit: EXPORT_PAGE }))
        if (!res.ok) throw new Error('export')
        const body = (await res.json()) as { data?: Product[]; total?: number }
        const items = Array.isArray(body.data) ? body.data : []
        rows.push(...items)
        if (items.length < EXPORT_PAGE || rows.length >= Number(body.total ?? 0)) break
      }
      exportCsv('products', EXPORT_HEADERS, rows.map((p) => exportLine(p, pathOf)))
    } catch {
      toast.error('Export failed')
    } finally {
      setExporting(false)
    }
  }

  const today = new Date()
  const pdfName = `inventory-${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, '0')}-${String(today.getDate()).padStart(2, '0')}`

  const totalPages = Math.ceil(products.total / pageSize)
  return (
    <div id="report-inventory" className="flex flex-col gap-4 p-6">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Products</h1>
          <p className="text-sm text-muted-foreground">Manage product inventory</p>
        </div>
        <div className="pdf-hide flex flex-wrap items-center gap-2">
          <SheetConnectionControl config={productSheetConfig} canManage={hasPermissionCode(user, 'manage_google_sheet_connections')} />
          {mayImport && (
            <>
              <Button variant="outline" onClick={() => setImportOpen(true)}>
                <UploadIcon /> Import
              </Button>
              <ImportHistoryDropdown module="products" onBatchDeleted={() => void reload()} />
            </>
          )}
          <Button variant="outline" disabled={exporting} onClick={() => void exportProducts()}>
            <DownloadIcon /> {exporting ? 'Exporting...' : 'Export'}
          </Button>
          <Button variant="outline" disabled={pdfBusy} onClick={() => void exportElementAsPdf('report-inventory', pdfName, setPdfBusy)}>
            <FileTextIcon /> {pdfBusy ? 'Exporting...' : 'PDF'}
          </Button>
          <Button onClick={() => setAdding(true)}>
            <PlusIcon /> Add Product
          </Button>
        </div>
      </div>

      <div className="pdf-hide flex flex-col gap-3 rounded-lg border border-border bg-card p-4">
        <div className="flex flex-wrap items-center gap-2">
          <SearchInput
            className="min-w-56 flex-1"
            placeholder="Search by name, SKU, or category..."
            onSearch={(text) => {
              if (text === search) return
              setSearch(text)
              setPage(1)
            }}
          />
          <SearchableSelect
            label="Category"
            searchPlaceholder="Search categories..."
            value={category}
            onChange={filterSetter(setCategory)}
            options={[{ value: 'all', label: 'All Categories' }, ...namesOf(categories)]}
          />
          <SearchableSelect
            label="Status"
            value={status}
            onChange={filterSetter(setStatus)}
            options={[
              { value: 'all', label: 'All Statuses' },
              { value: 'active', label: 'Active' },
              { value: 'pending', label: 'Setup Required' },
              { value: 'inactive', label: 'Inactive' },
            ]}
          />
          <Button variant="outline" onClick={() => setShowFilters((v) => !v)} aria-expanded={showFilters}>
            Filters{extraFilterSet ? ' •' : ''}
          </Button>
          <ColumnManager onApply={setLayout} />
        </div>
        {showFilters && (
          <div className="flex flex-wrap items-center gap-3">
            <SearchableSelect
              label="Supplier"
              searchPlaceholder="Search suppliers..."
              value={supplier === '' ? 'all' : supplier}
              onChange={(value) => filterSetter(setSupplier)(value === 'all' ? '' : value)}
              options={[{ value: 'all', label: 'All Suppliers' }, ...supplierOptions]}
            />
            <SearchableSelect
              label="Condition"
              searchPlaceholder="Search conditions..."
              value={condition}
              onChange={filterSetter(setCondition)}
              options={[{ value: 'all', label: 'All Conditions' }, ...conditionOptions]}
            />
            <label className="flex items-center gap-2 text-sm">
              <Checkbox checked={lowStock} onCheckedChange={(checked) => filterSetter(setLowStock)(checked === true)} />
              Low stock only
            </label>
            {extraFilterSet && (
              <Button
                variant="ghost"
                size="sm"
                onClick={() => {
                  setSupplier('')
                  setCondition('all')
                  setLowStock(false)
                  setPage(1)
                }}
              >
                Clear filters
              </Button>
            )}
          </div>
        )}
      </div>

      {count > 0 && (
        <div className="pdf-hide flex flex-wrap items-center gap-3 rounded-md border border-blue-200 bg-blue-50 px-4 py-2 text-sm text-blue-800">
          <span className="font-medium">
            {count} {count === 1 ? 'item' : 'items'} selected
          </span>
          <Button variant="destructive" size="sm" disabled={bulkDeleting} onClick={() => setBulkOpen(true)}>
            {bulkDeleting ? 'Deleting...' : `Delete ${count}`}
          </Button>
          <Button variant="ghost" size="sm" onClick={() => setSelection(new Set())}>
            Clear
          </Button>
        </div>
      )}

      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={columns}
          data={products.items}
          loading={products.loading && products.items.length === 0}
          emptyMessage="No products found."
          keyExtractor={(p) => p.id}
        />
      </div>
      <div className="pdf-hide">
      <TablePagination
        page={page}
        totalPages={totalPages}
        onPageChange={setPage}
        limit={pageSize}
        onLimitChange={(value) => {
          setPageSize(Number(value))
          setPage(1)
        }}
        pageSizeOptions={pageSizeOptions}
      />
      </div>

      <ProductDetailsSheet
        product={details}
        user={user}
        onOpenChange={(open) => !open && setDetails(null)}
        onEdit={(p) => {
          setDetails(null)
          setEditing(p)
        }}
      />
      <ProductImportDialog open={importOpen} onOpenChange={setImportOpen} onImported={() => void reload()} />
      <AddProductDialog open={adding} onOpenChange={setAdding} onSaved={() => void reload()} />
      <EditProductDialog product={editing} onClose={() => setEditing(null)} onSaved={() => void reload()} />
      <DeleteDialog
        open={toDelete !== null}
        onOpenChange={(open) => !open && setToDelete(null)}
        onConfirm={() => void confirmDelete()}
        loading={products.actionLoading}
        title="Delete Product"
        description={toDelete ? `Are you sure you want to delete ${toDelete.name}? This action cannot be undone.` : ''}
      />
      <DeleteDialog
        open={bulkOpen}
        onOpenChange={setBulkOpen}
        onConfirm={() => void confirmBulkDelete()}
        loading={bulkDeleting}
        title={`Delete ${count} ${count === 1 ? 'Product' : 'Products'}`}
        description={`This will permanently delete ${count} ${count === 1 ? 'product' : 'products'}. This cannot be undone.`}
      />
    </div>
  )
}
