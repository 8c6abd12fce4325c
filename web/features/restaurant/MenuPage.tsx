// "/admin/restaurant/menu": the menu page by page, by category; availability at a click; add, edit, delete.
import * as React from 'react'
import { PlusIcon } from 'lucide-react'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input, inputClasses } from '@ui/input'
import { Label } from '@ui/label'
import { TablePagination } from '@ui/table-pagination'
import { EditDeleteButtons } from '@ui/row-actions'
import { cn } from '@ui/utils'
import { request, restaurantPath } from './restaurantRequests'
import { amountOf, menuCategories, pageAfterDelete, type MenuItem } from './restaurantRules'

const LIMIT = 20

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
  const [saving, setSaving] = React.useState(false)
  React.useEffect(() => {
    if (!open) return
    setName(editing?.name ?? '')
    setDescription(editing?.description ?? '')
    setCategory(editing?.category ?? '')
    setPrice(editing?.price ?? '')
    setIsAvailable(editing?.isAvailable ?? true)
  }, [open, editing])

  const submit = async (event: React.FormEvent) => {
    event.preventDefault()
    if (!name.trim() || saving) return
    setSaving(true)
    const body = { name, description, category, price, isAvailable }
    const answer = editing
      ? await request(restaurantPath(`menu/${encodeURIComponent(editing.id)}`), 'Failed to save the item', 'PATCH', body)
      : await request(restaurantPath('menu'), 'Failed to save the item', 'POST', body)
    setSaving(false)
    if (!answer.ok) {
      toast.error(answer.error)
      return
    }
    toast.success(editing ? 'Menu item updated' : 'Menu item added')
    onOpenChange(false)
    onSaved()
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>{editing ? 'Edit Menu Item' : 'Add New Menu Item'}</DialogTitle>
          <DialogDescription className="sr-only">Menu item details</DialogDescription>
        </DialogHeader>
        <form className="grid gap-4" onSubmit={(e) => void submit(e)}>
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
                {menuCategories.map((c) => (
                  <option key={c} value={c}>
                    {c}
                  </option>
                ))}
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
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={saving || !name.trim()}>
              {`${saving ? 'Saving...' : editing ? 'Update' : 'Add'} Item`}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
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
  const [removing, setRemoving] = React.useState<MenuItem | null>(null)
  const [deleting, setDeleting] = React.useState(false)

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

  const confirmDelete = async () => {
    if (!removing) return
    setDeleting(true)
    const answer = await request(restaurantPath(`menu/${encodeURIComponent(removing.id)}`), 'Failed to delete the item', 'DELETE')
    setDeleting(false)
    if (!answer.ok) {
      toast.error(answer.error)
      return
    }
    setRemoving(null)
    toast.success('Menu item deleted')
    const next = pageAfterDelete(page, total, LIMIT)
    if (next !== page) setPage(next)
    else void load()
  }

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
          onDelete={() => setRemoving(i)}
        />
      ),
    },
  ]

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Menu Management</h1>
          <p className="text-sm text-muted-foreground">Manage your restaurant menu items</p>
        </div>
        <Button
          onClick={() => {
            setEditing(null)
            setDialogOpen(true)
          }}
        >
          <PlusIcon />
          Add Menu Item
        </Button>
      </div>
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
          {menuCategories.map((c) => (
            <option key={c} value={c}>
              {c}
            </option>
          ))}
        </select>
      </div>
      <div className="rounded-lg border border-border bg-card">
        <DataTable columns={columns} data={items} loading={loading && items.length === 0} emptyMessage="No menu items found." keyExtractor={(i) => i.id} />
        <TablePagination page={page} totalPages={Math.max(1, Math.ceil(total / LIMIT))} onPageChange={setPage} />
      </div>
      <ItemDialog open={dialogOpen} editing={editing} onOpenChange={setDialogOpen} onSaved={() => void load()} />
      <DeleteDialog
        open={!!removing}
        onOpenChange={(open) => !open && setRemoving(null)}
        onConfirm={() => void confirmDelete()}
        loading={deleting}
        title="Delete Menu Item"
        description={
          <>
            Are you sure you want to delete <strong>{removing?.name}</strong>? This action cannot be undone.
          </>
        }
      />
    </div>
  )
}
