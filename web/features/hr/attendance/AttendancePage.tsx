// "/admin/attendance": the records of a date range with the employees absent on working days, manual
// records, corrections and removal.
import * as React from 'react'
import { format } from 'date-fns'
import { ChevronLeftIcon, ChevronRightIcon, FingerprintIcon, PencilIcon, PlusIcon, Trash2Icon } from 'lucide-react'
import { useNavigate } from 'react-router'
import { toast } from 'sonner'
import { apiFetch } from '@core/api'
import { hasPermissionCode } from '@core/routing/access'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { Textarea } from '@ui/textarea'
import { formatDecimalHours, formatMinutes, lateFlagClass, parseDateOnly, todayDateString, workedHoursClass } from '@ui/workday'
import {
  addManual,
  deleteRecord,
  fetchRange,
  selectAttendanceActionLoading,
  selectAttendanceLoading,
  selectAttendanceRecords,
  updateRecord,
} from './attendanceSlice'
import { editTimestamps, isAbsentRow, localTime, rangeTiles, shiftRange, statusBadge, type AttendanceRecord } from './attendanceRules'

interface StaffOption {
  id: string
  fullName: string
  email: string
}

const overrideChoices = ['Present', 'Absent', 'Half Day', 'Unpaid Leave', 'Paid Leave', 'Sick Leave', 'Short Leave']
const UNSET = '__auto__'

function timeText(timestamp: string | null) {
  return timestamp ? format(new Date(timestamp), 'hh:mm a') : '—'
}

function Tile({ label, value }: { label: string; value: React.ReactNode }) {
  return (
    <div className="rounded-lg border bg-card p-4">
      <p className="text-sm text-muted-foreground">{label}</p>
      <p className="mt-1 text-2xl font-semibold">{value}</p>
    </div>
  )
}

