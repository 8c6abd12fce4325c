// "/admin/misc-charges": labour charges, service fees and other invoice lines, fixed or a percentage.
import { useEffect, useState } from 'react'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { Checkbox } from '@ui/checkbox'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { cn } from '@ui/utils'
import { chargeBody, type ChargeForm } from './forms'
import { createMiscCharge, deleteMiscCharge, fetchMiscCharges, selectMiscCharges, updateMiscCharge } from './miscChargesSlice'
import { PageFrame } from './PageFrame'
import { EditDeleteButtons } from '@ui/row-actions'
import { toastOutcome } from './requests'
import type { ChargeType, MiscCharge } from './types'

const emptyForm: ChargeForm = { name: '', amount: '', type: 'fixed', isActive: true, description: '' }

const pill = 'inline-flex rounded-full px-2.5 py-0.5 text-xs font-medium'

export default function MiscChargesPage() {
  const dispatch = useAppDispatch()
  const { fmt, symbol } = useCurrency()
  const { items, loading, actionLoading } = useAppSelector(selectMiscCharges)
  const [dialogOpen, setDialogOpen] = useState(false)
  const [editing, setEditing] = useState<MiscCharge | null>(null)
  const [form, setForm] = useState<ChargeForm>(emptyForm)
  const [deleting, setDeleting] = useState<MiscCharge | null>(null)

  useEffect(() => {
    void dispatch(fetchMiscCharges())
  }, [dispatch])
  const reload = () => dispatch(fetchMiscCharges())

  const openAdd = () => {
    setEditing(null)
    setForm(emptyForm)
    setDialogOpen(true)
  }
  const openEdit = (charge: MiscCharge) => {
    setEditing(charge)
    setForm({
      name: charge.name,
      amount: String(charge.amount),
      type: charge.type === 'percentage' ? 'percentage' : 'fixed',
      isActive: charge.isActive,
      description: charge.description ?? '',
    })
    setDialogOpen(true)
  }

  const save = async () => {
    if (!form.name.trim() || form.amount.trim() === '') return
    const body = chargeBody(form)
    const result = editing
      ? await dispatch(updateMiscCharge({ id: editing.id, ...body }))
      : await dispatch(createMiscCharge(body))
    if (toastOutcome(result, editing ? 'Charge updated' : 'Charge created', 'Failed to save charge')) {
      setDialogOpen(false)
      void reload()
    }
  }

  const confirmDelete = async () => {
    if (!deleting) return
    const result = await dispatch(deleteMiscCharge(deleting.id))
    if (toastOutcome(result, 'Charge deleted', 'Failed to delete charge')) {
      setDeleting(null)
      void reload()
    }
  }

  const columns: DataTableColumn<MiscCharge>[] = [
    { header: 'Name', render: (c) => <span className="font-medium">{c.name}</span> },
    { header: 'Amount', render: (c) => (c.type === 'percentage' ? `${c.amount}%` : fmt(c.amount)) },
    {
      header: 'Type',
      render: (c) =>
        c.type === 'percentage' ? (
          <span className={cn(pill, 'bg-purple-100 text-purple-700')}>Percentage</span>
        ) : (
          <span className={cn(pill, 'bg-blue-100 text-blue-700')}>Fixed</span>
        ),
    },
    {
      header: 'Status',
      render: (c) => (
        <span className={cn(pill, c.isActive ? 'bg-green-100 text-green-700' : 'bg-gray-100 text-gray-600')}>
          {c.isActive ? 'Active' : 'Inactive'}
        </span>
      ),
    },
    { header: 'Description', render: (c) => c.description || '—', className: 'max-w-xs truncate text-muted-foreground' },
    {
      header: 'Actions',
      render: (c) => <EditDeleteButtons name={c.name} onEdit={() => openEdit(c)} onDelete={() => setDeleting(c)} />,
    },
  ]

  return (
    <PageFrame
      title="Misc Charges"
      description="Labour charges, service fees, and other invoice line items"
      addLabel="Add Charge"
      onAdd={openAdd}
    >
      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={columns}
          data={items}
          loading={loading && items.length === 0}
          emptyMessage="No charges yet. Add your first misc charge."
          keyExtractor={(c) => c.id}
        />
      </div>

      <Dialog open={dialogOpen} onOpenChange={setDialogOpen}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>{editing ? 'Edit Charge' : 'Add Charge'}</DialogTitle>
          </DialogHeader>
          <div className="space-y-3">
            <div className="space-y-1.5">
              <Label htmlFor="charge-name">Name *</Label>
              <Input
                id="charge-name"
                placeholder="e.g. Labour Charge, Service Fee"
                value={form.name}
                onChange={(e) => setForm({ ...form, name: e.target.value })}
              />
            </div>
            <div className="grid grid-cols-2 gap-3">
              <div className="space-y-1.5">
                <Label htmlFor="charge-amount">Amount *</Label>
                <Input
                  id="charge-amount"
                  type="number"
                  min={0}
                  step={0.01}
                  placeholder={form.type === 'percentage' ? 'e.g. 10' : 'e.g. 5.00'}
                  value={form.amount}
                  onChange={(e) => setForm({ ...form, amount: e.target.value })}
                />
              </div>
              <div className="space-y-1.5">
                <Label htmlFor="charge-type">Type</Label>
                <Select value={form.type} onValueChange={(value) => setForm({ ...form, type: value as ChargeType })}>
                  <SelectTrigger id="charge-type" className="w-full">
                    <SelectValue />
                  </SelectTrigger>
                  <SelectContent>
                    <SelectItem value="fixed">{`Fixed (${symbol})`}</SelectItem>
                    <SelectItem value="percentage">Percentage (%)</SelectItem>
                  </SelectContent>
                </Select>
              </div>
            </div>
            <div className="space-y-1.5">
              <Label htmlFor="charge-description">Description</Label>
              <Input
                id="charge-description"
                placeholder="Optional description"
                value={form.description}
                onChange={(e) => setForm({ ...form, description: e.target.value })}
              />
            </div>
            <div className="flex items-center gap-2">
              <Checkbox
                id="charge-active"
                checked={form.isActive}
                onCheckedChange={(checked) => setForm({ ...form, isActive: checked === true })}
              />
              <Label htmlFor="charge-active">Active (available for invoices)</Label>
            </div>
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={() => setDialogOpen(false)}>
              Cancel
            </Button>
            <Button disabled={!form.name.trim() || form.amount.trim() === '' || actionLoading} onClick={save}>
              {actionLoading ? 'Saving...' : editing ? 'Save Changes' : 'Add Charge'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <DeleteDialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        onConfirm={confirmDelete}
        loading={actionLoading}
        title="Delete Misc Charge"
        description={`Are you sure you want to delete ${deleting?.name ?? ''}? This action cannot be undone.`}
      />
    </PageFrame>
  )
}
