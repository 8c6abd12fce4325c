// "/admin/expense-categories": the categories that group expenses, each with a colour.
import * as React from 'react'
import { PlusIcon } from 'lucide-react'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { NamedColourDialog, SwatchPicker } from '@ui/swatch-picker'
import { Textarea } from '@ui/textarea'
import {
  createExpenseCategory,
  deleteExpenseCategory,
  fetchExpenseCategories,
  selectExpenseCategories,
  selectExpenseCategoriesActionLoading,
  selectExpenseCategoriesLoading,
  updateExpenseCategory,
  type CategoryBody,
  type ExpenseCategory,
} from './expenseCategoriesSlice'
import { EditDeleteButtons } from '@ui/row-actions'

export const swatches = ['#6366f1', '#f59e0b', '#10b981', '#ef4444', '#3b82f6', '#8b5cf6', '#ec4899', '#14b8a6', '#f97316', '#84cc16']

interface CategoryDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  editing: ExpenseCategory | null
  saving: boolean
  onSave: (body: CategoryBody) => Promise<boolean>
}

function CategoryDialog({ open, onOpenChange, editing, saving, onSave }: CategoryDialogProps) {
  return (
    <NamedColourDialog
      open={open}
      onOpenChange={onOpenChange}
      editing={editing}
      fallback={swatches[0]}
      saving={saving}
      onSave={onSave}
      title={editing ? 'Edit Category' : 'Add Category'}
      submitLabel={editing ? 'Save Changes' : 'Add Category'}
    >
      {({ name, setName, description, setDescription, color, setColor }) => (
        <>
          <div className="grid gap-2">
            <Label htmlFor="category-name">Name *</Label>
            <Input id="category-name" placeholder="e.g. Internet, Rent, Salaries" value={name} onChange={(e) => setName(e.target.value)} />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="category-description">Description</Label>
            <Textarea
              id="category-description"
              placeholder="Optional description"
              value={description}
              onChange={(e) => setDescription(e.target.value)}
            />
          </div>
          <SwatchPicker
            swatches={swatches}
            value={color}
            onChange={setColor}
            className="gap-2"
            swatchClassName="size-7 border-2 border-transparent"
            chosenClassName="ring-2 ring-[#1e40af] ring-offset-2"
          />
        </>
      )}
    </NamedColourDialog>
  )
}

export default function ExpenseCategoriesPage() {
  const dispatch = useAppDispatch()
  const items = useAppSelector(selectExpenseCategories)
  const loading = useAppSelector(selectExpenseCategoriesLoading)
  const actionLoading = useAppSelector(selectExpenseCategoriesActionLoading)
  const [dialogOpen, setDialogOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<ExpenseCategory | null>(null)
  const [removing, setRemoving] = React.useState<ExpenseCategory | null>(null)

  const reload = React.useCallback(() => void dispatch(fetchExpenseCategories()), [dispatch])
  React.useEffect(reload, [reload])

  const save = async (body: CategoryBody): Promise<boolean> => {
    const result = editing ? await dispatch(updateExpenseCategory({ id: editing.id, ...body })) : await dispatch(createExpenseCategory(body))
    if (result.meta.requestStatus !== 'fulfilled') {
      toast.error((result.payload as string | undefined) || 'Failed to save')
      return false
    }
    toast.success(editing ? 'Category updated' : 'Category created')
    reload()
    return true
  }

  const confirmDelete = async () => {
    const c = removing
    if (!c) return
    const result = await dispatch(deleteExpenseCategory(c.id))
    setRemoving(null)
    if (deleteExpenseCategory.fulfilled.match(result)) {
      toast.success('Category deleted')
      reload()
    } else {
      toast.error(result.payload || 'Failed to delete')
    }
  }

  const columns: DataTableColumn<ExpenseCategory>[] = [
    {
      header: 'Category',
      render: (c) => (
        <div className="flex items-center gap-2">
          <span className="size-3 rounded-full" style={{ backgroundColor: c.color || swatches[0] }} aria-hidden />
          <span className="font-medium text-foreground">{c.name}</span>
        </div>
      ),
    },
    { header: 'Description', render: (c) => c.description || '—' },
    {
      header: 'Actions',
      className: 'w-28 text-right',
      render: (c) => (
        <EditDeleteButtons
          name={c.name}
          onEdit={() => {
            setEditing(c)
            setDialogOpen(true)
          }}
          onDelete={() => setRemoving(c)}
        />
      ),
    },
  ]

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Expense Categories</h1>
          <p className="text-sm text-muted-foreground">Organise expenses by type (Rent, Internet, Salaries…)</p>
        </div>
        <Button
          onClick={() => {
            setEditing(null)
            setDialogOpen(true)
          }}
        >
          <PlusIcon />
          Add Category
        </Button>
      </div>
      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={columns}
          data={items}
          loading={loading && items.length === 0}
          emptyMessage="No expense categories yet."
          keyExtractor={(c) => c.id}
        />
      </div>
      <CategoryDialog open={dialogOpen} onOpenChange={setDialogOpen} editing={editing} saving={actionLoading} onSave={save} />
      <DeleteDialog
        open={!!removing}
        onOpenChange={(open) => !open && setRemoving(null)}
        onConfirm={() => void confirmDelete()}
        loading={actionLoading}
        title="Delete Category"
        description={`Delete ${removing?.name ?? ''}? Expenses in this category will become uncategorised.`}
      />
    </div>
  )
}
