// "/admin/leave" and "/staff/leave": the owner reviews and adds leave for staff; everyone else applies for
// their own leave against the quotas and follows their requests.
import * as React from 'react'
import { ArrowLeftIcon, CheckCircle2Icon, ClockIcon, PlusIcon, XCircleIcon } from 'lucide-react'
import { useNavigate } from 'react-router'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Field } from '@ui/field'
import { FormDialog } from '@ui/form-dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PasswordInput } from '@ui/password-input'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { TablePagination } from '@ui/table-pagination'
import { Textarea } from '@ui/textarea'
import { parseDateOnly } from '@ui/workday'
import { ApprovalFilterButtons, type ApprovalFilter } from '../shared/ApprovalFilter'
import { createStaff } from '../staffSlice'
import { emptyEmployeeForm } from '../staffRules'
import { createLeaveQuota } from './leaveQuotasSlice'
import {
  addLeaveForStaff,
  applyLeave,
  approveLeave,
  fetchLeave,
  fetchLeaveStaff,
  fetchMyUsage,
  fetchQuotas,
  PAGE_SIZE,
  rejectLeave,
  selectLeave,
  type ApprovalStatus,
  type LeaveRequest,
} from './leaveSlice'
import {
  durationChoices,
  emptyLeaveForm,
  leaveDurationLabel,
  leaveFormError,
  requestBody,
  requestedDays,
  withDuration,
  type DurationType,
  type LeaveForm,
} from './leaveRules'
import { toastRefusal } from '@ui/refusal-toast'

const statusLook: Record<ApprovalStatus, { className: string; Icon: typeof ClockIcon }> = {
  Pending: { className: 'bg-amber-100 text-amber-800', Icon: ClockIcon },
  Approved: { className: 'bg-green-100 text-green-800', Icon: CheckCircle2Icon },
  Rejected: { className: 'bg-red-100 text-red-800', Icon: XCircleIcon },
}

const dateText = (d: string) => parseDateOnly(d).toLocaleDateString()
const datesText = (r: Pick<LeaveRequest, 'startDate' | 'endDate'>) => `${dateText(r.startDate)} → ${dateText(r.endDate)}`
const typeText = (r: LeaveRequest) => r.quota?.title ?? r.leaveType

function StatusBadge({ status }: { status: ApprovalStatus }) {
  const look = statusLook[status] ?? statusLook.Pending
  return (
    <span className={`inline-flex items-center gap-1 rounded-full px-2 py-0.5 text-xs font-medium ${look.className}`}>
      <look.Icon className="size-3.5" aria-hidden />
      {status}
    </span>
  )
}

function Tile({ label, value }: { label: string; value: number }) {
  return (
    <div className="rounded-lg border bg-card p-4">
      <p className="text-sm text-muted-foreground">{label}</p>
      <p className="mt-1 text-2xl font-semibold">{value}</p>
    </div>
  )
}

