// "/admin/device-conditions": the condition options of products and repair tickets.
import { useEffect, useState } from 'react'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { SearchInput } from '@ui/search-input'
import {
  createDeviceCondition,
  deleteDeviceCondition,
  fetchDeviceConditions,
  selectDeviceConditions,
  updateDeviceCondition,
} from './deviceConditionsSlice'
import { conditionBody, type ConditionForm } from './forms'
import { PageFrame } from './PageFrame'
import { EditDeleteButtons } from '@ui/row-actions'
import { toastOutcome } from './requests'
import type { DeviceCondition } from './types'

const emptyForm: ConditionForm = { name: '', description: '' }

export default function DeviceConditionsPage() {
  const dispatch = useAppDispatch()
  const { items, loading, actionLoading } = useAppSelector(selectDeviceConditions)
  const [search, setSearch] = useState('')
  const [dialogOpen, setDialogOpen] = useState(false)
  const [editing, setEditing] = useState<DeviceCondition | null>(null)
  const [form, setForm] = useState<ConditionForm>(emptyForm)
  const [deleting, setDeleting] = useState<DeviceCondition | null>(null)

  useEffect(() => {
    void dispatch(fetchDeviceConditions(search || undefined))
  }, [dispatch, search])
  const reload = () => dispatch(fetchDeviceConditions(search || undefined))

  const openAdd = () => {
    setEditing(null)
    setForm(emptyForm)
    setDialogOpen(true)
  }
  const openEdit = (condition: DeviceCondition) => {
    setEditing(condition)
    setForm({ name: condition.name, description: condition.description ?? '' })
    setDialogOpen(true)
  }

  const save = async () => {
    if (!form.name.trim()) return
    const body = conditionBody(form)
    const result = editing
      ? await dispatch(updateDeviceCondition({ id: editing.id, ...body }))
      : await dispatch(createDeviceCondition(body))
    if (toastOutcome(result, editing ? 'Condition updated' : 'Condition added', editing ? 'Failed to update condition' : 'Failed to add condition')) {
      setDialogOpen(false)
      void reload()
    }
  }

  const confirmDelete = async () => {
    if (!deleting) return
    const result = await dispatch(deleteDeviceCondition(deleting.id))
    if (toastOutcome(result, 'Condition deleted', 'Failed to delete condition')) {
      setDeleting(null)
      void reload()
    }
  }

  const columns: DataTableColumn<DeviceCondition>[] = [
    { header: 'Condition', render: (c) => <span className="font-medium">{c.name}</span> },
    { header: 'Description', render: (c) => c.description || '—', className: 'text-muted-foreground' },
    {
      header: 'Actions',
      render: (c) => <EditDeleteButtons name={c.name} onEdit={() => openEdit(c)} onDelete={() => setDeleting(c)} />,
    },
  ]

  return (
    <PageFrame
      title="Device Conditions"
      description="Manage condition options for products and repair tickets"
      addLabel="Add Condition"
      onAdd={openAdd}
    >
      <div className="space-y-3 rounded-lg border border-border bg-card p-4">
        <SearchInput placeholder="Search conditions..." onSearch={setSearch} className="max-w-sm" />
        <DataTable
          columns={columns}
          data={items}
          loading={loading && items.length === 0}
          emptyMessage={search ? 'No conditions match your search.' : 'No conditions yet. Add your first condition.'}
          keyExtractor={(c) => c.id}
        />
      </div>

      <Dialog open={dialogOpen} onOpenChange={setDialogOpen}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>{editing ? 'Edit Condition' : 'Add Condition'}</DialogTitle>
          </DialogHeader>
          <div className="space-y-3">
            <div className="space-y-1.5">
              <Label htmlFor="condition-name">Name *</Label>
              <Input
                id="condition-name"
                placeholder="e.g. New, Used, Refurbished"
                value={form.name}
                onChange={(e) => setForm({ ...form, name: e.target.value })}
              />
            </div>
            <div className="space-y-1.5">
              <Label htmlFor="condition-description">Description</Label>
              <Input
                id="condition-description"
                placeholder="Optional description"
                value={form.description}
                onChange={(e) => setForm({ ...form, description: e.target.value })}
              />
            </div>
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={() => setDialogOpen(false)}>
              Cancel
            </Button>
            <Button disabled={!form.name.trim() || actionLoading} onClick={save}>
              {actionLoading ? 'Saving...' : editing ? 'Save Changes' : 'Add Condition'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <DeleteDialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        onConfirm={confirmDelete}
        loading={actionLoading}
        title="Delete Device Condition"
        description={`Are you sure you want to delete ${deleting?.name ?? ''}? This action cannot be undone.`}
      />
    </PageFrame>
  )
}
