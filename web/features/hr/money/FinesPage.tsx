// "/admin/fines": fines deducted from the next payroll run, or recorded after being collected by hand.
import * as React from 'react'
import { PlusIcon, TriangleAlertIcon } from 'lucide-react'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { EditDeleteButtons } from '@ui/row-actions'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { Textarea } from '@ui/textarea'
import { todayDateString } from '@ui/workday'
import { fetchPayrollStaff, selectPayrollStaff } from '../payroll/payrollSlice'
import { createFine, deleteFine, fetchFines, selectFines, updateFine, type DeductionMethod, type Fine } from './finesSlice'
import { calendarDate, EmployeeSelect, LoadingBars, numberOrUndefined } from './moneyShared'

const emptyForm = () => ({ employeeId: '', amount: '', fineDate: todayDateString(), reason: '', deductionMethod: 'salary' as DeductionMethod })

const nameOf = (f: Fine) => f.employee?.name || '—'

const statusClass = (status: string) =>
  status === 'Applied' ? 'bg-emerald-100 text-emerald-800' : status === 'Pending' ? 'bg-amber-100 text-amber-800' : 'bg-gray-100 text-gray-700'

export default function FinesPage() {
  const dispatch = useAppDispatch()
  const { fmt } = useCurrency()
  const { items, loading, actionLoading } = useAppSelector(selectFines)
  const staff = useAppSelector(selectPayrollStaff)
  const [adding, setAdding] = React.useState(false)
  const [form, setForm] = React.useState(emptyForm)
  const [editing, setEditing] = React.useState<Fine | null>(null)
  const [edit, setEdit] = React.useState({ amount: '', reason: '' })
  const [removing, setRemoving] = React.useState<Fine | null>(null)

  const reload = React.useCallback(() => void dispatch(fetchFines(undefined)), [dispatch])
  React.useEffect(() => {
    reload()
    void dispatch(fetchPayrollStaff())
  }, [dispatch, reload])

  const canAdd = !actionLoading && !!form.employeeId && !!form.amount && !!form.reason.trim()

  const add = async (event: React.FormEvent) => {
    event.preventDefault()
    if (!canAdd) return
    const result = await dispatch(
      createFine({
        employeeId: form.employeeId,
        amount: Number.parseFloat(form.amount),
        fineDate: form.fineDate,
        reason: form.reason.trim(),
        deductionMethod: form.deductionMethod,
      }),
    )
    if (createFine.fulfilled.match(result)) {
      toast.success('Fine added')
      setAdding(false)
      setForm(emptyForm())
      reload()
    } else toast.error(result.payload || 'Failed to add fine')
  }

  const save = async (event: React.FormEvent) => {
    event.preventDefault()
    if (!editing || actionLoading) return
    const result = await dispatch(updateFine({ id: editing.id, amount: numberOrUndefined(edit.amount), reason: edit.reason || undefined }))
    if (updateFine.fulfilled.match(result)) {
      toast.success('Fine updated')
      setEditing(null)
      reload()
    } else toast.error(result.payload || 'Failed to update fine')
  }

  const confirmDelete = async () => {
    if (!removing) return
    const result = await dispatch(deleteFine(removing.id))
    if (deleteFine.fulfilled.match(result)) {
      toast.success('Fine deleted')
      setRemoving(null)
      reload()
    } else toast.error(result.payload || 'Failed to delete fine')
  }

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Fines</h1>
          <p className="text-sm text-muted-foreground">
            Issue fines to employees — deducted automatically from their next payroll run, or recorded only if already collected by hand
          </p>
        </div>
        <Button onClick={() => setAdding(true)}>
          <PlusIcon />
          Apply Fine
        </Button>
      </div>

      {loading ? (
        <LoadingBars />
      ) : items.length === 0 ? (
        <div className="flex flex-col items-center gap-2 rounded-lg border border-dashed border-border p-10 text-muted-foreground">
          <TriangleAlertIcon className="size-10" />
          <p>No fines recorded yet.</p>
        </div>
      ) : (
        <ul className="space-y-3">
          {items.map((f) => (
            <li key={f.id} className="flex flex-wrap items-center gap-4 rounded-lg border border-border bg-card p-4" aria-label={`Fine for ${nameOf(f)}`}>
              <TriangleAlertIcon className="size-8 text-red-600" aria-hidden />
              <div className="min-w-0 flex-1">
                <p className="font-medium text-foreground">{nameOf(f)}</p>
                <p className="text-sm text-muted-foreground">
                  {calendarDate(f.fineDate)}
                  {' · '}
                  {f.deductionMethod === 'salary' ? 'Deducted from salary' : 'Collected by hand'}
                </p>
                <p className="text-sm text-foreground">{f.reason}</p>
              </div>
              <p className="font-semibold text-foreground">{fmt(f.amount)}</p>
              <span className={`rounded-full px-2 py-0.5 text-xs font-medium ${statusClass(f.status)}`}>{f.status}</span>
              <EditDeleteButtons
                name={nameOf(f)}
                onEdit={() => {
                  setEditing(f)
                  setEdit({ amount: String(f.amount), reason: f.reason })
                }}
                onDelete={() => setRemoving(f)}
              />
            </li>
          ))}
        </ul>
      )}

      <Dialog open={adding} onOpenChange={setAdding}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Apply Fine</DialogTitle>
          </DialogHeader>
          <form className="grid gap-4" onSubmit={(e) => void add(e)}>
            <div className="grid gap-2">
              <Label htmlFor="fine-employee">Employee *</Label>
              <EmployeeSelect id="fine-employee" staff={staff} value={form.employeeId} onChange={(v) => setForm({ ...form, employeeId: v })} />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="fine-amount">Amount *</Label>
              <Input id="fine-amount" type="number" min="0.01" step="0.01" value={form.amount} onChange={(e) => setForm({ ...form, amount: e.target.value })} />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="fine-date">Fine Date *</Label>
              <Input id="fine-date" type="date" value={form.fineDate} onChange={(e) => setForm({ ...form, fineDate: e.target.value })} />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="fine-reason">Reason *</Label>
              <Textarea
                id="fine-reason"
                rows={2}
                placeholder="Why is this fine being issued?"
                value={form.reason}
                onChange={(e) => setForm({ ...form, reason: e.target.value })}
              />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="fine-method">Deduct This Fine *</Label>
              <Select value={form.deductionMethod} onValueChange={(v) => setForm({ ...form, deductionMethod: v as DeductionMethod })}>
                <SelectTrigger id="fine-method" aria-label="Deduct This Fine *">
                  <SelectValue />
                </SelectTrigger>
                <SelectContent>
                  <SelectItem value="salary">From Salary (deducted from next payroll run)</SelectItem>
                  <SelectItem value="manual">By Hand (already collected — record only)</SelectItem>
                </SelectContent>
              </Select>
            </div>
            <DialogFooter>
              <Button type="submit" disabled={!canAdd}>
                {actionLoading ? 'Applying...' : 'Apply Fine'}
              </Button>
            </DialogFooter>
          </form>
        </DialogContent>
      </Dialog>

      <Dialog open={!!editing} onOpenChange={(open) => !open && setEditing(null)}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Edit Fine — {editing ? nameOf(editing) : ''}</DialogTitle>
          </DialogHeader>
          <form className="grid gap-4" onSubmit={(e) => void save(e)}>
            <div className="grid gap-2">
              <Label htmlFor="edit-fine-amount">Amount</Label>
              <Input id="edit-fine-amount" type="number" min="0.01" step="0.01" value={edit.amount} onChange={(e) => setEdit({ ...edit, amount: e.target.value })} />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="edit-fine-reason">Reason</Label>
              <Textarea id="edit-fine-reason" rows={2} value={edit.reason} onChange={(e) => setEdit({ ...edit, reason: e.target.value })} />
            </div>
            <DialogFooter>
              <Button type="submit" disabled={actionLoading}>
                {actionLoading ? 'Saving...' : 'Save'}
              </Button>
            </DialogFooter>
          </form>
        </DialogContent>
      </Dialog>

      <DeleteDialog
        open={!!removing}
        onOpenChange={(open) => !open && setRemoving(null)}
        onConfirm={() => void confirmDelete()}
        loading={actionLoading}
        title="Delete Fine"
        description={
          <>
            Delete this fine for <strong>{removing ? nameOf(removing) : ''}</strong>? This cannot be undone.
          </>
        }
      />
    </div>
  )
}
