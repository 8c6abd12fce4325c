// "/admin/ticket-statuses": the business's ticket statuses, with their colours, the default and the order.
import { useEffect, useMemo, useState } from 'react'
import { useNavigate } from 'react-router'
import { ArrowLeft, Check, Plus } from 'lucide-react'
import { toast } from 'sonner'
import { userPasses } from '@core/routing/access'
import { AccessDeniedScreen } from '@core/routing/guards'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { EditDeleteButtons } from '@ui/row-actions'
import { SearchInput } from '@ui/search-input'
import { StatusBadge } from './StatusBadge'
import {
  createTicketStatus,
  deleteTicketStatus,
  fetchTicketStatuses,
  selectTicketStatuses,
  updateTicketStatus,
  type StatusBody,
} from './ticketStatusesSlice'
import { badgeStyle, type TicketStatus } from './ticketRules'

interface Form {
  name: string
  color: string
  sortOrder: string
  isDefault: boolean
}

const emptyForm: Form = { name: '', color: '', sortOrder: '0', isDefault: false }

/** The body the dialog sends: the name trimmed, the colour only when set, an unreadable order as 0. */
export function statusBody(form: Form): StatusBody {
  const order = Number.parseInt(form.sortOrder, 10)
  const color = form.color.trim()
  return { name: form.name.trim(), ...(color ? { color } : {}), isDefault: form.isDefault, sortOrder: Number.isFinite(order) ? order : 0 }
}

export default function TicketStatusesPage() {
  const user = useAppSelector((state) => state.auth.user)
  if (!userPasses(user, 'create_tickets')) return <AccessDeniedScreen />
  return <Statuses />
}