export default function AttendancePage() {
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const user = useAppSelector((state) => state.auth.user)
  const records = useAppSelector(selectAttendanceRecords)
  const loading = useAppSelector(selectAttendanceLoading)
  const busy = useAppSelector(selectAttendanceActionLoading)
  const today = todayDateString()
  const [range, setRange] = React.useState({ from: today, to: today })

  // The owner's empty list admits the device page as the route guard does.
  const canSync = hasPermissionCode(user, 'device_attendance')

  const reload = React.useCallback(() => {
    if (range.from <= range.to) void dispatch(fetchRange(range))
  }, [dispatch, range])
  React.useEffect(reload, [reload])

  const [manualOpen, setManualOpen] = React.useState(false)
  const [staff, setStaff] = React.useState<StaffOption[]>([])
  const [manual, setManual] = React.useState({ userId: '', date: today, clockIn: '', clockOut: '', notes: '' })
  const [editing, setEditing] = React.useState<AttendanceRecord | null>(null)
  const [edit, setEdit] = React.useState({ clockIn: '', clockOut: '', status: UNSET, notes: '' })
  const [removing, setRemoving] = React.useState<AttendanceRecord | null>(null)

  const openManual = (userId = '') => {
    setManual({ userId, date: range.to, clockIn: '', clockOut: '', notes: '' })
    setManualOpen(true)
    void (async () => {
      try {
        const res = await apiFetch('/admin/staff')
        if (res.ok) setStaff(((await res.json()) as { data?: StaffOption[] }).data ?? [])
      } catch {
        // the list stays as it was
      }
    })()
  }

  const saveManual = async () => {
    const result = await dispatch(
      addManual({
        userId: manual.userId,
        date: manual.date,
        clockIn: manual.clockIn,
        clockOut: manual.clockOut || null,
        notes: manual.notes || null,
      }),
    )
    if (addManual.fulfilled.match(result)) {
      toast.success('Attendance record added')
      setManualOpen(false)
      reload()
    } else toast.error(result.payload || 'Failed to add record')
  }

  const openEdit = (r: AttendanceRecord) => {
    setEditing(r)
    setEdit({ clockIn: localTime(r.clockIn), clockOut: localTime(r.clockOut), status: UNSET, notes: r.notes ?? '' })
  }

  const saveEdit = async () => {
    if (!editing) return
    const times = editTimestamps(editing, edit.clockIn, edit.clockOut)
    const body: Record<string, unknown> = { ...times, notes: edit.notes || null }
    if (edit.status !== UNSET) body.status = edit.status
    const result = await dispatch(updateRecord({ id: editing.id, body }))
    if (updateRecord.fulfilled.match(result)) {
      toast.success('Record updated')
      setEditing(null)
      reload()
    } else toast.error(result.payload || 'Failed to update record')
  }

  const confirmDelete = async () => {
    if (!removing) return
    const result = await dispatch(deleteRecord(removing.id))
    setRemoving(null)
    if (deleteRecord.fulfilled.match(result)) {
      toast.success('Record deleted')
      reload()
    } else toast.error(result.payload || 'Failed to delete record')
  }

  const tiles = rangeTiles(records)
  const isToday = range.from === today && range.to === today

  const columns: DataTableColumn<AttendanceRecord>[] = [
    {
      header: 'Staff Member',
      render: (r) => (
        <div>
          <p className="font-medium">{r.user?.name ?? '—'}</p>
          <p className="text-xs text-muted-foreground">{r.user?.email}</p>
        </div>
      ),
    },
    { header: 'Date', render: (r) => format(parseDateOnly(r.date), 'MMM d, yyyy') },
    { header: 'Clock In', render: (r) => <span className={lateFlagClass(r.lateClockIn)}>{timeText(r.clockIn)}</span> },
    { header: 'Clock Out', render: (r) => <span className={lateFlagClass(r.earlyClockOut)}>{timeText(r.clockOut)}</span> },
    {
      header: 'Time',
      render: (r) => <span className={workedHoursClass(r.hoursWorked, r.scheduledHours)}>{formatDecimalHours(r.hoursWorked)}</span>,
    },
    {
      header: 'Break',
      render: (r) => {
        const cls =
          !r.totalBreakMinutes || r.breakMinutesAllowed == null
            ? 'text-gray-800'
            : r.totalBreakMinutes > r.breakMinutesAllowed
              ? 'text-red-600'
              : 'text-green-600'
        return (
          <span className="inline-flex items-center gap-1">
            <span className={cls}>{formatMinutes(r.totalBreakMinutes)}</span>
            {r.isOnBreak && <span className="text-amber-600">(active)</span>}
          </span>
        )
      },
    },
    {
      header: 'Status',
      render: (r) => {
        const badge = statusBadge(r)
        return <span className={`rounded-full px-2 py-0.5 text-xs font-medium ${badge.className}`}>{badge.text}</span>
      },
    },
    { header: 'Notes', render: (r) => <span className="block max-w-48 truncate">{r.notes || '—'}</span> },
    {
      header: 'Actions',
      render: (r) =>
        isAbsentRow(r) ? (
          <Button variant="outline" size="sm" onClick={() => openManual(r.userId)}>
            Add Record
          </Button>
        ) : (
          <div className="flex gap-1">
            <Button variant="ghost" size="icon" aria-label={`Edit ${r.user?.name ?? 'record'} ${r.date}`} onClick={() => openEdit(r)}>
              <PencilIcon />
            </Button>
            <Button variant="ghost" size="icon" aria-label={`Delete ${r.user?.name ?? 'record'} ${r.date}`} onClick={() => setRemoving(r)}>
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
          <h1 className="text-2xl font-bold">Attendance</h1>
          <p className="text-muted-foreground">Track and manage staff attendance records</p>
        </div>
        <div className="flex gap-2">
          {canSync && (
            <Button variant="outline" onClick={() => navigate('/admin/fingerprint-devices')}>
              <FingerprintIcon />
              Sync from Device
            </Button>
          )}
          <Button onClick={() => openManual()}>
            <PlusIcon />
            Add Manual Record
          </Button>
        </div>
      </div>

      <div className="flex flex-wrap items-center gap-2">
        <Button variant="outline" size="icon" aria-label="Previous range" onClick={() => setRange(shiftRange(range.from, range.to, -1))}>
          <ChevronLeftIcon />
        </Button>
        <Input
          type="date"
          aria-label="from"
          className="w-40"
          value={range.from}
          max={range.to}
          onChange={(e) => e.target.value && e.target.value <= range.to && setRange({ ...range, from: e.target.value })}
        />
        <span className="text-sm text-muted-foreground">to</span>
        <Input
          type="date"
          aria-label="to"
          className="w-40"
          value={range.to}
          min={range.from}
          max={today}
          onChange={(e) => e.target.value && e.target.value <= today && e.target.value >= range.from && setRange({ ...range, to: e.target.value })}
        />
        <Button
          variant="outline"
          size="icon"
          aria-label="Next range"
          disabled={range.to >= today}
          onClick={() => setRange(shiftRange(range.from, range.to, 1))}
        >
          <ChevronRightIcon />
        </Button>
        {!isToday && (
          <Button variant="ghost" onClick={() => setRange({ from: today, to: today })}>
            Today
          </Button>
        )}
      </div>

      <div className="grid grid-cols-2 gap-4 md:grid-cols-4">
        <Tile label="Present" value={tiles.present} />
        <Tile label="Completed Shifts" value={tiles.completed} />
        <Tile label="Absent" value={tiles.absent} />
        <Tile label="Avg Hours" value={tiles.avgHours ? formatDecimalHours(tiles.avgHours) : '0 mins'} />
      </div>

      <DataTable
        columns={columns}
        data={records}
        loading={loading}
        keyExtractor={(r) => r.id}
        emptyMessage="No attendance records for the selected date range."
      />

      <Dialog open={manualOpen} onOpenChange={setManualOpen}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Add Manual Attendance</DialogTitle>
          </DialogHeader>
          <div className="space-y-3">
            <div className="space-y-1">
              <Label htmlFor="manual-staff">Staff Member</Label>
              <Select value={manual.userId} onValueChange={(v) => setManual({ ...manual, userId: v })}>
                <SelectTrigger id="manual-staff" aria-label="Staff Member">
                  <SelectValue placeholder="Select staff member" />
                </SelectTrigger>
                <SelectContent>
                  {staff.map((s) => (
                    <SelectItem key={s.id} value={s.id}>
                      {s.fullName} — {s.email}
                    </SelectItem>
                  ))}
                </SelectContent>
              </Select>
            </div>
            <div className="space-y-1">
              <Label htmlFor="manual-date">Date</Label>
              <Input id="manual-date" type="date" max={today} value={manual.date} onChange={(e) => setManual({ ...manual, date: e.target.value })} />
            </div>
            <div className="grid grid-cols-2 gap-3">
              <div className="space-y-1">
                <Label htmlFor="manual-in">Clock In</Label>
                <Input id="manual-in" type="time" value={manual.clockIn} onChange={(e) => setManual({ ...manual, clockIn: e.target.value })} />
              </div>
              <div className="space-y-1">
                <Label htmlFor="manual-out">Clock Out (optional)</Label>
                <Input id="manual-out" type="time" value={manual.clockOut} onChange={(e) => setManual({ ...manual, clockOut: e.target.value })} />
              </div>
            </div>
            <div className="space-y-1">
              <Label htmlFor="manual-notes">Notes (optional)</Label>
              <Textarea id="manual-notes" rows={2} value={manual.notes} onChange={(e) => setManual({ ...manual, notes: e.target.value })} />
            </div>
          </div>
          <DialogFooter>
            <Button disabled={busy || !manual.userId || !manual.clockIn} onClick={saveManual}>
              {busy ? 'Saving...' : 'Save Record'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <Dialog open={!!editing} onOpenChange={(open) => !open && setEditing(null)}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Edit Attendance — {editing?.user?.name}</DialogTitle>
          </DialogHeader>
          <div className="space-y-3">
            <div className="grid grid-cols-2 gap-3">
              <div className="space-y-1">
                <Label htmlFor="edit-in">Clock In</Label>
                <Input id="edit-in" type="time" value={edit.clockIn} onChange={(e) => setEdit({ ...edit, clockIn: e.target.value })} />
              </div>
              <div className="space-y-1">
                <Label htmlFor="edit-out">Clock Out</Label>
                <Input id="edit-out" type="time" value={edit.clockOut} onChange={(e) => setEdit({ ...edit, clockOut: e.target.value })} />
              </div>
            </div>
            <div className="space-y-1">
              <Label htmlFor="edit-status">Status (override)</Label>
              <Select value={edit.status} onValueChange={(v) => setEdit({ ...edit, status: v })}>
                <SelectTrigger id="edit-status" aria-label="Status (override)">
                  <SelectValue placeholder="Auto-computed from clock-in time" />
                </SelectTrigger>
                <SelectContent>
                  <SelectItem value={UNSET}>Auto-computed from clock-in time</SelectItem>
                  {overrideChoices.map((s) => (
                    <SelectItem key={s} value={s}>
                      {s}
                    </SelectItem>
                  ))}
                </SelectContent>
              </Select>
              <p className="text-xs text-muted-foreground">Leave unset to auto-compute from clock-in time vs. the attendance policy.</p>
            </div>
            <div className="space-y-1">
              <Label htmlFor="edit-notes">Notes</Label>
              <Textarea id="edit-notes" rows={2} value={edit.notes} onChange={(e) => setEdit({ ...edit, notes: e.target.value })} />
            </div>
          </div>
          <DialogFooter>
            <Button disabled={busy} onClick={saveEdit}>
              {busy ? 'Saving...' : 'Update'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <DeleteDialog
        open={!!removing}
        onOpenChange={(open) => !open && setRemoving(null)}
        onConfirm={confirmDelete}
        loading={busy}
        title="Delete Attendance Record"
        description="This will permanently remove this attendance record. Are you sure?"
      />
    </div>
  )
}
