// "/admin/medical/staff-checkin": the front desk's day of staff attendance, with records and leave marked
// by hand. A refused request leaves the dialog open and changes nothing.
import * as React from 'react'
import { format } from 'date-fns'
import { Loader2Icon, PencilIcon, PlusIcon, Trash2Icon } from 'lucide-react'
import { apiFetch } from '@core/api'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { Textarea } from '@ui/textarea'
import { todayDateString } from '@ui/workday'
import { deskTiles, scheduleAdvisory, type AttendanceRecord } from './attendanceRules'

interface StaffOption {
  id: string
  name: string
}
interface Schedule {
  workingDays: string[]
  workStartTime: string
  workEndTime: string
}

async function getData<T>(path: string): Promise<T | null> {
  try {
    const res = await apiFetch(path)
    if (!res.ok) return null
    return ((await res.json()) as { data?: T }).data ?? null
  } catch {
    return null
  }
}

async function send(path: string, method: string, body?: unknown): Promise<boolean> {
  try {
    const res = await apiFetch(path, { method, ...(body === undefined ? {} : { body: JSON.stringify(body) }) })
    return res.ok
  } catch {
    return false
  }
}

const deskTime = (ts: string | null) =>
  ts ? new Date(ts).toLocaleTimeString('en-US', { hour: '2-digit', minute: '2-digit' }) : '—'
/** A stored timestamp as a local date-and-time field's value. */
const fieldValue = (ts: string | null) => (ts ? format(new Date(ts), "yyyy-MM-dd'T'HH:mm") : '')
const iso = (local: string) => new Date(local).toISOString()

function Tile({ label, value }: { label: string; value: React.ReactNode }) {
  return (
    <div className="rounded-lg border bg-card p-4">
      <p className="text-sm text-muted-foreground">{label}</p>
      <p className="mt-1 text-2xl font-semibold">{value}</p>
    </div>
  )
}

