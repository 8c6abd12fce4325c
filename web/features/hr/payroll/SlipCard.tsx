// One payslip as the payroll page lists it: who, status, net pay, download, and the edit panel.
import * as React from 'react'
import { DownloadIcon, PencilIcon } from 'lucide-react'
import { toast } from 'sonner'
import { useAppDispatch } from '@core/store'
import { Button } from '@ui/button'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { Textarea } from '@ui/textarea'
import { updatePayslip, type Payslip, type SlipUpdate } from './payrollSlice'
import { formatPeriodLabel } from './payslipHtml'

const STATUS_CLASSES: Record<string, string> = {
  Cleared: 'bg-emerald-100 text-emerald-700',
  Paid: 'bg-blue-100 text-blue-700',
}

interface EditForm {
  status: string
  salaryDate: string
  clearanceDate: string
  transport: string
  notes: string
}

const formOf = (slip: Payslip): EditForm => ({
  status: slip.status || 'Pending',
  salaryDate: slip.salaryDate?.slice(0, 10) ?? '',
  clearanceDate: slip.clearanceDate?.slice(0, 10) ?? '',
  transport: slip.transportDeduction != null ? String(slip.transportDeduction) : '',
  notes: slip.notes ?? '',
})

/** What "Save" sends; the transport only when the field is shown (0 when it holds no number). */
export function slipUpdateBody(id: string, form: EditForm, withTransport: boolean): SlipUpdate {
  const body: SlipUpdate = {
    id,
    status: form.status,
    salaryDate: form.salaryDate,
    clearanceDate: form.clearanceDate,
    notes: form.notes,
  }
  if (withTransport) {
    const n = Number.parseFloat(form.transport)
    body.transportDeduction = Number.isFinite(n) ? n : 0
  }
  return body
}

export interface SlipCardProps {
  slip: Payslip
  primaryColor: string
  fmt: (amount: number) => string
  canEditTransport: boolean
  onDownload: (slip: Payslip) => void
}

export function SlipCard({ slip, primaryColor, fmt, canEditTransport, onDownload }: SlipCardProps) {
  const dispatch = useAppDispatch()
  const [open, setOpen] = React.useState(false)
  const [saving, setSaving] = React.useState(false)
  const [form, setForm] = React.useState<EditForm>(() => formOf(slip))
  const name = slip.employee?.name || '—'
  const set = (key: keyof EditForm) => (value: string) => setForm((f) => ({ ...f, [key]: value }))
  const field = `slip-${slip.id}`

  const save = async (event: React.FormEvent) => {
    event.preventDefault()
    setSaving(true)
    const result = await dispatch(updatePayslip(slipUpdateBody(slip.id, form, canEditTransport)))
    setSaving(false)
    if (updatePayslip.fulfilled.match(result)) {
      toast.success('Payslip updated')
      setOpen(false)
    } else toast.error(result.payload || 'Failed to update payslip')
  }

  return (
    <article
      aria-label={`Payslip of ${name}`}
      className="rounded-lg border border-border bg-card p-4"
      style={{ borderLeft: `4px solid ${primaryColor}` }}
    >
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div className="min-w-0">
          <div className="font-medium text-foreground">{name}</div>
          <div className="text-xs text-muted-foreground">{formatPeriodLabel(slip)}</div>
          {slip.employee?.employeeId && <div className="font-mono text-xs text-blue-600">{slip.employee.employeeId}</div>}
          {slip.employee?.email && <div className="text-xs text-muted-foreground">{slip.employee.email}</div>}
        </div>
        <div className="flex items-center gap-2">
          <span className={`rounded-full px-2 py-0.5 text-xs font-medium ${STATUS_CLASSES[slip.status] ?? 'bg-amber-100 text-amber-700'}`}>
            {slip.status}
          </span>
          <span className="font-bold text-green-600">{fmt(slip.netPay)}</span>
          <Button variant="outline" size="sm" onClick={() => onDownload(slip)}>
            <DownloadIcon /> Download
          </Button>
          <Button variant="ghost" size="icon" aria-label={`Edit payslip of ${name}`} onClick={() => setOpen((o) => !o)}>
            <PencilIcon />
          </Button>
        </div>
      </div>
      {slip.advancePendingBalance > 0 && (
        <p className="mt-2 text-xs text-amber-600">
          Pending Salary Amount (advance still owed): {fmt(slip.advancePendingBalance)}
        </p>
      )}
      {!open && (slip.salaryDate || slip.clearanceDate || slip.notes) && (
        <div className="mt-2 space-y-0.5 text-xs text-muted-foreground">
          {slip.salaryDate && <div>Salary Date: {slip.salaryDate.slice(0, 10)}</div>}
          {slip.clearanceDate && <div>Clearance Date: {slip.clearanceDate.slice(0, 10)}</div>}
          {slip.notes && <div>Notes: {slip.notes}</div>}
        </div>
      )}
      {open && (
        <form onSubmit={save} className="mt-3 grid gap-3 border-t border-border pt-3 sm:grid-cols-2">
          <div className="space-y-1">
            <Label htmlFor={`${field}-status`}>Status</Label>
            <Select value={form.status} onValueChange={set('status')}>
              <SelectTrigger id={`${field}-status`} aria-label="Status">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                {['Pending', 'Paid', 'Cleared'].map((s) => (
                  <SelectItem key={s} value={s}>
                    {s}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </div>
          <div className="space-y-1">
            <Label htmlFor={`${field}-salary`}>Salary Date</Label>
            <Input id={`${field}-salary`} type="date" value={form.salaryDate} onChange={(e) => set('salaryDate')(e.target.value)} />
          </div>
          <div className="space-y-1">
            <Label htmlFor={`${field}-clearance`}>Clearance Date</Label>
            <Input
              id={`${field}-clearance`}
              type="date"
              value={form.clearanceDate}
              onChange={(e) => set('clearanceDate')(e.target.value)}
            />
          </div>
          {canEditTransport && (
            <div className="space-y-1">
              <Label htmlFor={`${field}-transport`}>Transportation Deduction</Label>
              <Input
                id={`${field}-transport`}
                type="number"
                min={0}
                step={0.01}
                value={form.transport}
                onChange={(e) => set('transport')(e.target.value)}
              />
            </div>
          )}
          <div className="space-y-1 sm:col-span-2">
            <Label htmlFor={`${field}-notes`}>Notes</Label>
            <Textarea id={`${field}-notes`} rows={2} value={form.notes} onChange={(e) => set('notes')(e.target.value)} />
          </div>
          <div className="flex justify-end gap-2 sm:col-span-2">
            <Button type="button" variant="outline" onClick={() => setOpen(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={saving}>
              {saving ? 'Saving...' : 'Save'}
            </Button>
          </div>
        </form>
      )}
    </article>
  )
}
