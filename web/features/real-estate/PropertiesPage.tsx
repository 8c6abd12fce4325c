// "/admin/real-estate/properties": the agency's listings with filters and paging, the property dialog,
// a building's units, and deleting after a confirmation.
import * as React from 'react'
import { LayoutGridIcon, PencilIcon, Trash2Icon } from 'lucide-react'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { fetchCustomers, selectCustomers } from '@core/customers/customersSlice'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import type { DataTableColumn } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { Input } from '@ui/input'
import { cn } from '@ui/utils'
import { FilterSelect, ListingPage, reportOutcome, usePaging } from './ListingPage'
import { PropertyDialog } from './PropertyDialog'
import { UnitsDialog } from './UnitsDialog'
import { fetchPropertyOptions, selectOptionsOf } from './propertyOptionsSlice'
import {
  createProperty,
  deleteProperty,
  fetchProperties,
  fetchPropertyDetail,
  selectCurrentProperty,
  selectProperties,
  selectPropertiesActionLoading,
  selectPropertiesLoading,
  selectPropertiesTotal,
  updateProperty,
} from './propertiesSlice'
import { locationText, propertyBody, unitCountText, type Property, type PropertyForm } from './propertyRules'
import { toastRefusal } from '@ui/refusal-toast'

const statuses = ['Active', 'Archived']

interface Filters {
  propertyType: string
  city: string
  status: string
  search: string
}
const noFilters: Filters = { propertyType: '', city: '', status: '', search: '' }

