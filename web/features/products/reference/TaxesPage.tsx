// "/admin/taxes": the taxes applied to invoices, each switched on or off with its status pill.
import { useEffect, useState } from 'react'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { cn } from '@ui/utils'
import { rateText, taxBody, type TaxForm } from './forms'
import { InPageCheck, PageFrame } from './PageFrame'
import { EditDeleteButtons } from '@ui/row-actions'
import { toastOutcome } from './requests'
import { createTax, deleteTax, fetchTaxes, selectTaxes, taxTexts, updateTax } from './taxesSlice'
import type { Tax } from './types'

const emptyForm: TaxForm = { name: '', percentage: '' }

function TaxesContent() {
  const dispatch = useAppDispatch()
  const { items, loading, actionLoading } = useAppSelector(selectTaxes)
  const [dialogOpen, setDialogOpen] = useState(false)
  const [editing, setEditing] = useState<Tax | null>(null)
  const [form, setForm] = useState<TaxForm>(emptyForm)
  const [deleting, setDeleting] = useState<Tax | null>(null)

  useEffect(() => {
    void dispatch(fetchTaxes())
  }, [dispatch])
  const reload = () => dispatch(fetchTaxes())

  const openAdd = () => {
    setEditing(null)
    setForm(emptyForm)
    setDialogOpen(true)
  }
  const openEdit = (tax: Tax) => {
    setEditing(tax)
    setForm({ name: tax.name, percentage: String(tax.percentage) })
    setDialogOpen(true)
  }

  const toggleActive = async (tax: Tax) => {
    const result = await dispatch(updateTax({ id: tax.id, isActive: !tax.isActive }))
    if (updateTax.fulfilled.match(result)) void reload()
    // The server's own text when it gave one; the slice's fixed text would say less than this page's.
    else toast.error(result.payload && result.payload !== taxTexts.update ? result.payload : 'Failed to update status')
  }

  const save = async () => {
    if (!form.name.trim() || form.percentage.trim() === '') return
    const body = taxBody(form, editing ? editing.isActive : true)
    const result = editing ? await dispatch(updateTax({ id: editing.id, ...body })) : await dispatch(createTax(body))
    if (toastOutcome(result, editing ? 'Tax updated' : 'Tax added', 'Failed to save tax')) {
      setDialogOpen(false)
      void reload()
    }
  }

  const confirmDelete = async () => {
    if (!deleting) return
    const result = await dispatch(deleteTax(deleting.id))
    if (toastOutcome(result, 'Tax deleted', 'Failed to delete tax')) {
      setDeleting(null)
      void reload()
    }
  }

  const columns: DataTableColumn<Tax>[] = [
    { header: 'Name', render: (tax) => <span className="font-semibold">{tax.name}</span> },
    { header: 'Rate', render: (tax) => rateText(tax.percentage) },
    {
      header: 'Status',
      render: (tax) => (
        <button
          type="button"
          onClick={() => toggleActive(tax)}
          className={cn(
            'rounded-full px-2.5 py-0.5 text-xs font-medium',
            tax.isActive ? 'bg-green-100 text-green-700 hover:bg-green-200' : 'bg-gray-100 text-gray-600 hover:bg-gray-200',
          )}
        >
          {tax.isActive ? 'Active' : 'Inactive'}
        </button>
      ),
    },
    {
      header: 'Actions',
      render: (tax) => <EditDeleteButtons name={tax.name} onEdit={() => openEdit(tax)} onDelete={() => setDeleting(tax)} />,
    },
  ]

  return (
    <PageFrame title="Tax Configuration" description="Define taxes applied to invoices" addLabel="Add Tax" onAdd={openAdd}>
      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={columns}
          data={items}
          loading={loading && items.length === 0}
          emptyMessage="No taxes configured yet."
          keyExtractor={(tax) => tax.id}
        />
      </div>

      <Dialog open={dialogOpen} onOpenChange={setDialogOpen}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>{editing ? 'Edit Tax' : 'Add Tax'}</DialogTitle>
          </DialogHeader>
          <div className="space-y-3">
            <div className="space-y-1.5">
              <Label htmlFor="tax-name">Name *</Label>
              <Input
                id="tax-name"
                placeholder="e.g. VAT, GST, Sales Tax"
                value={form.name}
                onChange={(e) => setForm({ ...form, name: e.target.value })}
              />
            </div>
            <div className="space-y-1.5">
              <Label htmlFor="tax-percentage">Percentage *</Label>
              <div className="relative">
                <Input
                  id="tax-percentage"
                  type="number"
                  min={0}
                  max={100}
                  step={0.01}
                  className="pr-8"
                  value={form.percentage}
                  onChange={(e) => setForm({ ...form, percentage: e.target.value })}
                />
                <span className="pointer-events-none absolute right-3 top-1/2 -translate-y-1/2 text-sm text-muted-foreground">%</span>
              </div>
            </div>
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={() => setDialogOpen(false)}>
              Cancel
            </Button>
            <Button disabled={!form.name.trim() || form.percentage.trim() === '' || actionLoading} onClick={save}>
              {actionLoading ? 'Saving...' : editing ? 'Save Changes' : 'Add Tax'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <DeleteDialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        onConfirm={confirmDelete}
        loading={actionLoading}
        title="Delete Tax"
        description={`Are you sure you want to delete ${deleting?.name ?? ''}? This action cannot be undone.`}
      />
    </PageFrame>
  )
}

export default function TaxesPage() {
  return (
    <InPageCheck code="manage_taxes">
      <TaxesContent />
    </InPageCheck>
  )
}
