// "/admin/restaurant/menu": the menu page by page, by category; availability at a click; add, edit, delete.
import * as React from 'react'
import { PlusIcon } from 'lucide-react'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { Input, inputClasses } from '@ui/input'
import { Label } from '@ui/label'
import { PageHeader } from '@ui/page-header'
import { TablePagination } from '@ui/table-pagination'
import { EditDeleteButtons } from '@ui/row-actions'
import { cn } from '@ui/utils'
import { EntryDialog, useEntryRemoval } from './EntryDialog'
import { request, restaurantPath } from './restaurantRequests'
import { amountOf, menuCategories, pageAfterDelete, type MenuItem } from './restaurantRules'

const LIMIT = 20

const categoryOptions = menuCategories.map((c) => (
  <option key={c} value={c}>
    {c}
  </option>
))

interface ItemDialogProps {
  open: boolean
  editing: MenuItem | null
  onOpenChange: (open: boolean) => void
  onSaved: () => void
}

function ItemDialog({ open, editing, onOpenChange, onSaved }: ItemDialogProps) {
  const [name, setName] = React.useState('')
  const [description, setDescription] = React.useState('')
  const [category, setCategory] = React.useState('')
  const [price, setPrice] = React.useState('')
  const [isAvailable, setIsAvailable] = React.useState(true)
  React.useEffect(() => {
    if (!open) return
    setName(editing?.name ?? '')
    setDescription(editing?.description ?? '')
    setCategory(editing?.category ?? '')
    setPrice(editing?.price ?? '')
    setIsAvailable(editing?.isAvailable ?? true)
  }, [open, editing])

  return (
    <EntryDialog
      open={open}
      onOpenChange={onOpenChange}
      onSaved={onSaved}
      collection="menu"
      editingId={editing?.id ?? null}
      title={editing ? 'Edit Menu Item' : 'Add New Menu Item'}
      description="Menu item details"
      noun="Item"
      savedText={editing ? 'Menu item updated' : 'Menu item added'}
      failure="Failed to save the item"
      ready={!!name.trim()}
      makeBody={() => ({ name, description, category, price, isAvailable })}
    >
      <div className="grid gap-2">
        <Label htmlFor="menu-item-name">Item Name</Label>
        <Input id="menu-item-name" required value={name} onChange={(e) => setName(e.target.value)} />
      </div>
      <div className="grid gap-2">
        <Label htmlFor="menu-item-description">Description</Label>
        <Input id="menu-item-description" value={description} onChange={(e) => setDescription(e.target.value)} />
      </div>
      <div className="grid grid-cols-2 gap-4">
        <div className="grid gap-2">
          <Label htmlFor="menu-item-category">Category</Label>
          <select id="menu-item-category" className={inputClasses} value={category} onChange={(e) => setCategory(e.target.value)}>
            <option value="" disabled>
              Select category
            </option>
            {categoryOptions}
          </select>
        </div>
        <div className="grid gap-2">
          <Label htmlFor="menu-item-price">Price</Label>
          <Input id="menu-item-price" required placeholder="0.00" inputMode="decimal" value={price} onChange={(e) => setPrice(e.target.value)} />
        </div>
      </div>
      <label className="flex items-center gap-2 text-sm">
        <input type="checkbox" checked={isAvailable} onChange={(e) => setIsAvailable(e.target.checked)} />
        Available for ordering
      </label>
    </EntryDialog>
  )
}

export default function MenuPage() {
  const { fmt } = useCurrency()
  const [items, setItems] = React.useState<MenuItem[]>([])
  const [total, setTotal] = React.useState(0)
  const [page, setPage] = React.useState(1)
  const [category, setCategory] = React.useState('all')
  const [loading, setLoading] = React.useState(true)
  const [dialogOpen, setDialogOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<MenuItem | null>(null)

  const load = React.useCallback(async () => {
    setLoading(true)
    const query = new URLSearchParams({ page: String(page), limit: String(LIMIT) })
    if (category !== 'all') query.set('category', category)
    const answer = await request<MenuItem[]>(restaurantPath(`menu?${query.toString()}`), 'Failed to load the menu')
    if (answer.ok) {
      setItems(Array.isArray(answer.data) ? answer.data : [])
      setTotal(answer.total ?? 0)
    } else {
      toast.error(answer.error)
    }
    setLoading(false)
  }, [page, category])
  React.useEffect(() => void load(), [load])

  const toggle = async (item: MenuItem) => {
    const answer = await request<MenuItem>(
      restaurantPath(`menu/${encodeURIComponent(item.id)}`),
      'Failed to change availability',
      'PATCH',
      { isAvailable: !item.isAvailable },
    )
    if (!answer.ok) {
      toast.error(answer.error)
      return
    }
    setItems((list) => list.map((i) => (i.id === item.id ? answer.data : i)))
  }

  const removal = useEntryRemoval<MenuItem>({
    collection: 'menu',
    title: 'Delete Menu Item',
    label: (item) => item?.name,
    failure: 'Failed to delete the item',
    onRemoved: () => {
      toast.success('Menu item deleted')
      const next = pageAfterDelete(page, total, LIMIT)
      if (next !== page) setPage(next)
      else void load()
    },
  })

  const columns: DataTableColumn<MenuItem>[] = [
    {
      header: 'Item',
      render: (i) => (
        <div>
          <p className="font-medium text-foreground">{i.name}</p>
          {i.description ? <p className="text-xs text-muted-foreground">{i.description}</p> : null}
        </div>
      ),
    },
    { header: 'Category', render: (i) => i.category },
    { header: 'Price', render: (i) => fmt(amountOf(i.price)) },
    {
      header: 'Status',
      render: (i) => (
        <button
          type="button"
          onClick={() => void toggle(i)}
          className={cn(
            'rounded-full px-2.5 py-0.5 text-xs font-medium',
            i.isAvailable
              ? 'bg-green-100 text-green-800 dark:bg-green-950/50 dark:text-green-300'
              : 'bg-gray-100 text-gray-700 dark:bg-gray-800 dark:text-gray-300',
          )}
        >
          {i.isAvailable ? 'Available' : 'Unavailable'}
        </button>
      ),
    },
    {
      header: 'Actions',
      className: 'w-28 text-right',
      render: (i) => (
        <EditDeleteButtons
          name={i.name}
          onEdit={() => {
            setEditing(i)
            setDialogOpen(true)
          }}
          onDelete={() => removal.ask(i)}
        />
      ),
    },
  ]

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Menu Management"
        line="Manage your restaurant menu items"
        action={
          <Button
            onClick={() => {
              setEditing(null)
              setDialogOpen(true)
            }}
          >
            <PlusIcon />
            Add Menu Item
          </Button>
        }
      />
      <div className="flex items-center gap-3">
        <Label htmlFor="menu-category-filter">Filter by Category</Label>
        <select
          id="menu-category-filter"
          className={cn(inputClasses, 'w-56')}
          value={category}
          onChange={(e) => {
            setCategory(e.target.value)
            setPage(1)
          }}
        >
          <option value="all">All Categories</option>
          {categoryOptions}
        </select>
      </div>
      <div className="rounded-lg border border-border bg-card">
        <DataTable columns={columns} data={items} loading={loading && items.length === 0} emptyMessage="No menu items found." keyExtractor={(i) => i.id} />
        <TablePagination page={page} totalPages={Math.max(1, Math.ceil(total / LIMIT))} onPageChange={setPage} />
      </div>
      <ItemDialog open={dialogOpen} editing={editing} onOpenChange={setDialogOpen} onSaved={() => void load()} />
      {removal.dialog}
    </div>
  )
}
