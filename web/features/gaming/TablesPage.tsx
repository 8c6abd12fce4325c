// The tables (snooker) or stations (arcade) of the branch: list, add, edit, delete.
import * as React from 'react'
import { PlusIcon, Settings2Icon } from 'lucide-react'
import { useNavigate } from 'react-router'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input, inputClasses } from '@ui/input'
import { Label } from '@ui/label'
import { cn } from '@ui/utils'
import { statusColours, tableStatuses, type GamingTable, type TableStatus } from './gamingRules'
import type { LoungeSetup } from './lounges'
import type { TableBody } from './setupThunks'
import { EditDeleteButtons } from '@ui/row-actions'

/** The table number field's value: a whole number from 1, else null. */
export function tableNumberOf(text: string): number | null {
  const n = Number(text.trim())
  return text.trim() !== '' && Number.isInteger(n) && n >= 1 ? n : null
}

interface TableDialogProps {
  lounge: LoungeSetup
  open: boolean
  onOpenChange: (open: boolean) => void
  editing: GamingTable | null
  saving: boolean
  onSave: (body: TableBody) => Promise<boolean>
}

function TableDialog({ lounge, open, onOpenChange, editing, saving, onSave }: TableDialogProps) {
  const noun = lounge.noun
  const [name, setName] = React.useState('')
  const [number, setNumber] = React.useState('')
  const [status, setStatus] = React.useState<TableStatus>('Available')
  const [notes, setNotes] = React.useState('')
  React.useEffect(() => {
    if (!open) return
    setName(editing?.name ?? '')
    setNumber(editing?.tableNumber ? String(editing.tableNumber) : '')
    setStatus(editing?.status ?? 'Available')
    setNotes(editing?.notes ?? '')
  }, [open, editing])

  const submit = async (event: React.FormEvent) => {
    event.preventDefault()
    if (!name.trim() || saving) return
    const body: TableBody = { name: name.trim(), tableNumber: tableNumberOf(number), status, notes: notes.trim() || null }
    if (await onSave(body)) onOpenChange(false)
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>{editing ? `Edit ${noun}` : `Add ${noun}`}</DialogTitle>
          <DialogDescription className="sr-only">{`${noun} details`}</DialogDescription>
        </DialogHeader>
        <form className="grid gap-4" onSubmit={(e) => void submit(e)}>
          <div className="grid gap-2">
            <Label htmlFor="gaming-table-name">{`${noun} Name *`}</Label>
            <Input id="gaming-table-name" placeholder={lounge.namePlaceholder} value={name} onChange={(e) => setName(e.target.value)} />
          </div>
          <div className="grid grid-cols-2 gap-4">
            <div className="grid gap-2">
              <Label htmlFor="gaming-table-number">{`${noun} #`}</Label>
              <Input
                id="gaming-table-number"
                type="number"
                min={1}
                step={1}
                placeholder="1"
                value={number}
                onChange={(e) => setNumber(e.target.value)}
              />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="gaming-table-status">Status</Label>
              <select
                id="gaming-table-status"
                className={inputClasses}
                value={status}
                onChange={(e) => setStatus(e.target.value as TableStatus)}
              >
                {tableStatuses.map((s) => (
                  <option key={s} value={s}>
                    {s}
                  </option>
                ))}
              </select>
            </div>
          </div>
          <div className="grid gap-2">
            <Label htmlFor="gaming-table-notes">Notes</Label>
            <Input id="gaming-table-notes" placeholder="Optional" value={notes} onChange={(e) => setNotes(e.target.value)} />
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={!name.trim() || saving}>
              {saving ? 'Saving...' : editing ? 'Save Changes' : `Add ${noun}`}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}

export function TablesPage({ lounge }: { lounge: LoungeSetup }) {
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const { thunks, noun } = lounge
  const tables = useAppSelector(lounge.tables)
  const loading = useAppSelector(lounge.tablesLoading)
  const saving = useAppSelector(lounge.actionLoading)
  const [dialogOpen, setDialogOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<GamingTable | null>(null)
  const [removing, setRemoving] = React.useState<GamingTable | null>(null)

  const reload = React.useCallback(() => void dispatch(thunks.fetchTables()), [dispatch, thunks])
  React.useEffect(reload, [reload])

  const save = async (body: TableBody) => {
    const result = editing ? await dispatch(thunks.updateTable({ id: editing.id, ...body })) : await dispatch(thunks.createTable(body))
    if (result.meta.requestStatus !== 'fulfilled') {
      toast.error((result.payload as string | undefined) || 'Failed to save')
      return false
    }
    toast.success(editing ? `${noun} updated` : `${noun} added`)
    reload()
    return true
  }

  const confirmDelete = async () => {
    if (!removing) return
    const result = await dispatch(thunks.deleteTable(removing.id))
    setRemoving(null)
    if (result.meta.requestStatus === 'fulfilled') {
      toast.success(`${noun} deleted`)
      reload()
    } else {
      toast.error((result.payload as string | undefined) || 'Failed to delete')
    }
  }

  const columns: DataTableColumn<GamingTable>[] = [
    {
      header: noun,
      render: (t) => (
        <div>
          <p className="font-medium text-foreground">{t.name}</p>
          {t.tableNumber ? <p className="text-xs text-muted-foreground">#{t.tableNumber}</p> : null}
        </div>
      ),
    },
    {
      header: 'Status',
      render: (t) => {
        const colour = statusColours[t.status] ?? statusColours.Available
        return (
          <span className={cn('inline-flex items-center gap-2 text-sm font-medium', colour.text)}>
            <span className={cn('size-2 rounded-full', colour.dot)} aria-hidden />
            {t.status}
          </span>
        )
      },
    },
    { header: 'Notes', render: (t) => t.notes || '—' },
    {
      header: 'Actions',
      className: 'w-28 text-right',
      render: (t) => (
        <EditDeleteButtons
          name={t.name}
          onEdit={() => {
            setEditing(t)
            setDialogOpen(true)
          }}
          onDelete={() => setRemoving(t)}
        />
      ),
    },
  ]

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">{lounge.title}</h1>
          <p className="text-sm text-muted-foreground">{lounge.subtitle}</p>
        </div>
        <div className="flex gap-2">
          <Button variant="outline" onClick={() => navigate(lounge.sessionTypesRoute)}>
            <Settings2Icon />
            Session Types
          </Button>
          <Button
            onClick={() => {
              setEditing(null)
              setDialogOpen(true)
            }}
          >
            <PlusIcon />
            {`Add ${noun}`}
          </Button>
        </div>
      </div>
      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={columns}
          data={tables}
          loading={loading && tables.length === 0}
          emptyMessage={lounge.empty}
          keyExtractor={(t) => t.id}
        />
      </div>
      <TableDialog lounge={lounge} open={dialogOpen} onOpenChange={setDialogOpen} editing={editing} saving={saving} onSave={save} />
      <Dialog open={!!removing} onOpenChange={(open) => !open && setRemoving(null)}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>{`Delete ${noun}`}</DialogTitle>
            <DialogDescription>
              Delete <strong>{removing?.name}</strong>? {`Completed sessions for this ${noun.toLowerCase()} will remain.`}
            </DialogDescription>
          </DialogHeader>
          <DialogFooter>
            <Button variant="outline" disabled={saving} onClick={() => setRemoving(null)}>
              Cancel
            </Button>
            <Button variant="destructive" disabled={saving} onClick={() => void confirmDelete()}>
              {saving ? 'Deleting...' : 'Delete'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  )
}
