// "/admin/medical/appointment-types" and "/staff/medical/appointment-types": the named kinds of
// appointment with their default duration and colour. The search filters the loaded list.
import * as React from 'react'
import { PlusIcon } from 'lucide-react'
import { toast } from 'sonner'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { FormDialog } from '@ui/form-dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PageHeader } from '@ui/page-header'
import { EditDeleteButtons } from '@ui/row-actions'
import { SearchInput } from '@ui/search-input'
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from '@ui/table'
import * as api from './bookingApi'
import { durationValue, typesMatching, type AppointmentType } from './bookingRules'

const DEFAULT_COLOR = '#3b82f6'

interface TypeForm {
  name: string
  duration: string
  color: string
}

export default function AppointmentTypesPage() {
  const [types, setTypes] = React.useState<AppointmentType[]>([])
  const [loading, setLoading] = React.useState(true)
  const [search, setSearch] = React.useState('')
  const [reloads, setReloads] = React.useState(0)

  const [editing, setEditing] = React.useState<AppointmentType | null>(null)
  const [open, setOpen] = React.useState(false)
  const [form, setForm] = React.useState<TypeForm>({ name: '', duration: '30', color: DEFAULT_COLOR })
  const [saving, setSaving] = React.useState(false)
  const [error, setError] = React.useState('')

  const [removing, setRemoving] = React.useState<AppointmentType | null>(null)
  const [removeOpen, setRemoveOpen] = React.useState(false)
  const [deleting, setDeleting] = React.useState(false)

  React.useEffect(() => {
    let live = true
    void api.listTypes().then((r) => {
      if (!live) return
      setLoading(false)
      if (r.ok) setTypes(r.data ?? [])
    })
    return () => {
      live = false
    }
  }, [reloads])

  const openForm = (type: AppointmentType | null) => {
    setEditing(type)
    setForm(type ? { name: type.name, duration: String(type.duration), color: type.color } : { name: '', duration: '30', color: DEFAULT_COLOR })
    setError('')
    setOpen(true)
  }

  const save = async () => {
    if (!form.name.trim()) return
    setSaving(true)
    setError('')
    const r = await api.saveType(editing?.id ?? null, { name: form.name.trim(), duration: durationValue(form.duration), color: form.color })
    setSaving(false)
    if (!r.ok) {
      setError(r.message || 'The appointment type could not be saved.')
      return
    }
    setOpen(false)
    setReloads((n) => n + 1)
  }

  const confirmDelete = async () => {
    if (!removing) return
    setDeleting(true)
    const r = await api.deleteType(removing.id)
    setDeleting(false)
    if (!r.ok) {
      toast.error(r.message || 'The appointment type could not be deleted')
      return
    }
    setRemoveOpen(false)
    setTypes((list) => list.filter((t) => t.id !== removing.id))
  }

  const shown = typesMatching(types, search)

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Appointment Types"
        line="Configure appointment categories and durations"
        action={
          <Button onClick={() => openForm(null)}>
            <PlusIcon /> Add Type
          </Button>
        }
      />
      <SearchInput className="max-w-md" placeholder="Search types..." delay={0} onSearch={setSearch} />

      <div className="rounded-lg border border-border bg-card">
        <Table>
          <TableHeader>
            <TableRow>
              <TableHead>Type Name</TableHead>
              <TableHead>Duration</TableHead>
              <TableHead>Preview Color</TableHead>
              <TableHead className="text-right">Actions</TableHead>
            </TableRow>
          </TableHeader>
          <TableBody>
            {loading && types.length === 0 ? (
              <TableRow>
                <TableCell colSpan={4} className="py-8 text-center text-muted-foreground">
                  Loading...
                </TableCell>
              </TableRow>
            ) : shown.length === 0 ? (
              <TableRow>
                <TableCell colSpan={4} className="py-8 text-center text-muted-foreground">
                  No appointment types found
                </TableCell>
              </TableRow>
            ) : (
              shown.map((t) => (
                <TableRow key={t.id}>
                  <TableCell className="font-medium">{t.name}</TableCell>
                  <TableCell>{t.duration} mins</TableCell>
                  <TableCell>
                    <span className="inline-flex items-center gap-2">
                      <span className="size-4 rounded-full border border-border" style={{ backgroundColor: t.color }} aria-hidden="true" />
                      <span className="font-mono text-xs">{t.color}</span>
                    </span>
                  </TableCell>
                  <TableCell>
                    <EditDeleteButtons
                      name={t.name}
                      onEdit={() => openForm(t)}
                      onDelete={() => {
                        setRemoving(t)
                        setRemoveOpen(true)
                      }}
                    />
                  </TableCell>
                </TableRow>
              ))
            )}
          </TableBody>
        </Table>
      </div>

      <FormDialog
        open={open}
        onOpenChange={setOpen}
        title={editing ? 'Edit Appointment Type' : 'Add Appointment Type'}
        busy={saving}
        submitLabel={editing ? 'Update' : 'Save'}
        busyLabel="Saving..."
        onSubmit={() => void save()}
        cancel
        form
      >
        <div className="grid gap-1.5">
          <Label htmlFor="type-name">Type Name *</Label>
          <Input
            id="type-name"
            placeholder="e.g. Regular Consultation"
            value={form.name}
            onChange={(e) => setForm((f) => ({ ...f, name: e.target.value }))}
          />
        </div>
        <div className="grid gap-1.5">
          <Label htmlFor="type-duration">Default Duration (Minutes)</Label>
          <Input
            id="type-duration"
            type="number"
            min={1}
            step={1}
            value={form.duration}
            onChange={(e) => setForm((f) => ({ ...f, duration: e.target.value }))}
          />
        </div>
        <div className="grid gap-1.5">
          <Label htmlFor="type-color">Display Color</Label>
          <div className="flex items-center gap-2">
            <input
              type="color"
              aria-label="Pick a colour"
              className="h-9 w-12 cursor-pointer rounded-md border border-input bg-transparent p-1"
              value={/^#[0-9a-fA-F]{6}$/.test(form.color) ? form.color : DEFAULT_COLOR}
              onChange={(e) => setForm((f) => ({ ...f, color: e.target.value }))}
            />
            <Input id="type-color" value={form.color} onChange={(e) => setForm((f) => ({ ...f, color: e.target.value }))} />
          </div>
        </div>
        {error && (
          <p role="alert" className="text-sm text-red-600 dark:text-red-400">
            {error}
          </p>
        )}
      </FormDialog>
      <DeleteDialog
        open={removeOpen}
        onOpenChange={setRemoveOpen}
        onConfirm={() => void confirmDelete()}
        loading={deleting}
        title="Delete Appointment Type"
        description={`Are you sure you want to delete ${removing?.name ?? ''}? This action cannot be undone.`}
      />
    </div>
  )
}
