// "/admin/salary-advances": money given to employees ahead of pay, repaid from later payslips at once or
// in instalments.
import * as React from 'react'
import { HandCoinsIcon, PlusIcon } from 'lucide-react'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { Field } from '@ui/field'
import { FormDialog } from '@ui/form-dialog'
import { Input } from '@ui/input'
import { PageHeader } from '@ui/page-header'
import { EditDeleteButtons } from '@ui/row-actions'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { Textarea } from '@ui/textarea'
import { toasted } from '@ui/toasted'
import { useRemoval } from '@ui/use-removal'
import { todayDateString } from '@ui/workday'
import { fetchPayrollStaff, selectPayrollStaff } from '../payroll/payrollSlice'
import { calendarDate, EmployeeSelect, numberOrUndefined, RecordList } from './moneyShared'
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

  const reload = React.useCallback(() => void dispatch(fetchSalaryAdvances(undefined)), [dispatch])
  const removal = useRemoval<SalaryAdvance>({
    title: 'Delete Salary Advance',
    describe: (a) => (
      <>
        Delete this advance for <strong>{a ? nameOf(a) : ''}</strong>? This cannot be undone.
      </>
    ),
    busy: actionLoading,
    remove: async (a) => {
      const removed = await toasted(dispatch(deleteSalaryAdvance(a.id)), 'Salary advance deleted', 'Failed to delete salary advance')
      if (removed) reload()
      return removed
    },
    keepOnFailure: true,
  })
  React.useEffect(() => {
    reload()
    void dispatch(fetchPayrollStaff())
  }, [dispatch, reload])

  const canAdd = !!form.employeeId && !!form.amount && (form.repaymentMode !== 'installments' || !!form.installmentAmount)

  const add = async () => {
    if (await toasted(dispatch(createSalaryAdvance(advanceBody(form))), 'Salary advance added', 'Failed to add salary advance')) {
      setAdding(false)
      setForm(emptyForm())
      reload()
    }
  }

  const openEdit = (a: SalaryAdvance) => {
    setEditing(a)
    setEdit({ installmentAmount: a.installmentAmount != null ? String(a.installmentAmount) : '', status: a.status, notes: a.notes ?? '' })
  }

  const save = async () => {
    if (!editing) return
    const body = {
      id: editing.id,
      installmentAmount: editing.repaymentMode === 'installments' ? numberOrUndefined(edit.installmentAmount) : undefined,
      status: edit.status,
      notes: edit.notes || undefined,
    }
    if (await toasted(dispatch(updateSalaryAdvance(body)), 'Salary advance updated', 'Failed to update salary advance')) {
      setEditing(null)
      reload()
    }
  }

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Salary Advances"
        line="Track advances given to employees — deducted automatically from payroll (one-time or installments)"
        action={
          <Button onClick={() => setAdding(true)}>
            <PlusIcon />
            Add Advance
          </Button>
        }
      />

      <RecordList loading={loading} items={items} icon={HandCoinsIcon} iconClass="text-amber-600" empty="No salary advances recorded yet." label={(a) => `Advance for ${nameOf(a)}`}>
        {(a) => (
          <>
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
            <EditDeleteButtons name={nameOf(a)} onEdit={() => openEdit(a)} onDelete={() => removal.ask(a)} />
          </>
        )}
      </RecordList>

      <FormDialog
        open={adding}
        onOpenChange={setAdding}
        title="Add Salary Advance"
        busy={actionLoading}
        submitLabel="Add Advance"
        busyLabel="Adding..."
        ready={canAdd}
        onSubmit={() => void add()}
        form
      >
        <Field id="advance-employee" label="Employee *">
          <EmployeeSelect id="advance-employee" staff={staff} value={form.employeeId} onChange={(v) => setForm({ ...form, employeeId: v })} />
        </Field>
        <Field id="advance-amount" label="Amount *">
          <Input id="advance-amount" type="number" min="0.01" step="0.01" value={form.amount} onChange={(e) => setForm({ ...form, amount: e.target.value })} />
        </Field>
        <Field id="advance-date" label="Advance Date *">
          <Input id="advance-date" type="date" value={form.advanceDate} onChange={(e) => setForm({ ...form, advanceDate: e.target.value })} />
        </Field>
        <Field id="advance-mode" label="Repayment Mode *">
          <Select value={form.repaymentMode} onValueChange={(v) => setForm({ ...form, repaymentMode: v as RepaymentMode })}>
            <SelectTrigger id="advance-mode" aria-label="Repayment Mode *">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value="one_time">One-time (full amount from next payroll)</SelectItem>
              <SelectItem value="installments">Installments (fixed amount each payroll)</SelectItem>
            </SelectContent>
          </Select>
        </Field>
        {form.repaymentMode === 'installments' && (
          <Field id="advance-installment" label="Installment Amount (per payroll run) *">
            <Input
              id="advance-installment"
              type="number"
              min="0.01"
              step="0.01"
              value={form.installmentAmount}
              onChange={(e) => setForm({ ...form, installmentAmount: e.target.value })}
            />
          </Field>
        )}
        <Field id="advance-notes" label="Notes">
          <Textarea id="advance-notes" rows={2} value={form.notes} onChange={(e) => setForm({ ...form, notes: e.target.value })} />
        </Field>
      </FormDialog>

      <FormDialog
        open={!!editing}
        onOpenChange={(open) => !open && setEditing(null)}
        title={<>Edit Advance — {editing ? nameOf(editing) : ''}</>}
        busy={actionLoading}
        submitLabel="Save"
        busyLabel="Saving..."
        onSubmit={() => void save()}
        form
      >
        {editing?.repaymentMode === 'installments' && (
          <Field id="edit-installment" label="Installment Amount">
            <Input
              id="edit-installment"
              type="number"
              min="0.01"
              step="0.01"
              value={edit.installmentAmount}
              onChange={(e) => setEdit({ ...edit, installmentAmount: e.target.value })}
            />
          </Field>
        )}
        <Field id="edit-status" label="Status">
          <Select value={edit.status} onValueChange={(v) => setEdit({ ...edit, status: v })}>
            <SelectTrigger id="edit-status" aria-label="Status">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value="Active">Active</SelectItem>
              <SelectItem value="Cleared">Cleared</SelectItem>
            </SelectContent>
          </Select>
        </Field>
        <Field id="edit-notes" label="Notes">
          <Textarea id="edit-notes" rows={2} value={edit.notes} onChange={(e) => setEdit({ ...edit, notes: e.target.value })} />
        </Field>
      </FormDialog>

      {removal.dialog}
    </div>
  )
}