function StaffSelect({ id, staff, value, onChange }: { id: string; staff: StaffOption[]; value: string; onChange: (v: string) => void }) {
  return (
    <Select value={value} onValueChange={onChange}>
      <SelectTrigger id={id} aria-label="Staff Member *">
        <SelectValue placeholder="Select staff..." />
      </SelectTrigger>
      <SelectContent>
        {staff.map((s) => (
          <SelectItem key={s.id} value={s.id}>
            {s.name}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  )
}

const emptyRecord = { userId: '', date: '', clockIn: '', clockOut: '', notes: '' }

export default function StaffCheckinPage() {
  const today = todayDateString()
  const [date, setDate] = React.useState(today)
  const [rows, setRows] = React.useState<AttendanceRecord[]>([])
  const [loading, setLoading] = React.useState(true)
  const [staff, setStaff] = React.useState<StaffOption[]>([])

  const load = React.useCallback(async () => {
    setLoading(true)
    const data = await getData<AttendanceRecord[]>(`/admin/attendance/staff?date=${encodeURIComponent(date)}`)
    if (data) setRows(data)
    setLoading(false)
  }, [date])
  React.useEffect(() => {
    void load()
  }, [load])
  React.useEffect(() => {
    void getData<Array<{ id: string; fullName?: string; name?: string }>>('/admin/staff?limit=200').then(
      (data) => data && setStaff(data.map((s) => ({ id: s.id, name: s.fullName || s.name || '' }))),
    )
  }, [])

  // Add record
  const [addOpen, setAddOpen] = React.useState(false)
  const [record, setRecord] = React.useState({ ...emptyRecord, date: today })
  const [schedule, setSchedule] = React.useState<Schedule | null>(null)
  const [saving, setSaving] = React.useState(false)

  const chooseEmployee = (userId: string) => {
    setRecord((r) => ({ ...r, userId }))
    setSchedule(null)
    void getData<Schedule>(`/admin/medical/staff/${encodeURIComponent(userId)}/schedule`).then((s) =>
      setSchedule(s && Array.isArray(s.workingDays) ? s : null),
    )
  }
  const advisory = scheduleAdvisory(schedule, record.date, record.clockIn)

  const saveRecord = async () => {
    setSaving(true)
    const ok = await send('/admin/attendance/manual', 'POST', {
      userId: record.userId,
      date: record.date,
      clockIn: iso(record.clockIn),
      ...(record.notes ? { notes: record.notes } : {}),
      ...(record.clockOut ? { clockOut: iso(record.clockOut) } : {}),
    })
    setSaving(false)
    if (!ok) return
    setAddOpen(false)
    setRecord({ ...emptyRecord, date: today })
    setSchedule(null)
    void load()
  }

  // Mark leave
  const [leaveOpen, setLeaveOpen] = React.useState(false)
  const [leave, setLeave] = React.useState({ userId: '', startDate: today, endDate: today, reason: '' })
  const [leaveBusy, setLeaveBusy] = React.useState(false)
  const saveLeave = async () => {
    setLeaveBusy(true)
    const ok = await send('/admin/medical/leaves', 'POST', leave)
    setLeaveBusy(false)
    if (!ok) return
    setLeaveOpen(false)
    setLeave({ userId: '', startDate: today, endDate: today, reason: '' })
    void load()
  }

  // Edit
  const [editing, setEditing] = React.useState<AttendanceRecord | null>(null)
  const [edit, setEdit] = React.useState({ clockIn: '', clockOut: '', notes: '' })
  const [editBusy, setEditBusy] = React.useState(false)
  const openEdit = (r: AttendanceRecord) => {
    setEditing(r)
    setEdit({ clockIn: fieldValue(r.clockIn), clockOut: fieldValue(r.clockOut), notes: r.notes ?? '' })
  }
  const saveEdit = async () => {
    if (!editing) return
    setEditBusy(true)
    const ok = await send(`/admin/attendance/${encodeURIComponent(editing.id)}`, 'PATCH', {
      ...(edit.clockIn ? { clockIn: iso(edit.clockIn) } : {}),
      ...(edit.clockOut ? { clockOut: iso(edit.clockOut) } : {}),
      notes: edit.notes,
    })
    setEditBusy(false)
    if (!ok) return
    setEditing(null)
    void load()
  }

  // Delete
  const [removing, setRemoving] = React.useState<AttendanceRecord | null>(null)
  const [removeBusy, setRemoveBusy] = React.useState(false)
  const confirmRemove = async () => {
    if (!removing) return
    setRemoveBusy(true)
    const ok = await send(`/admin/attendance/${encodeURIComponent(removing.id)}`, 'DELETE')
    setRemoveBusy(false)
    if (!ok) return
    setRemoving(null)
    void load()
  }

  const tiles = deskTiles(rows)
  const columns: DataTableColumn<AttendanceRecord>[] = [
    { header: 'Staff', render: (r) => r.user?.name || '—' },
    { header: 'Date', render: (r) => r.date.slice(0, 10) },
    { header: 'Clock In', render: (r) => (r.isLeave ? '—' : deskTime(r.clockIn)) },
    { header: 'Clock Out', render: (r) => (r.isLeave ? '—' : deskTime(r.clockOut)) },
    { header: 'Hours', render: (r) => (r.hoursWorked != null ? `${r.hoursWorked}h` : '—') },
    {
      header: 'Status',
      render: (r) => {
        const [text, cls] = r.isLeave
          ? ['On Leave', 'bg-orange-100 text-orange-800']
          : r.clockOut
            ? ['Completed', 'bg-gray-100 text-gray-700']
            : ['Present', 'bg-green-100 text-green-800']
        return <span className={`rounded-full px-2 py-0.5 text-xs font-medium ${cls}`}>{text}</span>
      },
    },
    {
      header: 'Actions',
      render: (r) => (
        <div className="flex gap-1">
          <Button variant="ghost" size="icon" aria-label={`Edit ${r.user?.name ?? 'record'}`} disabled={!!r.isLeave} onClick={() => openEdit(r)}>
            <PencilIcon />
          </Button>
          <Button variant="ghost" size="icon" aria-label={`Delete ${r.user?.name ?? 'record'}`} onClick={() => setRemoving(r)}>
            <Trash2Icon className="text-red-600" />
          </Button>
        </div>
      ),
    },
  ]

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-bold">Staff Check-In / Out</h1>
          <p className="text-muted-foreground">View and manage staff attendance records</p>
        </div>
        <div className="flex gap-2">
          <Button variant="outline" className="border-orange-300 text-orange-600 hover:bg-orange-50" onClick={() => setLeaveOpen(true)}>
            Mark Leave
          </Button>
          <Button onClick={() => (setRecord({ ...emptyRecord, date }), setSchedule(null), setAddOpen(true))}>
            <PlusIcon />
            Add Record
          </Button>
        </div>
      </div>

      <div className="flex items-center gap-2">
        <Label htmlFor="desk-date">Viewing date:</Label>
        <Input id="desk-date" type="date" className="w-44" value={date} onChange={(e) => e.target.value && setDate(e.target.value)} />
      </div>

      <div className="grid grid-cols-3 gap-4">
        <Tile label="Present" value={loading ? '...' : tiles.present} />
        <Tile label="Completed Shifts" value={loading ? '...' : tiles.completed} />
        <Tile label="Avg Hours" value={loading ? '...' : tiles.avgHours} />
      </div>

      <DataTable columns={columns} data={rows} loading={loading} keyExtractor={(r) => r.id} emptyMessage="No attendance records for this date." />

      <Dialog open={addOpen} onOpenChange={setAddOpen}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Add Attendance Record</DialogTitle>
          </DialogHeader>
          <div className="space-y-3">
            <div className="space-y-1">
              <Label htmlFor="desk-staff">Staff Member *</Label>
              <StaffSelect id="desk-staff" staff={staff} value={record.userId} onChange={chooseEmployee} />
            </div>
            <div className="space-y-1">
              <Label htmlFor="desk-record-date">Date *</Label>
              <Input id="desk-record-date" type="date" value={record.date} onChange={(e) => setRecord({ ...record, date: e.target.value })} />
            </div>
            <div className="grid grid-cols-2 gap-3">
              <div className="space-y-1">
                <Label htmlFor="desk-in">Clock In *</Label>
                <Input id="desk-in" type="datetime-local" value={record.clockIn} onChange={(e) => setRecord({ ...record, clockIn: e.target.value })} />
              </div>
              <div className="space-y-1">
                <Label htmlFor="desk-out">Clock Out</Label>
                <Input id="desk-out" type="datetime-local" value={record.clockOut} onChange={(e) => setRecord({ ...record, clockOut: e.target.value })} />
              </div>
            </div>
            {advisory && <p className={`text-sm ${advisory.className}`}>{advisory.text}</p>}
            <div className="space-y-1">
              <Label htmlFor="desk-notes">Notes</Label>
              <Textarea id="desk-notes" rows={2} placeholder="Optional notes" value={record.notes} onChange={(e) => setRecord({ ...record, notes: e.target.value })} />
            </div>
          </div>
          <DialogFooter>
            <Button disabled={saving || !record.userId || !record.date || !record.clockIn} onClick={() => void saveRecord()}>
              {saving ? 'Saving...' : 'Add Record'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <Dialog open={leaveOpen} onOpenChange={setLeaveOpen}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Mark Staff Leave</DialogTitle>
          </DialogHeader>
          <div className="space-y-3">
            <div className="space-y-1">
              <Label htmlFor="leave-staff">Staff Member *</Label>
              <StaffSelect id="leave-staff" staff={staff} value={leave.userId} onChange={(userId) => setLeave({ ...leave, userId })} />
            </div>
            <div className="grid grid-cols-2 gap-3">
              <div className="space-y-1">
                <Label htmlFor="leave-start">Start Date *</Label>
                <Input id="leave-start" type="date" value={leave.startDate} onChange={(e) => setLeave({ ...leave, startDate: e.target.value })} />
              </div>
              <div className="space-y-1">
                <Label htmlFor="leave-end">End Date *</Label>
                <Input id="leave-end" type="date" value={leave.endDate} onChange={(e) => setLeave({ ...leave, endDate: e.target.value })} />
              </div>
            </div>
            <div className="space-y-1">
              <Label htmlFor="leave-reason">Reason / Note</Label>
              <Input
                id="leave-reason"
                placeholder="e.g. Sick Leave, Vacation"
                value={leave.reason}
                onChange={(e) => setLeave({ ...leave, reason: e.target.value })}
              />
            </div>
          </div>
          <DialogFooter>
            <Button
              className="bg-orange-600 text-white hover:bg-orange-700"
              disabled={leaveBusy || !leave.userId || !leave.startDate}
              onClick={() => void saveLeave()}
            >
              {leaveBusy && <Loader2Icon className="animate-spin" />}
              Mark as Leave
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <Dialog open={!!editing} onOpenChange={(open) => !open && setEditing(null)}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Edit Record — {editing?.user?.name}</DialogTitle>
          </DialogHeader>
          <div className="space-y-3">
            <div className="grid grid-cols-2 gap-3">
              <div className="space-y-1">
                <Label htmlFor="desk-edit-in">Clock In</Label>
                <Input id="desk-edit-in" type="datetime-local" value={edit.clockIn} onChange={(e) => setEdit({ ...edit, clockIn: e.target.value })} />
              </div>
              <div className="space-y-1">
                <Label htmlFor="desk-edit-out">Clock Out</Label>
                <Input id="desk-edit-out" type="datetime-local" value={edit.clockOut} onChange={(e) => setEdit({ ...edit, clockOut: e.target.value })} />
              </div>
            </div>
            <div className="space-y-1">
              <Label htmlFor="desk-edit-notes">Notes</Label>
              <Textarea id="desk-edit-notes" rows={2} placeholder="Optional notes" value={edit.notes} onChange={(e) => setEdit({ ...edit, notes: e.target.value })} />
            </div>
          </div>
          <DialogFooter>
            <Button disabled={editBusy} onClick={() => void saveEdit()}>
              {editBusy ? 'Saving...' : 'Save Changes'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <DeleteDialog
        open={!!removing}
        onOpenChange={(open) => !open && setRemoving(null)}
        onConfirm={() => void confirmRemove()}
        loading={removeBusy}
        title="Delete Attendance Record"
        description="Are you sure you want to delete this attendance record? This action cannot be undone."
      />
    </div>
  )
}