export default function PropertiesPage() {
  const dispatch = useAppDispatch()
  const { currency } = useCurrency()
  const items = useAppSelector(selectProperties)
  const total = useAppSelector(selectPropertiesTotal)
  const loading = useAppSelector(selectPropertiesLoading)
  const creating = useAppSelector(selectPropertiesActionLoading)
  const current = useAppSelector(selectCurrentProperty)
  const customers = useAppSelector(selectCustomers)
  const types = useAppSelector(selectOptionsOf('property_type'))

  const paging = usePaging()
  const { page, limit, setPage } = paging
  const [filters, setFilters] = React.useState<Filters>(noFilters)
  const [dialogOpen, setDialogOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<Property | null>(null)
  const [unitsOf, setUnitsOf] = React.useState<Property | null>(null)
  // Kept while the confirmation fades out, so that its text does not change on the way.
  const [removing, setRemoving] = React.useState<Property | null>(null)
  const [removeOpen, setRemoveOpen] = React.useState(false)
  const [deleting, setDeleting] = React.useState(false)

  React.useEffect(() => {
    void dispatch(fetchCustomers({ page: 1, limit: 200 }))
    void dispatch(fetchPropertyOptions('property_type'))
  }, [dispatch])

  const load = React.useCallback(() => {
    void dispatch(fetchProperties({ page, limit, ...filters }))
  }, [dispatch, page, limit, filters])
  React.useEffect(load, [load])

  const filtered = Object.values(filters).some((v) => v !== '')
  const setFilter = (key: keyof Filters, value: string) => {
    setFilters((f) => ({ ...f, [key]: value }))
    setPage(1)
  }

  const openUnits = (p: Property) => {
    setUnitsOf(p)
    void dispatch(fetchPropertyDetail(p.id))
  }
  const shownUnitsOf = unitsOf && current?.id === unitsOf.id ? current : unitsOf

  const save = async (form: PropertyForm) => {
    const saved = () => {
      setDialogOpen(false)
      load()
    }
    if (editing) {
      const body = propertyBody(form, currency, editing)
      await reportOutcome(() => dispatch(updateProperty({ id: editing.id, body })).unwrap(), 'Property updated', 'Failed to update property', saved)
      return
    }
    const body = propertyBody(form, currency, null)
    await reportOutcome(
      () => dispatch(createProperty(body)).unwrap(),
      (made) => `Property ${made.referenceNumber} created`,
      'Failed to create property',
      saved,
    )
  }

  const confirmDelete = async () => {
    if (!removing) return
    setDeleting(true)
    const result = await dispatch(deleteProperty(removing.id))
    setDeleting(false)
    setRemoveOpen(false)
    if (deleteProperty.fulfilled.match(result)) {
      toast.success('Property deleted')
      load()
    } else {
      toastRefusal('Failed to delete property', result.payload)
    }
  }

  const columns: DataTableColumn<Property>[] = [
    { header: 'Ref #', render: (p) => <span className="font-mono text-xs">{p.referenceNumber}</span> },
    { header: 'Title', render: (p) => <span className="font-medium text-foreground">{p.title}</span> },
    { header: 'Type', render: (p) => p.propertyType || '—' },
    { header: 'Location', render: (p) => locationText(p) },
    {
      header: 'Units',
      render: (p) => {
        const count = unitCountText(p)
        return count === null ? (
          'Single'
        ) : (
          <button type="button" className="text-primary hover:underline" onClick={() => openUnits(p)}>
            {count}
          </button>
        )
      },
    },
    {
      header: 'Status',
      render: (p) => (
        <Badge
          variant="outline"
          className={cn(
            p.status === 'Active'
              ? 'border-emerald-200 bg-emerald-50 text-emerald-700 dark:border-emerald-900 dark:bg-emerald-950/40 dark:text-emerald-300'
              : 'border-gray-200 bg-gray-100 text-gray-600 dark:border-gray-800 dark:bg-gray-900 dark:text-gray-300',
          )}
        >
          {p.status}
        </Badge>
      ),
    },
    {
      header: 'Actions',
      className: 'text-right',
      render: (p) => (
        <div className="flex justify-end gap-1">
          {p.isMultiUnit && (
            <Button variant="ghost" size="sm" onClick={() => openUnits(p)}>
              <LayoutGridIcon /> Manage units
            </Button>
          )}
          <Button
            variant="ghost"
            size="sm"
            onClick={() => {
              setEditing(p)
              setDialogOpen(true)
            }}
          >
            <PencilIcon /> Edit
          </Button>
          <Button
            variant="ghost"
            size="sm"
            className="text-red-600 hover:text-red-700 dark:text-red-400"
            onClick={() => {
              setRemoving(p)
              setRemoveOpen(true)
            }}
          >
            <Trash2Icon /> Delete
          </Button>
        </div>
      ),
    },
  ]

  return (
    <ListingPage
      title="Real Estate Properties"
      subtitle="Manage property listings and their units"
      addLabel="Add Property"
      onAdd={() => {
        setEditing(null)
        setDialogOpen(true)
      }}
      filters={
        <>
          <FilterSelect
            label="Property type"
            allLabel="All Types"
            options={types.map((t) => t.name)}
            value={filters.propertyType}
            onChange={(v) => setFilter('propertyType', v)}
            className="w-44"
          />
          <Input className="w-40" aria-label="City" placeholder="City" value={filters.city} onChange={(e) => setFilter('city', e.target.value)} />
          <FilterSelect label="Status" allLabel="All Statuses" options={statuses} value={filters.status} onChange={(v) => setFilter('status', v)} className="w-40" />
          <Input
            className="w-64"
            aria-label="Search"
            placeholder="Search title/reference/address..."
            value={filters.search}
            onChange={(e) => setFilter('search', e.target.value)}
          />
        </>
      }
      filtered={filtered}
      onClearFilters={() => {
        setFilters(noFilters)
        setPage(1)
      }}
      columns={columns}
      rows={items}
      loading={loading}
      emptyMessage={filtered ? 'No properties match the selected filters.' : 'No properties added yet.'}
      keyOf={(p) => p.id}
      paging={paging}
      total={total}
    >
      <PropertyDialog
        open={dialogOpen}
        onOpenChange={setDialogOpen}
        editing={editing}
        customers={customers}
        busy={creating}
        onSave={save}
      />
      <UnitsDialog property={shownUnitsOf} onClose={() => setUnitsOf(null)} onUnitAdded={load} />
      <DeleteDialog
        open={removeOpen}
        onOpenChange={setRemoveOpen}
        onConfirm={() => void confirmDelete()}
        loading={deleting}
        title="Delete Property"
        description={`Delete ${removing?.title ?? ''} and its units? This cannot be undone.`}
      />
    </ListingPage>
  )
}
