// "/admin/restaurant/tables": the dining room's tables as tiles by status; add, edit, delete.
import * as React from 'react'
import { PlusIcon } from 'lucide-react'
import { toast } from 'sonner'
import { Button } from '@ui/button'
import { Input, inputClasses } from '@ui/input'
import { Label } from '@ui/label'
import { PageHeader } from '@ui/page-header'
import { cn } from '@ui/utils'
import { EntryDialog, useEntryRemoval } from './EntryDialog'
import { request, restaurantPath } from './restaurantRequests'
import { tableStatusClasses, wholeFromOne, type RestaurantTable, type TableStatus } from './restaurantRules'
import { Figure } from './StatusBadge'

const statusOptions: Array<[TableStatus, string]> = [
  ['available', 'Available'],
  ['occupied', 'Occupied'],
  ['reserved', 'Reserved'],
]

interface TableDialogProps {
  open: boolean
  editing: RestaurantTable | null
  onOpenChange: (open: boolean) => void
  onSaved: () => void
}

function TableDialog({ open, editing, onOpenChange, onSaved }: TableDialogProps) {
  const [number, setNumber] = React.useState('')
  const [seats, setSeats] = React.useState('')
  const [status, setStatus] = React.useState<string>('available')
  React.useEffect(() => {
    if (!open) return
    setNumber(editing ? String(editing.tableNumber) : '')
    setSeats(editing ? String(editing.capacity) : '')
    setStatus(editing?.status ?? 'available')
  }, [open, editing])

  const makeBody = () => {
    const tableNumber = wholeFromOne(number)
    const capacity = wholeFromOne(seats)
    if (tableNumber === null || capacity === null) {
      toast.error('Table number and seats must be whole numbers from 1')
      return null
    }
    return { tableNumber, capacity, status }
  }

  return (
    <EntryDialog
      open={open}
      onOpenChange={onOpenChange}
      onSaved={onSaved}
      collection="tables"
      editingId={editing?.id ?? null}
      title={editing ? 'Edit Table' : 'Add New Table'}
      description="Table details"
      noun="Table"
      savedText={editing ? 'Table updated' : 'Table added'}
      failure="Failed to save the table"
      ready
      makeBody={makeBody}
    >
      <div className="grid gap-2">
        <Label htmlFor="restaurant-table-number">Table Number</Label>
        <Input id="restaurant-table-number" type="number" min={1} step={1} required value={number} onChange={(e) => setNumber(e.target.value)} />
      </div>
      <div className="grid gap-2">
        <Label htmlFor="restaurant-table-seats">Number of Seats</Label>
        <Input id="restaurant-table-seats" type="number" min={1} step={1} required value={seats} onChange={(e) => setSeats(e.target.value)} />
      </div>
      <div className="grid gap-2">
        <Label htmlFor="restaurant-table-status">Status</Label>
        <select id="restaurant-table-status" className={inputClasses} value={status} onChange={(e) => setStatus(e.target.value)}>
          {statusOptions.map(([value, label]) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </select>
      </div>
    </EntryDialog>
  )
}

export default function TablesPage() {
  const [tables, setTables] = React.useState<RestaurantTable[]>([])
  const [loading, setLoading] = React.useState(true)
  const [dialogOpen, setDialogOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<RestaurantTable | null>(null)

  const load = React.useCallback(async () => {
    const answer = await request<RestaurantTable[]>(restaurantPath('tables'), 'Failed to load tables')
    if (answer.ok) setTables(Array.isArray(answer.data) ? answer.data : [])
    else toast.error(answer.error)
    setLoading(false)
  }, [])
  React.useEffect(() => void load(), [load])

  const removal = useEntryRemoval<RestaurantTable>({
    collection: 'tables',
    title: 'Delete Table',
    label: (table) => `Table ${table?.tableNumber ?? ''}`,
    failure: 'Failed to delete the table',
    onRemoved: (table) => {
      setTables((list) => list.filter((t) => t.id !== table.id))
      toast.success('Table deleted')
    },
  })

  const count = (status: string) => tables.filter((t) => t.status.toLowerCase() === status).length

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Table Management"
        line="Manage your restaurant tables and seating"
        action={
          <Button
            onClick={() => {
              setEditing(null)
              setDialogOpen(true)
            }}
          >
            <PlusIcon />
            Add New Table
          </Button>
        }
      />
      <div className="grid gap-4 sm:grid-cols-3">
        <Figure label="Available Tables" value={String(count('available'))} caption="ready for guests" />
        <Figure label="Occupied Tables" value={String(count('occupied'))} caption="in use" />
        <Figure label="Reserved Tables" value={String(count('reserved'))} caption="booked" />
      </div>
      {loading ? (
        <p className="text-sm text-muted-foreground">Loading tables...</p>
      ) : tables.length === 0 ? (
        <p className="text-sm text-muted-foreground">No tables found</p>
      ) : (
        <div className="grid grid-cols-2 gap-4 sm:grid-cols-3 lg:grid-cols-5">
          {tables.map((t) => (
            <div key={t.id} className={cn('rounded-lg border p-4 text-center', tableStatusClasses(t.status))} data-testid="table-tile">
              <p className="text-sm">Table</p>
              <p className="text-3xl font-bold">{t.tableNumber}</p>
              <p className="text-sm">{`${t.capacity} Seats`}</p>
              <p className="mt-1 text-xs font-medium capitalize">{t.status}</p>
              <div className="mt-3 flex justify-center gap-2">
                <Button
                  size="sm"
                  variant="outline"
                  onClick={() => {
                    setEditing(t)
                    setDialogOpen(true)
                  }}
                >
                  Edit
                </Button>
                <Button size="sm" variant="outline" className="text-red-600" onClick={() => removal.ask(t)}>
                  Delete
                </Button>
              </div>
            </div>
          ))}
        </div>
      )}
      <TableDialog open={dialogOpen} editing={editing} onOpenChange={setDialogOpen} onSaved={() => void load()} />
      {removal.dialog}
    </div>
  )
}
