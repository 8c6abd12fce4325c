// "/admin/claim-categories": preset claim types with a default amount.
import * as React from 'react'
import { PlusIcon, Trash2Icon } from 'lucide-react'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { addClaimCategory, deleteClaimCategory, fetchClaimCategories, selectClaimCategories, type ClaimCategory } from './claimCategoriesSlice'

/** A typed default amount; 0 when it is not a number. */
export function categoryAmount(text: string): number {
  const n = Number.parseFloat(text)
  return Number.isFinite(n) ? n : 0
}

export default function ClaimCategoriesPage() {
  const dispatch = useAppDispatch()
  const { fmt, symbol } = useCurrency()
  const user = useAppSelector((s) => s.auth.user)
  const canManage = user?.role === 'admin' || !!user?.permissionCodes?.includes('manage_claims')
  const { items, loading, actionLoading } = useAppSelector(selectClaimCategories)
  const [adding, setAdding] = React.useState(false)
  const [form, setForm] = React.useState({ name: '', description: '', amount: '' })
  const [removing, setRemoving] = React.useState<ClaimCategory | null>(null)

  React.useEffect(() => {
    void dispatch(fetchClaimCategories()).then((result) => {
      if (fetchClaimCategories.rejected.match(result)) toast.error(result.payload || 'Failed to load claim categories')
    })
  }, [dispatch])

  const add = async (event: React.FormEvent) => {
    event.preventDefault()
    if (!form.name.trim() || actionLoading) return
    const result = await dispatch(addClaimCategory({ name: form.name, description: form.description, amount: categoryAmount(form.amount) }))
    if (addClaimCategory.fulfilled.match(result)) {
      toast.success('Category added')
      setAdding(false)
    } else toast.error(result.payload || 'Failed to add category')
  }

  const confirmDelete = async () => {
    if (!removing) return
    const result = await dispatch(deleteClaimCategory(removing.id))
    if (deleteClaimCategory.fulfilled.match(result)) {
      toast.success('Category deleted')
      setRemoving(null)
    } else toast.error(result.payload || 'Failed to delete category')
  }

  const columns: DataTableColumn<ClaimCategory>[] = [
    { header: 'Name', render: (c) => <span className="font-medium text-foreground">{c.name}</span> },
    { header: 'Description', render: (c) => c.description || '—' },
    { header: 'Default Amount', className: 'text-right', render: (c) => fmt(c.amount) },
    ...(canManage
      ? [
          {
            header: 'Actions',
            className: 'w-20 text-right',
            render: (c: ClaimCategory) => (
              <Button variant="ghost" size="icon" aria-label={`Delete ${c.name}`} onClick={() => setRemoving(c)}>
                <Trash2Icon className="text-red-600" />
              </Button>
            ),
          },
        ]
      : []),
  ]

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Claim Categories</h1>
          <p className="text-sm text-muted-foreground">Define expense claim types with preset amounts for employees to select</p>
        </div>
        {canManage && (
          <Button
            onClick={() => {
              setForm({ name: '', description: '', amount: '' })
              setAdding(true)
            }}
          >
            <PlusIcon />
            Add Category
          </Button>
        )}
      </div>
      <div className="rounded-lg border border-border bg-card">
        <DataTable columns={columns} data={items} loading={loading && items.length === 0} emptyMessage="No claim categories yet." keyExtractor={(c) => c.id} />
      </div>

      <Dialog open={adding} onOpenChange={setAdding}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Add Claim Category</DialogTitle>
          </DialogHeader>
          <form className="grid gap-4" onSubmit={(e) => void add(e)}>
            <div className="grid gap-2">
              <Label htmlFor="category-name">Name *</Label>
              <Input id="category-name" placeholder="e.g. Overtime, Transport, Meal" value={form.name} onChange={(e) => setForm({ ...form, name: e.target.value })} />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="category-description">Description</Label>
              <Input
                id="category-description"
                placeholder="Brief description..."
                value={form.description}
                onChange={(e) => setForm({ ...form, description: e.target.value })}
              />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="category-amount">Default Amount ({symbol})</Label>
              <Input
                id="category-amount"
                type="number"
                min="0"
                step="0.01"
                placeholder="0.00"
                value={form.amount}
                onChange={(e) => setForm({ ...form, amount: e.target.value })}
              />
            </div>
            <DialogFooter>
              <Button type="submit" disabled={!form.name.trim() || actionLoading}>
                {actionLoading ? 'Adding…' : 'Add Category'}
              </Button>
            </DialogFooter>
          </form>
        </DialogContent>
      </Dialog>

      <DeleteDialog
        open={!!removing}
        onOpenChange={(open) => !open && setRemoving(null)}
        onConfirm={() => void confirmDelete()}
        loading={actionLoading}
        title="Delete Category"
        description={
          <>
            Delete the <strong>{removing?.name}</strong> category? This cannot be undone.
          </>
        }
      />
    </div>
  )
}