function Statuses() {
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const { items, loading, actionLoading } = useAppSelector(selectTicketStatuses)
  const [search, setSearch] = useState('')
  const [editing, setEditing] = useState<TicketStatus | null>(null)
  const [dialogOpen, setDialogOpen] = useState(false)
  const [form, setForm] = useState<Form>(emptyForm)
  const [deleting, setDeleting] = useState<TicketStatus | null>(null)

  useEffect(() => {
    void dispatch(fetchTicketStatuses())
  }, [dispatch])
  const shown = useMemo(
    () => items.filter((s) => s.name.toLowerCase().includes(search.trim().toLowerCase())),
    [items, search],
  )

  const openAdd = () => {
    setEditing(null)
    setForm(emptyForm)
    setDialogOpen(true)
  }
  const openEdit = (s: TicketStatus) => {
    setEditing(s)
    setForm({ name: s.name, color: s.color ?? '', sortOrder: String(s.sortOrder ?? 0), isDefault: !!s.isDefault })
    setDialogOpen(true)
  }
  const save = async () => {
    if (!form.name.trim()) return
    const body = statusBody(form)
    const result = editing ? await dispatch(updateTicketStatus({ id: editing.id, ...body })) : await dispatch(createTicketStatus(body))
    if (createTicketStatus.rejected.match(result) || updateTicketStatus.rejected.match(result)) {
      toast.error(result.payload || 'Failed to save status')
      return
    }
    toast.success(editing ? 'Status updated' : 'Status added')
    setDialogOpen(false)
    void dispatch(fetchTicketStatuses())
  }
  const confirmDelete = async () => {
    if (!deleting) return
    const result = await dispatch(deleteTicketStatus(deleting.id))
    if (deleteTicketStatus.rejected.match(result)) {
      toast.error(result.payload || 'Failed to delete status')
      return
    }
    toast.success('Status deleted')
    setDeleting(null)
    void dispatch(fetchTicketStatuses())
  }

  const columns: DataTableColumn<TicketStatus>[] = [
    { header: 'Status', render: (s) => <StatusBadge name={s.name} statuses={items} dot /> },
    {
      header: 'Color',
      render: (s) =>
        s.color ? (
          <span className="inline-flex items-center gap-2 font-mono text-xs">
            <span className="size-4 rounded border border-border" style={{ backgroundColor: s.color }} aria-hidden />
            {s.color}
          </span>
        ) : (
          '—'
        ),
    },
    { header: 'Default', render: (s) => (s.isDefault ? <Check className="size-4 text-green-600" aria-label="Default" /> : null) },
    { header: 'Order', render: (s) => s.sortOrder ?? 0 },
    { header: 'Actions', render: (s) => <EditDeleteButtons name={s.name} onEdit={() => openEdit(s)} onDelete={() => setDeleting(s)} /> },
  ]

  const preview = form.color.trim() || '#6B7280'
  return (
    <div className="space-y-4 p-4 md:p-6">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <div className="flex items-center gap-3">
          <Button variant="ghost" onClick={() => navigate('/admin/tickets')}>
            <ArrowLeft className="size-4" aria-hidden /> Back
          </Button>
          <div>
            <h1 className="text-2xl font-semibold">Ticket Statuses</h1>
            <p className="text-sm text-muted-foreground">Manage status options for repair tickets</p>
          </div>
        </div>
        <Button onClick={openAdd}>
          <Plus className="size-4" aria-hidden /> Add Status
        </Button>
      </div>
      <div className="space-y-3 rounded-lg border border-border bg-card p-4">
        <SearchInput placeholder="Search statuses..." onSearch={setSearch} className="max-w-sm" />
        <DataTable
          columns={columns}
          data={shown}
          loading={loading && items.length === 0}
          emptyMessage={search ? 'No statuses match your search.' : 'No statuses yet.'}
          keyExtractor={(s) => s.id}
        />
      </div>

      <Dialog open={dialogOpen} onOpenChange={setDialogOpen}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>{editing ? 'Edit Status' : 'Add Status'}</DialogTitle>
          </DialogHeader>
          <div className="space-y-3">
            <div className="space-y-1.5">
              <Label htmlFor="status-name">Name *</Label>
              <Input
                id="status-name"
                placeholder="e.g. In Progress, Waiting for Parts"
                value={form.name}
                onChange={(e) => setForm({ ...form, name: e.target.value })}
              />
            </div>
            <div className="space-y-1.5">
              <Label htmlFor="status-color">Color</Label>
              <div className="flex items-center gap-2">
                <input
                  type="color"
                  aria-label="Color picker"
                  value={/^#[0-9a-fA-F]{6}$/.test(form.color) ? form.color : '#6b7280'}
                  onChange={(e) => setForm({ ...form, color: e.target.value })}
                />
                <Input id="status-color" placeholder="#3B82F6" value={form.color} onChange={(e) => setForm({ ...form, color: e.target.value })} />
                <span className="text-xs text-muted-foreground">Preview</span>
                <span className="rounded-full px-2 py-0.5 text-xs" style={badgeStyle(preview)}>
                  {form.name.trim() || 'Status'}
                </span>
              </div>
            </div>
            <div className="space-y-1.5">
              <Label htmlFor="status-order">Sort Order</Label>
              <Input id="status-order" type="number" step={1} value={form.sortOrder} onChange={(e) => setForm({ ...form, sortOrder: e.target.value })} />
            </div>
            <label className="flex items-center gap-2 text-sm">
              <input type="checkbox" checked={form.isDefault} onChange={(e) => setForm({ ...form, isDefault: e.target.checked })} />
              Default Status (Is Default)
            </label>
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={() => setDialogOpen(false)}>
              Cancel
            </Button>
            <Button disabled={!form.name.trim() || actionLoading} onClick={save}>
              {actionLoading ? 'Saving...' : editing ? 'Save Changes' : 'Add Status'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <DeleteDialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        onConfirm={confirmDelete}
        loading={actionLoading}
        title="Delete Ticket Status"
        description={`Are you sure you want to delete ${deleting?.name ?? ''}? This action cannot be undone.`}
      />
    </div>
  )
}
