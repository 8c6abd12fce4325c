// "/super-admin/business-types": what each kind of business may use, its vertical and its category.
import * as React from 'react'
import { PencilIcon, PlusIcon, PowerIcon, Trash2Icon } from 'lucide-react'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { defaultPageSize, pageSizeOptions } from '@ui/constants'
import { DeleteDialog } from '@ui/delete-dialog'
import { SearchInput } from '@ui/search-input'
import { TablePagination } from '@ui/table-pagination'
import { cn } from '@ui/utils'
import { fetchBusinessCategories, selectBusinessCategories } from './businessCategoriesSlice'
import { BusinessTypeFormDialog } from './BusinessTypeFormDialog'
import {
  createBusinessType,
  deleteBusinessType,
  fetchBusinessTypes,
  selectBusinessTypes,
  selectBusinessTypesError,
  selectBusinessTypesLoading,
  selectBusinessTypesPagination,
  updateBusinessType,
  type BusinessType,
  type BusinessTypeBody,
} from './businessTypesSlice'
import { shortPermissionList } from './permissionRules'
import { fetchPermissions, selectPermissionRecords } from './permissionsSlice'

function TypeCard({
  type,
  loading,
  onEdit,
  onToggle,
  onDelete,
}: {
  type: BusinessType
  loading: boolean
  onEdit: () => void
  onToggle: () => void
  onDelete: () => void
}) {
  const active = type.active ?? true
  const names = (type.permissions ?? []).map((p) => p.name || p.code)
  const { shown, more } = shortPermissionList(names)
  const category = type.category?.name
  return (
    <article aria-label={type.name} className="flex flex-col gap-3 rounded-lg border border-border bg-card p-4 text-card-foreground shadow-xs">
      <div className="flex items-start justify-between gap-2">
        <h3 className="font-semibold">{type.name}</h3>
        <span
          className={cn(
            'rounded-full px-2 py-0.5 text-xs font-medium',
            active ? 'bg-green-100 text-green-700 dark:bg-green-950/60 dark:text-green-300' : 'bg-gray-100 text-gray-600 dark:bg-gray-800 dark:text-gray-300',
          )}
        >
          {active ? 'Active' : 'Inactive'}
        </span>
      </div>
      <p className="text-sm text-muted-foreground">{type.description || 'No description'}</p>
      {(type.primaryDashboard || category) && (
        <div className="flex flex-wrap gap-1.5 text-xs">
          {type.primaryDashboard && <span className="rounded bg-blue-50 px-2 py-0.5 text-blue-700 dark:bg-blue-950/50 dark:text-blue-300">Dashboard: {type.primaryDashboard}</span>}
          {category && <span className="rounded bg-purple-50 px-2 py-0.5 text-purple-700 dark:bg-purple-950/50 dark:text-purple-300">{category}</span>}
        </div>
      )}
      <div>
        <p className="mb-1 text-xs font-medium text-muted-foreground">Permissions ({names.length})</p>
        <div className="flex flex-wrap gap-1">
          {shown.map((name) => (
            <span key={name} className="rounded bg-muted px-1.5 py-0.5 text-xs">
              {name}
            </span>
          ))}
          {more > 0 && <span className="rounded bg-muted px-1.5 py-0.5 text-xs text-muted-foreground">+{more} more</span>}
        </div>
      </div>
      <div className="mt-auto flex gap-2 pt-1">
        <Button size="sm" variant="outline" disabled={loading} onClick={onEdit}>
          <PencilIcon className="size-3.5" aria-hidden /> Edit
        </Button>
        <Button
          size="sm"
          variant="outline"
          disabled={loading}
          onClick={onToggle}
          aria-label={active ? 'Deactivate' : 'Activate'}
          className={active ? 'text-amber-600 hover:text-amber-700' : 'text-green-600 hover:text-green-700'}
        >
          <PowerIcon className="size-3.5" aria-hidden />
        </Button>
        <Button size="sm" variant="outline" disabled={loading} onClick={onDelete} aria-label="Delete" className="text-red-600 hover:text-red-700">
          <Trash2Icon className="size-3.5" aria-hidden />
        </Button>
      </div>
    </article>
  )
}

