// "/admin/salary-advances": money given to employees ahead of pay, repaid from later payslips at once or
// in instalments.
import * as React from 'react'
import { HandCoinsIcon, PlusIcon } from 'lucide-react'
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
import { calendarDate, EmployeeSelect, LoadingBars, numberOrUndefined } from './moneyShared'
import {
  createSalaryAdvance,
  deleteSalaryAdvance,
  fetchSalaryAdvances,
  selectSalaryAdvances,
  updateSalaryAdvance,
  type AdvanceBody,
  type RepaymentMode,
  type SalaryAdvance,
} from './salaryAdvancesSlice'

interface AdvanceForm {
  employeeId: string
  amount: string
  advanceDate: string
  repaymentMode: RepaymentMode
  installmentAmount: string
  notes: string
}

const emptyForm = (): AdvanceForm => ({
  employeeId: '',
  amount: '',
  advanceDate: todayDateString(),
  repaymentMode: 'one_time',
  installmentAmount: '',
  notes: '',
})

/** The create body: the instalment only for instalments, notes only when set. */
export function advanceBody(form: AdvanceForm): AdvanceBody {
  const body: AdvanceBody = {
    employeeId: form.employeeId,
    amount: Number.parseFloat(form.amount),
    advanceDate: form.advanceDate,
    repaymentMode: form.repaymentMode,
  }
  if (form.repaymentMode === 'installments') body.installmentAmount = Number.parseFloat(form.installmentAmount)
  if (form.notes.trim()) body.notes = form.notes
  return body
}

const nameOf = (a: SalaryAdvance) => a.employee?.name || '—'