/** Duration, dates and hours, shared by both request dialogs. */
function DurationFields({ form, onChange, prefix }: { form: LeaveForm; onChange: (f: LeaveForm) => void; prefix: string }) {
  const fullDay = form.durationType === 'full_day'
  return (
    <>
      <Field id={`${prefix}-duration`} label="Duration *">
        <Select value={form.durationType} onValueChange={(v) => onChange(withDuration(form, v as DurationType))}>
          <SelectTrigger id={`${prefix}-duration`} aria-label="Duration *">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            {durationChoices.map((c) => (
              <SelectItem key={c.value} value={c.value}>
                {c.label}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
      </Field>
      <div className="grid grid-cols-2 gap-3">
        <Field id={`${prefix}-start`} label={fullDay ? 'Start Date *' : 'Date *'}>
          <Input id={`${prefix}-start`} type="date" value={form.startDate} onChange={(e) => onChange({ ...form, startDate: e.target.value })} />
        </Field>
        {fullDay && (
          <Field id={`${prefix}-end`} label="End Date *">
            <Input
              id={`${prefix}-end`}
              type="date"
              min={form.startDate || undefined}
              value={form.endDate}
              onChange={(e) => onChange({ ...form, endDate: e.target.value })}
            />
          </Field>
        )}
        {form.durationType === 'custom_hours' && (
          <Field id={`${prefix}-hours`} label="Hours *">
            <Input
              id={`${prefix}-hours`}
              type="number"
              min={0.5}
              step={0.5}
              placeholder="e.g. 3"
              value={form.hours}
              onChange={(e) => onChange({ ...form, hours: e.target.value })}
            />
          </Field>
        )}
      </div>
    </>
  )
}

/** What the request amounts to, or null while it is not yet clear. */
function requestSummary(
  form: LeaveForm,
  tail: { days: string; half: string; hours: string },
  weeklyOffDays: readonly string[] | null,
): string | null {
  if (form.durationType === 'full_day') {
    if (form.startDate && form.endDate && form.endDate >= form.startDate)
      return `${requestedDays(form.startDate, form.endDate, weeklyOffDays)}${tail.days}`
    return null
  }
  if (form.durationType === 'half_day') return form.startDate ? tail.half : null
  return Number(form.hours) > 0 ? `${Number(form.hours)}${tail.hours}` : null
}

export default function LeavePage() {
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const user = useAppSelector((state) => state.auth.user)
  const leave = useAppSelector(selectLeave)
  const isOwner = user?.role === 'admin'
  const [filter, setFilter] = React.useState<ApprovalFilter>('all')
  const [page, setPage] = React.useState(1)

  React.useEffect(() => {
    void dispatch(fetchQuotas())
    if (!isOwner) void dispatch(fetchMyUsage())
  }, [dispatch, isOwner])

  React.useEffect(() => {
    void dispatch(fetchLeave({ status: filter, page, limit: PAGE_SIZE }))
  }, [dispatch, filter, page])

  // Back to page 1 (the effect reloads when the page changes; on page 1 it must be asked for).
  const reloadFirstPage = () => {
    if (page === 1) void dispatch(fetchLeave({ status: filter, page: 1, limit: PAGE_SIZE }))
    else setPage(1)
  }

  // Apply (personal view)
  const [applyOpen, setApplyOpen] = React.useState(false)
  const [applyForm, setApplyForm] = React.useState<LeaveForm>(emptyLeaveForm)
  const [applyError, setApplyError] = React.useState<string | null>(null)
  const chosenUsage = leave.myUsage.find((q) => q.id === applyForm.quotaId)

  const submitApply = async () => {
    const unavailable = leave.myUsage[0]?.unavailableReason
    if (unavailable) return setApplyError(unavailable)
    const problem = !chosenUsage ? 'Please select a leave type.' : leaveFormError(applyForm, 'Enter how many hours you need.')
    if (problem) return setApplyError(problem)
    if (chosenUsage!.isFull)
      return setApplyError(`Your "${chosenUsage!.title}" quota is full (${chosenUsage!.totalDays}/${chosenUsage!.totalDays} days used).`)
    setApplyError(null)
    const result = await dispatch(applyLeave(requestBody(applyForm, chosenUsage!.title || chosenUsage!.id)))
    if (applyLeave.fulfilled.match(result)) {
      toast.success('Leave request submitted')
      setApplyOpen(false)
      setApplyForm(emptyLeaveForm)
      reloadFirstPage()
      void dispatch(fetchMyUsage())
    } else toast.error(result.payload || 'Failed to submit request')
  }

  // Add for staff (management view)
  const [addOpen, setAddOpen] = React.useState(false)
  const [addForm, setAddForm] = React.useState<LeaveForm>(emptyLeaveForm)
  const [staffId, setStaffId] = React.useState('')
  const [addError, setAddError] = React.useState<string | null>(null)

  const openAdd = () => {
    setAddOpen(true)
    void dispatch(fetchLeaveStaff())
  }

  const submitAdd = async () => {
    const problem = !staffId ? 'Please select a staff member.' : leaveFormError(addForm, 'Enter how many hours.')
    if (problem) return setAddError(problem)
    setAddError(null)
    const quota = leave.quotas.find((q) => q.id === addForm.quotaId)
    const body = { staffId, ...requestBody(addForm, quota?.title || addForm.quotaId || '') }
    const result = await dispatch(addLeaveForStaff(body))
    if (addLeaveForStaff.fulfilled.match(result)) {
      toast.success('Leave added for staff member')
      setAddOpen(false)
      setAddForm(emptyLeaveForm)
      setStaffId('')
      reloadFirstPage()
    } else toast.error(result.payload || 'Failed to add leave')
  }

  // Quick leave type
  const [typeOpen, setTypeOpen] = React.useState(false)
  const [newType, setNewType] = React.useState({ title: '', totalDays: '' })
  const [typeBusy, setTypeBusy] = React.useState(false)
  const saveType = async () => {
    const title = newType.title.trim()
    setTypeBusy(true)
    const result = await dispatch(createLeaveQuota({ title, totalDays: Number(newType.totalDays) }))
    setTypeBusy(false)
    if (!createLeaveQuota.fulfilled.match(result)) return void toastRefusal('Failed to add leave type', result.payload)
    toast.success('Leave type added')
    setTypeOpen(false)
    setNewType({ title: '', totalDays: '' })
    const reloaded = await dispatch(fetchQuotas())
    const made = fetchQuotas.fulfilled.match(reloaded) ? reloaded.payload.quotas.find((q) => q.title === title) : undefined
    if (made) setAddForm((f) => ({ ...f, quotaId: made.id }))
  }

  // Quick employee
  const [employeeOpen, setEmployeeOpen] = React.useState(false)
  const [newEmployee, setNewEmployee] = React.useState({ fullName: '', email: '', password: '' })
  const [employeeBusy, setEmployeeBusy] = React.useState(false)
  const saveEmployee = async () => {
    setEmployeeBusy(true)
    const form = {
      ...emptyEmployeeForm,
      fullName: newEmployee.fullName.trim(),
      email: newEmployee.email.trim(),
      password: newEmployee.password,
      role: 'staff' as const,
      permissionCodes: [],
    }
    const result = await dispatch(createStaff({ form, isMedical: false }))
    setEmployeeBusy(false)
    if (!createStaff.fulfilled.match(result)) return void toastRefusal('Failed to add employee', result.payload)
    toast.success('Employee added')
    setEmployeeOpen(false)
    setNewEmployee({ fullName: '', email: '', password: '' })
    await dispatch(fetchLeaveStaff())
    setStaffId(result.payload.id)
  }

  // Review
  const [reviewing, setReviewing] = React.useState<LeaveRequest | null>(null)
  const [notes, setNotes] = React.useState('')
  const review = async (approve: boolean) => {
    if (!reviewing) return
    const action = approve ? approveLeave : rejectLeave
    const result = await dispatch(action({ id: reviewing.id, adminNotes: notes }))
    if (action.fulfilled.match(result)) {
      toast.success(approve ? 'Leave approved' : 'Leave rejected')
      setReviewing(null)
      setNotes('')
      reloadFirstPage()
      void dispatch(fetchQuotas())
    } else toast.error(result.payload || `Failed to ${approve ? 'approve' : 'reject'} leave`)
  }

  const columns: DataTableColumn<LeaveRequest>[] = [
    ...(isOwner ? [{ header: 'Staff', render: (r: LeaveRequest) => r.user?.name || '—' }] : []),
    { header: 'Type', render: typeText },
    { header: 'Dates', render: datesText },
    { header: 'Duration', className: 'text-center', render: (r) => leaveDurationLabel(r) },
    { header: 'Status', render: (r) => <StatusBadge status={r.status} /> },
    ...(isOwner
      ? [
          {
            header: 'Actions',
            render: (r: LeaveRequest) =>
              r.status === 'Pending' ? (
                <Button variant="outline" size="sm" onClick={() => (setReviewing(r), setNotes(''))}>
                  Review
                </Button>
              ) : (
                <span className="text-sm text-muted-foreground">{r.adminNotes || '—'}</span>
              ),
          },
        ]
      : []),
  ]

  const emptyText = filter === 'all' ? 'No leave requests yet.' : `No ${filter.toLowerCase()} requests.`
  const busy = leave.actionLoading
  // Why leave types cannot be taken (on probation, every one of them), each reason once.
  const unavailableReasons = [...new Set(leave.myUsage.map((q) => q.unavailableReason).filter((r): r is string => !!r))]
  const applySummary = requestSummary(
    applyForm,
    { days: ' day(s) requested', half: 'Half day requested — measured against your own shift length', hours: ' hour(s) requested' },
    leave.weeklyOffDays,
  )
  const addSummary = requestSummary(
    addForm,
    { days: ' day(s) — will be auto-approved', half: 'Half day — will be auto-approved', hours: ' hour(s) — will be auto-approved' },
    leave.weeklyOffDays,
  )

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div className="flex items-start gap-2">
          <Button variant="ghost" size="sm" onClick={() => void navigate(-1)}>
            <ArrowLeftIcon />
            Back
          </Button>
          <div>
            <h1 className="text-2xl font-bold">{isOwner ? 'Leave Management' : 'My Leave'}</h1>
            <p className="text-muted-foreground">{isOwner ? 'Review and manage staff leave requests' : 'Apply for leave and track your requests'}</p>
          </div>
        </div>
        {isOwner ? (
          <Button onClick={openAdd}>
            <PlusIcon />
            Add Leave for Staff
          </Button>
        ) : (
          <Button onClick={() => (setApplyOpen(true), setApplyError(null))}>
            <PlusIcon />
            Apply for Leave
          </Button>
        )}
      </div>

      <div className="grid grid-cols-3 gap-4">
        <Tile label="Pending" value={leave.statusCounts.Pending} />
        <Tile label="Approved" value={leave.statusCounts.Approved} />
        <Tile label="Rejected" value={leave.statusCounts.Rejected} />
      </div>

      <ApprovalFilterButtons value={filter} onChange={(f) => (setFilter(f), setPage(1))} />

      <DataTable columns={columns} data={leave.requests} loading={leave.loading} keyExtractor={(r) => r.id} emptyMessage={emptyText} />
      <TablePagination page={page} totalPages={Math.ceil(leave.total / PAGE_SIZE)} onPageChange={setPage} />

      <Dialog open={applyOpen} onOpenChange={setApplyOpen}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Apply for Leave</DialogTitle>
          </DialogHeader>
          <div className="space-y-3">
            <Field id="apply-type" label="Leave Type *">
              {leave.myUsage.length === 0 ? (
                <p className="text-sm text-muted-foreground">No leave quotas defined. Contact your HR admin.</p>
              ) : (
                <>
                  {/* Above the list, which would cover it when open; the field reads it out too. */}
                  {unavailableReasons.length > 0 && (
                    <p id="apply-type-note" role="note" className="text-xs text-red-600">
                      {unavailableReasons.join(' · ')}
                    </p>
                  )}
                  <Select value={applyForm.quotaId} onValueChange={(v) => setApplyForm({ ...applyForm, quotaId: v })}>
                    <SelectTrigger
                      id="apply-type"
                      aria-label="Leave Type *"
                      aria-describedby={unavailableReasons.length > 0 ? 'apply-type-note' : undefined}
                    >
                      <SelectValue placeholder="Select leave type" />
                    </SelectTrigger>
                    <SelectContent>
                      {leave.myUsage.map((q) => (
                        <SelectItem key={q.id} value={q.id} disabled={q.isFull}>
                          <span className="flex w-full items-center justify-between gap-4">
                            <span>{q.title}</span>
                            {q.unavailableReason ? (
                              <span className="text-xs text-red-600">Unavailable</span>
                            ) : q.isFull ? (
                              <span className="text-xs text-red-600">Full</span>
                            ) : (
                              <span className="text-xs text-green-600">
                                {q.remainingDays} day{q.remainingDays === 1 ? '' : 's'} left
                              </span>
                            )}
                          </span>
                        </SelectItem>
                      ))}
                    </SelectContent>
                  </Select>
                </>
              )}
              {chosenUsage && !chosenUsage.isFull && (
                <p className="text-xs text-muted-foreground">
                  {chosenUsage.usedDays}/{chosenUsage.totalDays} days used · {chosenUsage.remainingDays} remaining
                </p>
              )}
            </Field>
            <DurationFields form={applyForm} onChange={setApplyForm} prefix="apply" />
            {applySummary && <p className="text-sm text-blue-600">{applySummary}</p>}
            <Field id="apply-reason" label="Reason">
              <Textarea
                id="apply-reason"
                rows={3}
                placeholder="Brief reason for leave..."
                value={applyForm.reason}
                onChange={(e) => setApplyForm({ ...applyForm, reason: e.target.value })}
              />
            </Field>
            {applyError && <p className="text-sm text-red-600">{applyError}</p>}
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={() => setApplyOpen(false)}>
              Cancel
            </Button>
            <Button disabled={busy} onClick={submitApply}>
              {busy ? 'Submitting…' : 'Submit Request'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <Dialog open={addOpen} onOpenChange={setAddOpen}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Add Leave for Staff</DialogTitle>
          </DialogHeader>
          <div className="space-y-3">
            <div className="space-y-1">
              <div className="flex items-center justify-between">
                <Label htmlFor="add-staff">Staff Member *</Label>
                <button type="button" className="text-xs text-blue-600 hover:underline" onClick={() => setEmployeeOpen(true)}>
                  Add new
                </button>
              </div>
              <Select value={staffId} onValueChange={setStaffId}>
                <SelectTrigger id="add-staff" aria-label="Staff Member *">
                  <SelectValue placeholder="Select staff member" />
                </SelectTrigger>
                <SelectContent>
                  {leave.staffList.map((s) => (
                    <SelectItem key={s.id} value={s.id}>
                      {s.fullName} — {s.email}
                    </SelectItem>
                  ))}
                </SelectContent>
              </Select>
            </div>
            <div className="space-y-1">
              <div className="flex items-center justify-between">
                <Label htmlFor="add-type">Leave Type</Label>
                <button type="button" className="text-xs text-blue-600 hover:underline" onClick={() => setTypeOpen(true)}>
                  Add new
                </button>
              </div>
              <Select value={addForm.quotaId} onValueChange={(v) => setAddForm({ ...addForm, quotaId: v })}>
                <SelectTrigger id="add-type" aria-label="Leave Type">
                  <SelectValue placeholder="Select leave type" />
                </SelectTrigger>
                <SelectContent>
                  {leave.quotas.map((q) => (
                    <SelectItem key={q.id} value={q.id}>
                      {q.title} ({q.totalDays} days)
                    </SelectItem>
                  ))}
                </SelectContent>
              </Select>
            </div>
            <DurationFields form={addForm} onChange={setAddForm} prefix="add" />
            {addSummary && <p className="text-sm text-green-600">{addSummary}</p>}
            <Field id="add-reason" label="Reason (optional)">
              <Textarea
                id="add-reason"
                rows={2}
                placeholder="Reason for the leave..."
                value={addForm.reason}
                onChange={(e) => setAddForm({ ...addForm, reason: e.target.value })}
              />
            </Field>
            {addError && <p className="text-sm text-red-600">{addError}</p>}
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={() => setAddOpen(false)}>
              Cancel
            </Button>
            <Button disabled={busy} onClick={submitAdd}>
              {busy ? 'Adding…' : 'Add Leave'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <FormDialog
        open={typeOpen}
        onOpenChange={setTypeOpen}
        title="Add New Leave Type"
        width="sm:max-w-sm"
        busy={typeBusy}
        submitLabel="Add Leave Type"
        busyLabel="Adding..."
        ready={!!newType.title.trim() && Number(newType.totalDays) >= 1}
        onSubmit={() => void saveType()}
      >
        <Field id="type-title" label="Title *">
          <Input id="type-title" placeholder="e.g. Sick" value={newType.title} onChange={(e) => setNewType({ ...newType, title: e.target.value })} />
        </Field>
        <Field id="type-days" label="Total Days *">
          <Input
            id="type-days"
            type="number"
            min={1}
            placeholder="e.g. 12"
            value={newType.totalDays}
            onChange={(e) => setNewType({ ...newType, totalDays: e.target.value })}
          />
        </Field>
      </FormDialog>

      <FormDialog
        open={employeeOpen}
        onOpenChange={setEmployeeOpen}
        title="Add New Employee"
        width="sm:max-w-sm"
        busy={employeeBusy}
        submitLabel="Add Employee"
        busyLabel="Adding..."
        ready={!!newEmployee.fullName.trim() && !!newEmployee.email.trim() && newEmployee.password.length >= 8}
        onSubmit={() => void saveEmployee()}
      >
        <Field id="employee-name" label="Full Name *">
          <Input
            id="employee-name"
            placeholder="Jane Doe"
            value={newEmployee.fullName}
            onChange={(e) => setNewEmployee({ ...newEmployee, fullName: e.target.value })}
          />
        </Field>
        <Field id="employee-email" label="Email *">
          <Input
            id="employee-email"
            type="email"
            placeholder="jane@example.com"
            value={newEmployee.email}
            onChange={(e) => setNewEmployee({ ...newEmployee, email: e.target.value })}
          />
        </Field>
        <Field id="employee-password" label="Password *">
          <PasswordInput
            id="employee-password"
            placeholder="Min 8 characters"
            value={newEmployee.password}
            onChange={(e) => setNewEmployee({ ...newEmployee, password: e.target.value })}
          />
        </Field>
        <p className="text-xs text-muted-foreground">Role and permissions can be set later from the Employee page.</p>
      </FormDialog>

      <Dialog open={!!reviewing} onOpenChange={(open) => !open && setReviewing(null)}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Review Leave Request</DialogTitle>
          </DialogHeader>
          {reviewing && (
            <div className="space-y-3">
              <dl className="grid grid-cols-[auto_1fr] gap-x-4 gap-y-1 rounded-md bg-gray-100 p-3 text-sm dark:bg-gray-800">
                <dt className="text-muted-foreground">Employee Name</dt>
                <dd>{reviewing.user?.name || '—'}</dd>
                <dt className="text-muted-foreground">Department</dt>
                <dd>{reviewing.user?.department || '—'}</dd>
                <dt className="text-muted-foreground">Employee ID</dt>
                <dd>{reviewing.user?.employeeId || '—'}</dd>
                <dt className="text-muted-foreground">Type</dt>
                <dd>{typeText(reviewing)}</dd>
                <dt className="text-muted-foreground">Dates</dt>
                <dd>{datesText(reviewing)}</dd>
                <dt className="text-muted-foreground">Duration</dt>
                <dd className="font-semibold">{leaveDurationLabel(reviewing)}</dd>
                {reviewing.reason && (
                  <>
                    <dt className="text-muted-foreground">Reason</dt>
                    <dd>{reviewing.reason}</dd>
                  </>
                )}
              </dl>
              <Field id="review-notes" label="Notes (optional)">
                <Textarea
                  id="review-notes"
                  rows={2}
                  placeholder="Add a note for the staff member..."
                  value={notes}
                  onChange={(e) => setNotes(e.target.value)}
                />
              </Field>
            </div>
          )}
          <DialogFooter>
            <Button variant="outline" onClick={() => setReviewing(null)}>
              Cancel
            </Button>
            <Button variant="outline" className="border-red-300 text-red-600 hover:bg-red-50" disabled={busy} onClick={() => void review(false)}>
              {busy ? '…' : 'Reject'}
            </Button>
            <Button className="bg-green-600 text-white hover:bg-green-700" disabled={busy} onClick={() => void review(true)}>
              {busy ? '…' : 'Approve'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  )
}
