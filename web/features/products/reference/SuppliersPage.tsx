// "/admin/suppliers": the product suppliers, with bulk delete of the selected rows.
import { useEffect, useState } from 'react'
import { toast } from 'sonner'
import { apiFetch } from '@core/api'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn, type RowKey } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PhoneInput } from '@ui/phone-input'
import { isValidPhone } from '@ui/phone'
import { SearchInput } from '@ui/search-input'
import { Textarea } from '@ui/textarea'
import { counted, supplierBody, type SupplierForm } from './forms'
import { InPageCheck, PageFrame } from './PageFrame'
import { EditDeleteButtons } from '@ui/row-actions'
import { refusedAnswerText, toastOutcome } from './requests'
import { createSupplier, deleteSupplier, fetchSuppliers, selectSuppliers, updateSupplier } from './suppliersSlice'
import type { Supplier } from './types'

const emptyForm: SupplierForm = { name: '', email: '', phone: '', address: '', notes: '' }

function SuppliersContent() {
  const dispatch = useAppDispatch()
  const { items, loading, actionLoading } = useAppSelector(selectSuppliers)
  const [search, setSearch] = useState('')
  const [selectedIds, setSelectedIds] = useState<Set<RowKey>>(() => new Set())
  const [bulkOpen, setBulkOpen] = useState(false)
  const [bulkDeleting, setBulkDeleting] = useState(false)
  const [dialogOpen, setDialogOpen] = useState(false)
  const [editing, setEditing] = useState<Supplier | null>(null)
  const [form, setForm] = useState<SupplierForm>(emptyForm)
  const [deleting, setDeleting] = useState<Supplier | null>(null)

  useEffect(() => {
    void dispatch(fetchSuppliers(search || undefined))
  }, [dispatch, search])
  const reload = () => dispatch(fetchSuppliers(search || undefined))

  const openAdd = () => {
    setEditing(null)
    setForm(emptyForm)
    setDialogOpen(true)
  }
  const openEdit = (s: Supplier) => {
    setEditing(s)
    setForm({ name: s.name, email: s.email ?? '', phone: s.phone ?? '', address: s.address ?? '', notes: s.notes ?? '' })
    setDialogOpen(true)
  }

  const save = async () => {
    if (!form.name.trim()) return
    if (!isValidPhone(form.phone)) {
      toast.error('Please enter a valid phone number')
      return
    }
    const body = supplierBody(form)
    const result = editing
      ? await dispatch(updateSupplier({ id: editing.id, ...body }))
      : await dispatch(createSupplier(body))
    if (toastOutcome(result, editing ? 'Supplier updated' : 'Supplier added', 'Failed to save supplier')) {
      setDialogOpen(false)
      void reload()
    }
  }

  const confirmDelete = async () => {
    if (!deleting) return
    const result = await dispatch(deleteSupplier(deleting.id))
    if (toastOutcome(result, 'Supplier deleted', 'Failed to delete supplier')) {
      setDeleting(null)
      void reload()
    }
  }

  const bulkCount = selectedIds.size
  const confirmBulk = async () => {
    const ids = Array.from(selectedIds)
    setBulkDeleting(true)
    try {
      const response = await apiFetch('/admin/suppliers/bulk', { method: 'DELETE', body: JSON.stringify({ ids }) })
      if (!response.ok) {
        toast.error(await refusedAnswerText(response, 'Bulk delete failed'))
        return
      }
      setSelectedIds(new Set())
      setBulkOpen(false)
      void reload()
      toast.success(`${counted(ids.length, 'supplier')} deleted`)
    } catch {
      toast.error('Bulk delete failed')
    } finally {
      setBulkDeleting(false)
    }
  }

  const columns: DataTableColumn<Supplier>[] = [
    { header: 'Name', render: (s) => <span className="font-medium">{s.name}</span> },
    { header: 'Email', render: (s) => s.email || '—' },
    { header: 'Phone', render: (s) => s.phone || '—' },
    { header: 'Address', render: (s) => <span className="block max-w-xs truncate">{s.address || '—'}</span> },
    {
      header: 'Actions',
      render: (s) => <EditDeleteButtons name={s.name} onEdit={() => openEdit(s)} onDelete={() => setDeleting(s)} />,
    },
  ]

  const word = bulkCount === 1 ? 'Supplier' : 'Suppliers'

  return (
    <PageFrame title="Suppliers" description="Manage your product suppliers" addLabel="Add Supplier" onAdd={openAdd}>
      <div className="space-y-3 rounded-lg border border-border bg-card p-4">
        <SearchInput placeholder="Search suppliers..." onSearch={setSearch} className="max-w-sm" />
        <DataTable
          columns={columns}
          data={items}
          loading={loading && items.length === 0}
          emptyMessage={search ? 'No suppliers match your search.' : 'No suppliers yet. Add your first supplier.'}
          keyExtractor={(s) => s.id}
          selectable
          selectedIds={selectedIds}
          onSelectionChange={setSelectedIds}
          renderBulkActions={(ids) => (
            <Button variant="destructive" size="sm" disabled={bulkDeleting} onClick={() => setBulkOpen(true)}>
              {bulkDeleting ? 'Deleting...' : `Delete ${ids.length}`}
            </Button>
          )}
        />
      </div>

      <Dialog open={dialogOpen} onOpenChange={setDialogOpen}>
        <DialogContent className="sm:max-w-lg">
          <DialogHeader>
            <DialogTitle>{editing ? 'Edit Supplier' : 'Add Supplier'}</DialogTitle>
          </DialogHeader>
          <div className="space-y-3">
            <div className="space-y-1.5">
              <Label htmlFor="supplier-name">Name *</Label>
              <Input
                id="supplier-name"
                placeholder="Supplier name"
                value={form.name}
                onChange={(e) => setForm({ ...form, name: e.target.value })}
              />
            </div>
            <div className="space-y-1.5">
              <Label htmlFor="supplier-email">Email</Label>
              <Input
                id="supplier-email"
                type="email"
                placeholder="supplier@example.com"
                value={form.email}
                onChange={(e) => setForm({ ...form, email: e.target.value })}
              />
            </div>
            <div className="space-y-1.5">
              <Label>Phone</Label>
              <PhoneInput value={form.phone} onChange={(phone) => setForm({ ...form, phone })} />
            </div>
            <div className="space-y-1.5">
              <Label htmlFor="supplier-address">Address</Label>
              <Textarea
                id="supplier-address"
                rows={2}
                placeholder="Full address"
                value={form.address}
                onChange={(e) => setForm({ ...form, address: e.target.value })}
              />
            </div>
            <div className="space-y-1.5">
              <Label htmlFor="supplier-notes">Notes</Label>
              <Textarea
                id="supplier-notes"
                rows={2}
                placeholder="Optional notes"
                value={form.notes}
                onChange={(e) => setForm({ ...form, notes: e.target.value })}
              />
            </div>
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={() => setDialogOpen(false)}>
              Cancel
            </Button>
            <Button disabled={!form.name.trim() || actionLoading} onClick={save}>
              {actionLoading ? 'Saving...' : editing ? 'Save Changes' : 'Add Supplier'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <DeleteDialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        onConfirm={confirmDelete}
        loading={actionLoading}
        title="Delete Supplier"
        description={`Are you sure you want to delete ${deleting?.name ?? ''}? This action cannot be undone.`}
      />
      <DeleteDialog
        open={bulkOpen}
        onOpenChange={setBulkOpen}
        onConfirm={confirmBulk}
        loading={bulkDeleting}
        title={`Delete ${bulkCount} ${word}`}
        description={`This will permanently delete ${counted(bulkCount, 'supplier')}. This cannot be undone.`}
      />
    </PageFrame>
  )
}

export default function SuppliersPage() {
  return (
    <InPageCheck code="manage_suppliers">
      <SuppliersContent />
    </InPageCheck>
  )
}