export default function SalaryAdvancesPage() {
  const dispatch = useAppDispatch()
  const { fmt } = useCurrency()
  const { items, loading, actionLoading } = useAppSelector(selectSalaryAdvances)
  const staff = useAppSelector(selectPayrollStaff)
  const [adding, setAdding] = React.useState(false)
  const [form, setForm] = React.useState<AdvanceForm>(emptyForm)
  const [editing, setEditing] = React.useState<SalaryAdvance | null>(null)
  const [edit, setEdit] = React.useState({ installmentAmount: '', status: 'Active', notes: '' })
  const [removing, setRemoving] = React.useState<SalaryAdvance | null>(null)

  const reload = React.useCallback(() => void dispatch(fetchSalaryAdvances(undefined)), [dispatch])
  React.useEffect(() => {
    reload()
    void dispatch(fetchPayrollStaff())
  }, [dispatch, reload])

  const canAdd =
    !actionLoading && !!form.employeeId && !!form.amount && (form.repaymentMode !== 'installments' || !!form.installmentAmount)

  const add = async (event: React.FormEvent) => {
    event.preventDefault()
    if (!canAdd) return
    const result = await dispatch(createSalaryAdvance(advanceBody(form)))
    if (createSalaryAdvance.fulfilled.match(result)) {
      toast.success('Salary advance added')
      setAdding(false)
      setForm(emptyForm())
      reload()
    } else toast.error(result.payload || 'Failed to add salary advance')
  }

  const openEdit = (a: SalaryAdvance) => {
    setEditing(a)
    setEdit({ installmentAmount: a.installmentAmount != null ? String(a.installmentAmount) : '', status: a.status, notes: a.notes ?? '' })
  }

  const save = async (event: React.FormEvent) => {
    event.preventDefault()
    if (!editing || actionLoading) return
    const result = await dispatch(
      updateSalaryAdvance({
        id: editing.id,
        installmentAmount: editing.repaymentMode === 'installments' ? numberOrUndefined(edit.installmentAmount) : undefined,
        status: edit.status,
        notes: edit.notes || undefined,
      }),
    )
    if (updateSalaryAdvance.fulfilled.match(result)) {
      toast.success('Salary advance updated')
      setEditing(null)
      reload()
    } else toast.error(result.payload || 'Failed to update salary advance')
  }

  const confirmDelete = async () => {
    if (!removing) return
    const result = await dispatch(deleteSalaryAdvance(removing.id))
    if (deleteSalaryAdvance.fulfilled.match(result)) {
      toast.success('Salary advance deleted')
      setRemoving(null)
      reload()
    } else toast.error(result.payload || 'Failed to delete salary advance')
  }

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Salary Advances</h1>
          <p className="text-sm text-muted-foreground">
            Track advances given to employees — deducted automatically from payroll (one-time or installments)
          </p>
        </div>
        <Button onClick={() => setAdding(true)}>
          <PlusIcon />
          Add Advance
        </Button>
      </div>

      {loading ? (
        <LoadingBars />
      ) : items.length === 0 ? (
        <div className="flex flex-col items-center gap-2 rounded-lg border border-dashed border-border p-10 text-muted-foreground">
          <HandCoinsIcon className="size-10" />
          <p>No salary advances recorded yet.</p>
        </div>
      ) : (
        <ul className="space-y-3">
          {items.map((a) => (
            <li key={a.id} className="flex flex-wrap items-center gap-4 rounded-lg border border-border bg-card p-4" aria-label={`Advance for ${nameOf(a)}`}>
              <HandCoinsIcon className="size-8 text-amber-600" aria-hidden />
              <div className="min-w-0 flex-1">
                <p className="font-medium text-foreground">{nameOf(a)}</p>
                <p className="text-sm text-muted-foreground">
                  {'Given '}
                  {calendarDate(a.advanceDate)}
                  {' · '}
                  {a.repaymentMode === 'installments' ? `Installments of ${fmt(a.installmentAmount ?? 0)}` : 'One-time deduction'}
                </p>
                {a.notes && <p className="text-sm text-muted-foreground">{a.notes}</p>}
              </div>
              <div className="text-right">
                <p className="font-semibold text-foreground">{fmt(a.amount)} total</p>
                <p className="text-sm text-amber-600">{fmt(a.pendingBalance)} pending</p>
              </div>
              <span
                className={`rounded-full px-2 py-0.5 text-xs font-medium ${
                  a.status === 'Cleared' ? 'bg-emerald-100 text-emerald-800' : 'bg-amber-100 text-amber-800'
                }`}
              >
                {a.status}
              </span>
              <EditDeleteButtons name={nameOf(a)} onEdit={() => openEdit(a)} onDelete={() => setRemoving(a)} />
            </li>
          ))}
        </ul>
      )}

      <Dialog open={adding} onOpenChange={setAdding}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Add Salary Advance</DialogTitle>
          </DialogHeader>
          <form className="grid gap-4" onSubmit={(e) => void add(e)}>
            <div className="grid gap-2">
              <Label htmlFor="advance-employee">Employee *</Label>
              <EmployeeSelect id="advance-employee" staff={staff} value={form.employeeId} onChange={(v) => setForm({ ...form, employeeId: v })} />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="advance-amount">Amount *</Label>
              <Input id="advance-amount" type="number" min="0.01" step="0.01" value={form.amount} onChange={(e) => setForm({ ...form, amount: e.target.value })} />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="advance-date">Advance Date *</Label>
              <Input id="advance-date" type="date" value={form.advanceDate} onChange={(e) => setForm({ ...form, advanceDate: e.target.value })} />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="advance-mode">Repayment Mode *</Label>
              <Select value={form.repaymentMode} onValueChange={(v) => setForm({ ...form, repaymentMode: v as RepaymentMode })}>
                <SelectTrigger id="advance-mode" aria-label="Repayment Mode *">
                  <SelectValue />
                </SelectTrigger>
                <SelectContent>
                  <SelectItem value="one_time">One-time (full amount from next payroll)</SelectItem>
                  <SelectItem value="installments">Installments (fixed amount each payroll)</SelectItem>
                </SelectContent>
              </Select>
            </div>
            {form.repaymentMode === 'installments' && (
              <div className="grid gap-2">
                <Label htmlFor="advance-installment">Installment Amount (per payroll run) *</Label>
                <Input
                  id="advance-installment"
                  type="number"
                  min="0.01"
                  step="0.01"
                  value={form.installmentAmount}
                  onChange={(e) => setForm({ ...form, installmentAmount: e.target.value })}
                />
              </div>
            )}
            <div className="grid gap-2">
              <Label htmlFor="advance-notes">Notes</Label>
              <Textarea id="advance-notes" rows={2} value={form.notes} onChange={(e) => setForm({ ...form, notes: e.target.value })} />
            </div>
            <DialogFooter>
              <Button type="submit" disabled={!canAdd}>
                {actionLoading ? 'Adding...' : 'Add Advance'}
              </Button>
            </DialogFooter>
          </form>
        </DialogContent>
      </Dialog>

      <Dialog open={!!editing} onOpenChange={(open) => !open && setEditing(null)}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Edit Advance — {editing ? nameOf(editing) : ''}</DialogTitle>
          </DialogHeader>
          <form className="grid gap-4" onSubmit={(e) => void save(e)}>
            {editing?.repaymentMode === 'installments' && (
              <div className="grid gap-2">
                <Label htmlFor="edit-installment">Installment Amount</Label>
                <Input
                  id="edit-installment"
                  type="number"
                  min="0.01"
                  step="0.01"
                  value={edit.installmentAmount}
                  onChange={(e) => setEdit({ ...edit, installmentAmount: e.target.value })}
                />
              </div>
            )}
            <div className="grid gap-2">
              <Label htmlFor="edit-status">Status</Label>
              <Select value={edit.status} onValueChange={(v) => setEdit({ ...edit, status: v })}>
                <SelectTrigger id="edit-status" aria-label="Status">
                  <SelectValue />
                </SelectTrigger>
                <SelectContent>
                  <SelectItem value="Active">Active</SelectItem>
                  <SelectItem value="Cleared">Cleared</SelectItem>
                </SelectContent>
              </Select>
            </div>
            <div className="grid gap-2">
              <Label htmlFor="edit-notes">Notes</Label>
              <Textarea id="edit-notes" rows={2} value={edit.notes} onChange={(e) => setEdit({ ...edit, notes: e.target.value })} />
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
        title="Delete Salary Advance"
        description={
          <>
            Delete this advance for <strong>{removing ? nameOf(removing) : ''}</strong>? This cannot be undone.
          </>
        }
      />
    </div>
  )
}