export default function BusinessTypesPage() {
  const dispatch = useAppDispatch()
  const types = useAppSelector(selectBusinessTypes)
  const pagination = useAppSelector(selectBusinessTypesPagination)
  const loading = useAppSelector(selectBusinessTypesLoading)
  const error = useAppSelector(selectBusinessTypesError)
  const permissions = useAppSelector(selectPermissionRecords)
  const categories = useAppSelector(selectBusinessCategories)

  const [page, setPage] = React.useState(1)
  const [limit, setLimit] = React.useState(defaultPageSize)
  const [search, setSearch] = React.useState('')
  const [formOpen, setFormOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<BusinessType | null>(null)
  const [deleting, setDeleting] = React.useState<BusinessType | null>(null)

  React.useEffect(() => {
    void dispatch(fetchPermissions())
    void dispatch(fetchBusinessCategories())
  }, [dispatch])
  React.useEffect(() => {
    void dispatch(fetchBusinessTypes({ page, limit, search }))
  }, [dispatch, page, limit, search])

  const openForm = (type: BusinessType | null) => {
    setEditing(type)
    setFormOpen(true)
  }

  const save = async (body: BusinessTypeBody) => {
    const result = editing
      ? await dispatch(updateBusinessType({ id: editing.id, data: body }))
      : await dispatch(createBusinessType(body))
    if (result.meta.requestStatus === 'fulfilled') {
      toast.success(editing ? 'Business type updated' : 'Business type created')
      setFormOpen(false)
      setEditing(null)
    } else {
      toast.error((result.payload as string | undefined) || (editing ? 'Failed to update business type' : 'Failed to create business type'))
    }
  }

  const toggleActive = async (type: BusinessType) => {
    const active = type.active ?? true
    const result = await dispatch(updateBusinessType({ id: type.id, data: { active: !active } }))
    if (updateBusinessType.fulfilled.match(result)) toast.success(active ? 'Business type deactivated' : 'Business type activated')
    else toast.error(result.payload || 'Failed to update status')
  }

  const confirmDelete = async () => {
    if (!deleting) return
    const result = await dispatch(deleteBusinessType(deleting.id))
    if (deleteBusinessType.fulfilled.match(result)) {
      toast.success('Business type deleted')
      setDeleting(null)
    } else {
      toast.error(result.payload || 'Failed to delete business type')
    }
  }

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Business Types</h1>
          <p className="mt-1 text-sm text-muted-foreground">Configure business types and their modules</p>
        </div>
        <Button onClick={() => openForm(null)}>
          <PlusIcon className="size-4" aria-hidden /> Add Business Type
        </Button>
      </div>
      <SearchInput
        className="max-w-md"
        placeholder="Search business types..."
        onSearch={(text) => {
          if (text === search) return
          setSearch(text)
          setPage(1)
        }}
      />
      {error && <div role="alert" className="rounded-md border border-red-200 bg-red-50 p-3 text-sm text-red-700 dark:border-red-900 dark:bg-red-950/40 dark:text-red-300">{error}</div>}
      {loading && types.length === 0 ? (
        <div className="grid gap-4 md:grid-cols-2 lg:grid-cols-3" aria-busy="true">
          {Array.from({ length: 6 }, (_, i) => (
            <div key={i} className="h-48 animate-pulse rounded-lg bg-muted" />
          ))}
        </div>
      ) : types.length === 0 ? (
        <p className="py-12 text-center text-sm text-muted-foreground">No business types found</p>
      ) : (
        <div className="grid gap-4 md:grid-cols-2 lg:grid-cols-3">
          {types.map((type) => (
            <TypeCard
              key={type.id}
              type={type}
              loading={loading}
              onEdit={() => openForm(type)}
              onToggle={() => void toggleActive(type)}
              onDelete={() => setDeleting(type)}
            />
          ))}
        </div>
      )}
      {!loading && (
        <TablePagination
          page={page}
          totalPages={pagination.totalPages}
          onPageChange={setPage}
          limit={limit}
          onLimitChange={(value) => {
            setLimit(Number(value))
            setPage(1)
          }}
          pageSizeOptions={pageSizeOptions}
        />
      )}
      <BusinessTypeFormDialog
        open={formOpen}
        onOpenChange={(open) => {
          setFormOpen(open)
          if (!open) setEditing(null)
        }}
        type={editing}
        permissions={permissions}
        categories={categories}
        loading={loading}
        onSubmit={(body) => void save(body)}
      />
      <DeleteDialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        title="Delete Business Type"
        description={`Are you sure you want to delete ${deleting?.name ?? ''}? This action cannot be undone.`}
        loading={loading}
        onConfirm={() => void confirmDelete()}
      />
    </div>
  )
}
