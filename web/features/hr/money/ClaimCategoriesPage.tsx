// "/admin/claim-categories": preset claim types with a default amount.
import * as React from 'react'
import { PlusIcon } from 'lucide-react'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { DeleteButton } from '@ui/delete-button'
import { Field } from '@ui/field'
import { FormDialog } from '@ui/form-dialog'
import { Input } from '@ui/input'
import { PageHeader } from '@ui/page-header'
import { toasted } from '@ui/toasted'
import { useRemoval } from '@ui/use-removal'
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
  const removal = useRemoval<ClaimCategory>({
    title: 'Delete Category',
    describe: (c) => (
      <>
        Delete the <strong>{c?.name}</strong> category? This cannot be undone.
      </>
    ),
    busy: actionLoading,
    remove: (c) => toasted(dispatch(deleteClaimCategory(c.id)), 'Category deleted', 'Failed to delete category'),
    keepOnFailure: true,
  })

  React.useEffect(() => {
    void dispatch(fetchClaimCategories()).then((result) => {
      if (fetchClaimCategories.rejected.match(result)) toast.error(result.payload || 'Failed to load claim categories')
    })
  }, [dispatch])

  const add = async () => {
    const body = { name: form.name, description: form.description, amount: categoryAmount(form.amount) }
    if (await toasted(dispatch(addClaimCategory(body)), 'Category added', 'Failed to add category')) setAdding(false)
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
            render: (c: ClaimCategory) => <DeleteButton name={c.name} onClick={() => removal.ask(c)} />,
          },
        ]
      : []),
  ]

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Claim Categories"
        line="Define expense claim types with preset amounts for employees to select"
        action={
          canManage && (
            <Button
              onClick={() => {
                setForm({ name: '', description: '', amount: '' })
                setAdding(true)
              }}
            >
              <PlusIcon />
              Add Category
            </Button>
          )
        }
      />
      <div className="rounded-lg border border-border bg-card">
        <DataTable columns={columns} data={items} loading={loading && items.length === 0} emptyMessage="No claim categories yet." keyExtractor={(c) => c.id} />
      </div>

      <FormDialog
        open={adding}
        onOpenChange={setAdding}
        title="Add Claim Category"
        busy={actionLoading}
        submitLabel="Add Category"
        busyLabel="Adding…"
        ready={!!form.name.trim()}
        onSubmit={() => void add()}
        form
      >
        <Field id="category-name" label="Name *">
          <Input id="category-name" placeholder="e.g. Overtime, Transport, Meal" value={form.name} onChange={(e) => setForm({ ...form, name: e.target.value })} />
        </Field>
        <Field id="category-description" label="Description">
          <Input
            id="category-description"
            placeholder="Brief description..."
            value={form.description}
            onChange={(e) => setForm({ ...form, description: e.target.value })}
          />
        </Field>
        <Field id="category-amount" label={`Default Amount (${symbol})`}>
          <Input
            id="category-amount"
            type="number"
            min="0"
            step="0.01"
            placeholder="0.00"
            value={form.amount}
            onChange={(e) => setForm({ ...form, amount: e.target.value })}
          />
        </Field>
      </FormDialog>

      {removal.dialog}
    </div>
  )
}
