// "/admin/fines": fines deducted from the next payroll run, or recorded after being collected by hand.
import * as React from 'react'
import { PlusIcon, TriangleAlertIcon } from 'lucide-react'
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
import { createFine, deleteFine, fetchFines, selectFines, updateFine, type DeductionMethod, type Fine } from './finesSlice'
import { calendarDate, EmployeeSelect, numberOrUndefined, RecordList } from './moneyShared'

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

  const reload = React.useCallback(() => void dispatch(fetchFines(undefined)), [dispatch])
  const removal = useRemoval<Fine>({
    title: 'Delete Fine',
    describe: (f) => (
      <>
        Delete this fine for <strong>{f ? nameOf(f) : ''}</strong>? This cannot be undone.
      </>
    ),
    busy: actionLoading,
    remove: async (f) => {
      const removed = await toasted(dispatch(deleteFine(f.id)), 'Fine deleted', 'Failed to delete fine')
      if (removed) reload()
      return removed
    },
    keepOnFailure: true,
  })
  React.useEffect(() => {
    reload()
    void dispatch(fetchPayrollStaff())
  }, [dispatch, reload])

  const canAdd = !!form.employeeId && !!form.amount && !!form.reason.trim()

  const add = async () => {
    const body = {
      employeeId: form.employeeId,
      amount: Number.parseFloat(form.amount),
      fineDate: form.fineDate,
      reason: form.reason.trim(),
      deductionMethod: form.deductionMethod,
    }
    if (await toasted(dispatch(createFine(body)), 'Fine added', 'Failed to add fine')) {
      setAdding(false)
      setForm(emptyForm())
      reload()
    }
  }

  const save = async () => {
    if (!editing) return
    const body = { id: editing.id, amount: numberOrUndefined(edit.amount), reason: edit.reason || undefined }
    if (await toasted(dispatch(updateFine(body)), 'Fine updated', 'Failed to update fine')) {
      setEditing(null)
      reload()
    }
  }

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Fines"
        line="Issue fines to employees — deducted automatically from their next payroll run, or recorded only if already collected by hand"
        action={
          <Button onClick={() => setAdding(true)}>
            <PlusIcon />
            Apply Fine
          </Button>
        }
      />

      <RecordList loading={loading} items={items} icon={TriangleAlertIcon} iconClass="text-red-600" empty="No fines recorded yet." label={(f) => `Fine for ${nameOf(f)}`}>
        {(f) => (
          <>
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
              onDelete={() => removal.ask(f)}
            />
          </>
        )}
      </RecordList>

      <FormDialog
        open={adding}
        onOpenChange={setAdding}
        title="Apply Fine"
        busy={actionLoading}
        submitLabel="Apply Fine"
        busyLabel="Applying..."
        ready={canAdd}
        onSubmit={() => void add()}
        form
      >
        <Field id="fine-employee" label="Employee *">
          <EmployeeSelect id="fine-employee" staff={staff} value={form.employeeId} onChange={(v) => setForm({ ...form, employeeId: v })} />
        </Field>
        <Field id="fine-amount" label="Amount *">
          <Input id="fine-amount" type="number" min="0.01" step="0.01" value={form.amount} onChange={(e) => setForm({ ...form, amount: e.target.value })} />
        </Field>
        <Field id="fine-date" label="Fine Date *">
          <Input id="fine-date" type="date" value={form.fineDate} onChange={(e) => setForm({ ...form, fineDate: e.target.value })} />
        </Field>
        <Field id="fine-reason" label="Reason *">
          <Textarea
            id="fine-reason"
            rows={2}
            placeholder="Why is this fine being issued?"
            value={form.reason}
            onChange={(e) => setForm({ ...form, reason: e.target.value })}
          />
        </Field>
        <Field id="fine-method" label="Deduct This Fine *">
          <Select value={form.deductionMethod} onValueChange={(v) => setForm({ ...form, deductionMethod: v as DeductionMethod })}>
            <SelectTrigger id="fine-method" aria-label="Deduct This Fine *">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value="salary">From Salary (deducted from next payroll run)</SelectItem>
              <SelectItem value="manual">By Hand (already collected — record only)</SelectItem>
            </SelectContent>
          </Select>
        </Field>
      </FormDialog>

      <FormDialog
        open={!!editing}
        onOpenChange={(open) => !open && setEditing(null)}
        title={<>Edit Fine — {editing ? nameOf(editing) : ''}</>}
        busy={actionLoading}
        submitLabel="Save"
        busyLabel="Saving..."
        onSubmit={() => void save()}
        form
      >
        <Field id="edit-fine-amount" label="Amount">
          <Input id="edit-fine-amount" type="number" min="0.01" step="0.01" value={edit.amount} onChange={(e) => setEdit({ ...edit, amount: e.target.value })} />
        </Field>
        <Field id="edit-fine-reason" label="Reason">
          <Textarea id="edit-fine-reason" rows={2} value={edit.reason} onChange={(e) => setEdit({ ...edit, reason: e.target.value })} />
        </Field>
      </FormDialog>

      {removal.dialog}
    </div>
  )
}
