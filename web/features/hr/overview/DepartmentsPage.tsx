// "/admin/departments": the business's departments, added, renamed and deleted here.
import * as React from 'react'
import { ArrowLeftIcon, Building2Icon, PlusIcon } from 'lucide-react'
import { useNavigate } from 'react-router'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { EditDeleteButtons } from '@ui/row-actions'
import { Textarea } from '@ui/textarea'
import { createDepartment, deleteDepartment, fetchDepartments, selectDepartments, updateDepartment, type Department } from './departmentsSlice'

export default function DepartmentsPage() {
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const { items, loading, actionLoading } = useAppSelector(selectDepartments)
  const [open, setOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<Department | null>(null)
  const [form, setForm] = React.useState({ name: '', description: '' })
  const [removing, setRemoving] = React.useState<Department | null>(null)

  const reload = React.useCallback(() => void dispatch(fetchDepartments()), [dispatch])
  React.useEffect(reload, [reload])

  const openDialog = (d: Department | null) => {
    setEditing(d)
    setForm({ name: d?.name ?? '', description: d?.description ?? '' })
    setOpen(true)
  }

  const save = async (event: React.FormEvent) => {
    event.preventDefault()
    if (!form.name.trim() || actionLoading) return
    const result = editing
      ? await dispatch(updateDepartment({ id: editing.id, name: form.name, description: form.description }))
      : await dispatch(createDepartment({ name: form.name, description: form.description }))
    if (result.meta.requestStatus === 'fulfilled') {
      toast.success(editing ? 'Department updated' : 'Department added')
      setOpen(false)
      reload()
    } else {
      toast.error((result.payload as string | undefined) || (editing ? 'Failed to update department' : 'Failed to add department'))
    }
  }

  const confirmDelete = async () => {
    if (!removing) return
    const result = await dispatch(deleteDepartment(removing.id))
    if (deleteDepartment.fulfilled.match(result)) {
      toast.success('Department deleted')
      setRemoving(null)
      reload()
    } else toast.error(result.payload || 'Failed to delete department')
  }

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div className="flex items-start gap-3">
          <Button variant="ghost" size="icon" aria-label="Back" onClick={() => void navigate(-1)}>
            <ArrowLeftIcon />
          </Button>
          <div>
            <h1 className="text-2xl font-semibold text-foreground">Departments</h1>
            <p className="text-sm text-muted-foreground">Organise your team into departments</p>
          </div>
        </div>
        <Button onClick={() => openDialog(null)}>
          <PlusIcon />
          Add Department
        </Button>
      </div>

      {loading ? (
        <div className="grid gap-4 md:grid-cols-2" aria-label="Loading">
          {[0, 1, 2, 3].map((i) => (
            <div key={i} className="h-24 animate-pulse rounded-lg bg-muted" />
          ))}
        </div>
      ) : items.length === 0 ? (
        <div className="flex flex-col items-center gap-2 rounded-lg border border-dashed border-border p-10 text-muted-foreground">
          <Building2Icon className="size-10" />
          <p>No departments yet. Create your first one.</p>
        </div>
      ) : (
        <ul className="grid gap-4 md:grid-cols-2">
          {items.map((d) => (
            <li key={d.id} className="flex items-start gap-3 rounded-lg border border-border bg-card p-4" aria-label={d.name}>
              <Building2Icon className="mt-0.5 size-6 text-indigo-600" aria-hidden />
              <div className="min-w-0 flex-1">
                <p className="font-medium text-foreground">{d.name}</p>
                {d.description && <p className="line-clamp-2 text-sm text-muted-foreground">{d.description}</p>}
              </div>
              <EditDeleteButtons name={d.name} onEdit={() => openDialog(d)} onDelete={() => setRemoving(d)} />
            </li>
          ))}
        </ul>
      )}

      <Dialog open={open} onOpenChange={setOpen}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>{editing ? 'Edit Department' : 'Add Department'}</DialogTitle>
          </DialogHeader>
          <form className="grid gap-4" onSubmit={(e) => void save(e)}>
            <div className="grid gap-2">
              <Label htmlFor="department-name">Department Name *</Label>
              <Input id="department-name" placeholder="e.g. Engineering" value={form.name} onChange={(e) => setForm({ ...form, name: e.target.value })} />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="department-description">Description</Label>
              <Textarea
                id="department-description"
                rows={2}
                placeholder="Optional description"
                value={form.description}
                onChange={(e) => setForm({ ...form, description: e.target.value })}
              />
            </div>
            <DialogFooter>
              <Button type="button" variant="outline" onClick={() => setOpen(false)}>
                Cancel
              </Button>
              <Button type="submit" disabled={actionLoading || !form.name.trim()}>
                {actionLoading ? 'Saving…' : editing ? 'Save Changes' : 'Add Department'}
              </Button>
            </DialogFooter>
          </form>
        </DialogContent>
      </Dialog>

      <DeleteDialog
        open={!!removing}
        onOpenChange={(o) => !o && setRemoving(null)}
        onConfirm={() => void confirmDelete()}
        loading={actionLoading}
        title="Delete Department"
        description={
          <>
            Are you sure you want to delete <strong>{removing?.name}</strong>? This action cannot be undone.
          </>
        }
      />
    </div>
  )
}
