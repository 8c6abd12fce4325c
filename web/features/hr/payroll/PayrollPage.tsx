// "/admin/payroll": one employee's payslip previewed and generated for any period, the bulk monthly runs,
// and the list of payslips with their edits and prints.
import * as React from 'react'
import { format } from 'date-fns'
import { ChevronDownIcon, ChevronUpIcon, DollarSignIcon, Trash2Icon } from 'lucide-react'
import { toast } from 'sonner'
import { selectUser } from '@core/auth/authSlice'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { fetchSettings, selectBusinessSettings } from '@core/settings/settingsSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { safeColor } from '@ui/print/html'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { LoadingBars } from '../money/moneyShared'
import {
  canPreview,
  ALL_EMPLOYEES as ALL,
  isTraining,
  periodTypeOptions,
  previewSlip,
  slipRequest,
  runDialogRequest,
  TRAINING_REFUSAL,
  weekHint,
  yearOptions,
  type SlipForm,
} from './payrollRules'
import {
  clearPreview,
  clearSlips,
  deletePayrollRun,
  fetchAllSlips,
  fetchPayrollRuns,
  fetchPayrollStaff,
  fetchRunSlips,
  previewPayslip,
  runPayroll,
  selectPayroll,
  type PayPeriodType,
  type PayrollRun,
  type PayrollStaff,
  type Payslip,
  type SlipFilters,
} from './payrollSlice'
import { buildPayslipHtml, formatPeriodLabel, MONTH_NAMES, monthYearLabel, printPayslip, type PayslipBusiness } from './payslipHtml'
import { fetchPayslipTemplate, selectPayslipTemplate } from './payslipTemplateSlice'
import { SlipCard } from './SlipCard'


/** Whether the user may set transport deductions: an empty code list, or "manage_transport". */
export const mayManageTransport = (codes: readonly string[] | undefined | null) => !codes?.length || codes.includes('manage_transport')

function EmployeePicker({
  id,
  staff,
  value,
  onChange,
  withAll = false,
  placeholder = 'Select employee',
}: {
  id: string
  staff: readonly PayrollStaff[]
  value: string
  onChange: (v: string) => void
  withAll?: boolean
  placeholder?: string
}) {
  return (
    <Select value={value} onValueChange={onChange}>
      <SelectTrigger id={id} aria-label="Employee">
        <SelectValue placeholder={placeholder} />
      </SelectTrigger>
      <SelectContent>
        {withAll && <SelectItem value={ALL}>All Employees</SelectItem>}
        {staff.map((m) => (
          <SelectItem key={m.id} value={m.id} disabled={isTraining(m)}>
            {m.name}
            {isTraining(m) ? ' (Training & Nesting)' : ''}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  )
}

function MonthYear({
  prefix,
  month,
  year,
  onMonth,
  onYear,
}: {
  prefix: string
  month: number
  year: number
  onMonth: (m: number) => void
  onYear: (y: number) => void
}) {
  return (
    <>
      <div className="space-y-1">
        <Label htmlFor={`${prefix}-month`}>Month</Label>
        <Select value={String(month)} onValueChange={(v) => onMonth(Number(v))}>
          <SelectTrigger id={`${prefix}-month`} aria-label="Month">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            {MONTH_NAMES.map((name, i) => (
              <SelectItem key={name} value={String(i + 1)}>
                {name}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
      </div>
      <div className="space-y-1">
        <Label htmlFor={`${prefix}-year`}>Year</Label>
        <Select value={String(year)} onValueChange={(v) => onYear(Number(v))}>
          <SelectTrigger id={`${prefix}-year`} aria-label="Year">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            {yearOptions().map((y) => (
              <SelectItem key={y} value={String(y)}>
                {y}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
      </div>
    </>
  )
}

const newSlipForm = (): SlipForm => {
  const now = new Date()
  return { employeeId: '', periodType: 'monthly', month: now.getMonth() + 1, year: now.getFullYear(), periodStart: '', periodEnd: '', transport: '' }
}

export default function PayrollPage() {
  const dispatch = useAppDispatch()
  const user = useAppSelector(selectUser)
  const settings = useAppSelector(selectBusinessSettings)
  const payroll = useAppSelector(selectPayroll)
  const { config: template } = useAppSelector(selectPayslipTemplate)
  const { fmt, symbol } = useCurrency()
  const primary = safeColor(template.primaryColor || '#2563eb', '#2563eb')
  const canTransport = mayManageTransport(user?.permissionCodes)
  const businessName = user?.businessName || 'Business'
  const business: PayslipBusiness = {
    logoUrl: settings?.logoUrl ?? null,
    phone: settings?.phone ?? null,
    email: settings?.email ?? null,
    address: settings?.address ?? null,
  }

  React.useEffect(() => {
    void dispatch(fetchPayrollStaff())
    void dispatch(fetchPayrollRuns())
    void dispatch(fetchPayslipTemplate())
    if (!settings) void dispatch(fetchSettings())
    // Once on opening: the settings are loaded only when the store has none.
  }, [dispatch])

  const print = (slip: Payslip, label = formatPeriodLabel(slip)) => printPayslip(slip, label, businessName, symbol, template, business)

  // ---- one employee's slip
  const [form, setForm] = React.useState<SlipForm>(newSlipForm)
  const [generating, setGenerating] = React.useState(false)
  const change = <K extends keyof SlipForm>(key: K, value: SlipForm[K]) => {
    setForm((f) => ({ ...f, [key]: value }))
    // A preview shows what would be generated: any change, the transport too, makes it stale.
    dispatch(clearPreview())
  }
  const chosen = payroll.staff.find((m) => m.id === form.employeeId)
  const previewEnabled = canPreview(form, payroll.staff, payroll.previewLoading)

  const runPreview = async () => {
    if (!previewEnabled) return
    const result = await dispatch(previewPayslip(slipRequest(form)))
    if (previewPayslip.rejected.match(result)) toast.error(result.payload || 'Failed to preview payslip')
  }

  // ---- the slip list
  const [filtersOpen, setFiltersOpen] = React.useState(false)
  const [filters, setFilters] = React.useState<SlipFilters>({ employeeId: '', from: '', to: '', search: '' })
  React.useEffect(() => {
    void dispatch(fetchAllSlips(filters))
  }, [dispatch, filters])
  const anyFilter = !!(filters.employeeId || filters.from || filters.to || filters.search)

  const generate = async () => {
    setGenerating(true)
    const result = await dispatch(runPayroll(slipRequest(form)))
    setGenerating(false)
    if (runPayroll.fulfilled.match(result)) {
      toast.success('Payslip generated')
      dispatch(clearPreview())
      void dispatch(fetchAllSlips(filters))
    } else toast.error(result.payload || 'Failed to generate payslip')
  }

  // ---- bulk runs
  const [runsOpen, setRunsOpen] = React.useState(false)
  const [runDialog, setRunDialog] = React.useState(false)
  const [viewing, setViewing] = React.useState<PayrollRun | null>(null)
  const [removing, setRemoving] = React.useState<PayrollRun | null>(null)

  const confirmDelete = async () => {
    if (!removing) return
    const result = await dispatch(deletePayrollRun(removing.id))
    if (deletePayrollRun.fulfilled.match(result)) {
      toast.success('Payroll run deleted')
      setRemoving(null)
      void dispatch(fetchPayrollRuns())
    } else toast.error(result.payload || 'Failed to delete run')
  }

  const previewHtml = payroll.preview
    ? (() => {
        const slip = previewSlip(payroll.preview)
        return buildPayslipHtml(slip, formatPeriodLabel(slip), businessName, symbol, template, business)
      })()
    : ''

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Payroll</h1>
          <p className="text-sm text-muted-foreground">Preview and generate payslips per employee, on any period</p>
        </div>
        <Button variant="outline" onClick={() => setRunDialog(true)}>
          Bulk Monthly Run
        </Button>
      </div>

      <section aria-label="Generate a Payslip" className="space-y-4 rounded-xl border border-border bg-card p-5">
        <h2 className="text-lg font-semibold">Generate a Payslip</h2>
        <div className="grid gap-4 md:grid-cols-3">
          <div className="space-y-1">
            <Label htmlFor="slip-employee">Employee</Label>
            <EmployeePicker id="slip-employee" staff={payroll.staff} value={form.employeeId} onChange={(v) => change('employeeId', v)} />
          </div>
          <div className="space-y-1">
            <Label htmlFor="slip-period">Period</Label>
            <Select value={form.periodType} onValueChange={(v) => change('periodType', v as PayPeriodType)}>
              <SelectTrigger id="slip-period" aria-label="Period">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                {periodTypeOptions.map((o) => (
                  <SelectItem key={o.value} value={o.value}>
                    {o.label}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </div>
          {form.periodType === 'monthly' && (
            <MonthYear
              prefix="slip"
              month={form.month}
              year={form.year}
              onMonth={(m) => change('month', m)}
              onYear={(y) => change('year', y)}
            />
          )}
          {form.periodType === 'custom' && (
            <>
              <div className="space-y-1">
                <Label htmlFor="slip-from">From</Label>
                <Input id="slip-from" type="date" value={form.periodStart} onChange={(e) => change('periodStart', e.target.value)} />
              </div>
              <div className="space-y-1">
                <Label htmlFor="slip-to">To</Label>
                <Input id="slip-to" type="date" value={form.periodEnd} onChange={(e) => change('periodEnd', e.target.value)} />
              </div>
            </>
          )}
          {(form.periodType === 'daily' || form.periodType === 'weekly') && (
            <div className="space-y-1">
              <Label htmlFor="slip-start">{form.periodType === 'daily' ? 'Date' : 'Week Starting'}</Label>
              <Input id="slip-start" type="date" value={form.periodStart} onChange={(e) => change('periodStart', e.target.value)} />
              {form.periodType === 'weekly' && form.periodStart && (
                <p className="text-xs text-muted-foreground">{weekHint(form.periodStart)}</p>
              )}
            </div>
          )}
          <div className="space-y-1">
            <Label htmlFor="slip-transport">Transportation Deduction (optional)</Label>
            <Input
              id="slip-transport"
              type="number"
              min={0}
              step={0.01}
              placeholder="0.00"
              value={form.transport}
              onChange={(e) => change('transport', e.target.value)}
            />
          </div>
        </div>
        {isTraining(chosen) && <p className="text-sm text-red-600">{TRAINING_REFUSAL}</p>}
        <div className="flex flex-wrap gap-2">
          <Button onClick={runPreview} disabled={!previewEnabled}>
            {payroll.previewLoading ? 'Loading Preview...' : 'Preview'}
          </Button>
          {payroll.preview && (
            <Button variant="default" onClick={generate} disabled={generating}>
              {generating ? 'Generating...' : 'Generate Payslip'}
            </Button>
          )}
        </div>
        {payroll.previewError && <p className="text-sm text-red-600">{payroll.previewError}</p>}
        {payroll.preview && (
          <div className="space-y-2">
            <p className="text-sm text-muted-foreground">
              Preview only — nothing is saved or visible to the employee until you click Generate Payslip.
            </p>
            <iframe
              title="Payslip preview"
              sandbox=""
              width={480}
              height={520}
              srcDoc={previewHtml}
              className="rounded-md border border-border bg-white"
            />
          </div>
        )}
      </section>

      <section aria-label="Payslips" className="space-y-3">
        <Button variant="ghost" onClick={() => setFiltersOpen((o) => !o)} aria-expanded={filtersOpen}>
          Filter {filtersOpen ? <ChevronUpIcon /> : <ChevronDownIcon />}
        </Button>
        {filtersOpen && (
          <div className="grid gap-3 rounded-lg border border-border p-3 md:grid-cols-5">
            <div className="space-y-1">
              <Label htmlFor="filter-employee">Employee</Label>
              <EmployeePicker
                id="filter-employee"
                staff={payroll.staff.map((m) => ({ ...m, employeeType: null }))}
                value={filters.employeeId || ALL}
                onChange={(v) => setFilters((f) => ({ ...f, employeeId: v === ALL ? '' : v }))}
                withAll
              />
            </div>
            <div className="space-y-1">
              <Label htmlFor="filter-from">From</Label>
              <Input id="filter-from" type="date" value={filters.from} onChange={(e) => setFilters((f) => ({ ...f, from: e.target.value }))} />
            </div>
            <div className="space-y-1">
              <Label htmlFor="filter-to">To</Label>
              <Input id="filter-to" type="date" value={filters.to} onChange={(e) => setFilters((f) => ({ ...f, to: e.target.value }))} />
            </div>
            <div className="space-y-1">
              <Label htmlFor="filter-search">Search</Label>
              <Input
                id="filter-search"
                placeholder="Search by employee name..."
                value={filters.search}
                onChange={(e) => setFilters((f) => ({ ...f, search: e.target.value }))}
              />
            </div>
            {anyFilter && (
              <div className="flex items-end">
                <Button variant="outline" onClick={() => setFilters({ employeeId: '', from: '', to: '', search: '' })}>
                  Clear
                </Button>
              </div>
            )}
          </div>
        )}
        {payroll.allSlipsLoading ? (
          <LoadingBars />
        ) : payroll.allSlips.length === 0 ? (
          <div className="flex flex-col items-center gap-2 rounded-lg border border-dashed border-border p-8 text-sm text-muted-foreground">
            <DollarSignIcon aria-hidden />
            No payslips match the selected filters yet.
          </div>
        ) : (
          <div className="space-y-3">
            {payroll.allSlips.map((slip) => (
              <SlipCard key={slip.id} slip={slip} primaryColor={primary} fmt={fmt} canEditTransport={canTransport} onDownload={(s) => print(s)} />
            ))}
          </div>
        )}
      </section>

      <section aria-label="Bulk Monthly Runs" className="space-y-3">
        <Button variant="ghost" onClick={() => setRunsOpen((o) => !o)} aria-expanded={runsOpen}>
          Bulk Monthly Runs ({payroll.runs.length}) {runsOpen ? <ChevronUpIcon /> : <ChevronDownIcon />}
        </Button>
        {runsOpen &&
          (payroll.loading ? (
            <LoadingBars />
          ) : payroll.runs.length === 0 ? (
            <p className="text-sm text-muted-foreground">No bulk payroll runs yet.</p>
          ) : (
            <ul className="space-y-2">
              {payroll.runs.map((run) => (
                <li key={run.id} aria-label={`Run ${monthYearLabel(run.month, run.year)}`} className="flex flex-wrap items-center justify-between gap-3 rounded-lg border border-border bg-card p-3">
                  <div className="flex items-center gap-3">
                    <DollarSignIcon aria-hidden className="text-green-600" />
                    <div>
                      <div className="font-medium">{monthYearLabel(run.month, run.year)}</div>
                      <div className="text-xs text-muted-foreground">
                        Processed by {run.processedBy?.name || '—'} · {run.createdAt ? format(new Date(run.createdAt), 'dd MMM yyyy') : '—'}
                      </div>
                    </div>
                  </div>
                  <div className="flex items-center gap-2">
                    <span className="rounded-full bg-green-100 px-2 py-0.5 text-xs font-medium text-green-700">{run.status}</span>
                    <Button variant="outline" size="sm" onClick={() => setViewing(run)}>
                      View Slips
                    </Button>
                    <Button variant="ghost" size="icon" className="text-red-600" aria-label={`Delete ${monthYearLabel(run.month, run.year)} run`} onClick={() => setRemoving(run)}>
                      <Trash2Icon />
                    </Button>
                  </div>
                </li>
              ))}
            </ul>
          ))}
      </section>

      {runDialog && (
        <RunPayrollDialog canTransport={canTransport} onRun={() => void dispatch(fetchAllSlips(filters))} onClose={() => setRunDialog(false)} />
      )}
      {viewing && (
        <RunSlipsDialog
          run={viewing}
          primaryColor={primary}
          fmt={fmt}
          canTransport={canTransport}
          onPrint={(slip) => print(slip, monthYearLabel(viewing.month, viewing.year))}
          onClose={() => setViewing(null)}
        />
      )}
      <DeleteDialog
        open={!!removing}
        onOpenChange={(open) => !open && setRemoving(null)}
        onConfirm={confirmDelete}
        loading={payroll.actionLoading}
        title="Delete Payroll Run"
        description={
          <>
            Are you sure you want to delete the <strong>{removing ? monthYearLabel(removing.month, removing.year) : ''}</strong> payroll run?
            All slips will be removed.
          </>
        }
      />
    </div>
  )
}

function RunPayrollDialog({ canTransport, onRun, onClose }: { canTransport: boolean; onRun: () => void; onClose: () => void }) {
  const dispatch = useAppDispatch()
  const { staff, staffLoading, actionLoading } = useAppSelector(selectPayroll)
  const now = new Date()
  const [month, setMonth] = React.useState(now.getMonth() + 1)
  const [year, setYear] = React.useState(now.getFullYear())
  const [employeeId, setEmployeeId] = React.useState(ALL)
  const [transport, setTransport] = React.useState('')
  const [error, setError] = React.useState<string | null>(null)
  const [absent, setAbsent] = React.useState<string[] | null>(null)
  React.useEffect(() => {
    void dispatch(fetchPayrollStaff())
  }, [dispatch])

  const chosen = staff.find((m) => m.id === employeeId)
  const training = isTraining(chosen)
  const one = employeeId !== ALL
  const showTransport = one && !training && canTransport

  const submit = async () => {
    setError(null)
    const result = await dispatch(runPayroll(runDialogRequest(month, year, employeeId, transport, showTransport)))
    if (runPayroll.fulfilled.match(result)) {
      toast.success('Payroll processed successfully')
      void dispatch(fetchPayrollRuns())
      onRun()
      // Those absent all period stay in view until the dialog is closed.
      const names = result.payload.absentAllPeriod.map((e) => e.name)
      if (names.length > 0) setAbsent(names)
      else onClose()
    } else {
      const text = result.payload || 'Failed to run payroll'
      setError(text)
      toast.error(text)
    }
  }

  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>Run Payroll</DialogTitle>
        </DialogHeader>
        <p className="text-sm text-muted-foreground">Calculate net pay based on base salary and approved claims for the selected period.</p>
        <div className="grid gap-3 sm:grid-cols-2">
          <MonthYear prefix="run" month={month} year={year} onMonth={setMonth} onYear={setYear} />
        </div>
        <div className="space-y-1">
          <Label htmlFor="run-employee">Employee</Label>
          <EmployeePicker
            id="run-employee"
            staff={staff}
            value={employeeId}
            onChange={setEmployeeId}
            withAll
            placeholder={staffLoading ? 'Loading...' : 'Select employee'}
          />
          {!one ? (
            <p className="text-xs text-muted-foreground">
              Generates payslips for all active staff at once. Employees in Training &amp; Nesting status are skipped.
            </p>
          ) : training ? (
            <p className="text-xs text-red-600">{TRAINING_REFUSAL}</p>
          ) : (
            <p className="text-xs text-muted-foreground">
              Generates a payslip for this employee only. If a run already exists for this period, the slip is added to it.
            </p>
          )}
        </div>
        {showTransport && (
          <div className="space-y-1">
            <Label htmlFor="run-transport">Transportation Deduction (optional)</Label>
            <Input
              id="run-transport"
              type="number"
              min={0}
              step={0.01}
              placeholder="Leave blank if not applicable"
              value={transport}
              onChange={(e) => setTransport(e.target.value)}
            />
            <p className="text-xs text-muted-foreground">The employee's half of the company pick-and-drop transport cost for this period.</p>
          </div>
        )}
        {error && <p className="text-sm text-red-600">{error}</p>}
        {absent && (
          <div role="status" className="rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-800 dark:bg-amber-950 dark:text-amber-200">
            <p className="font-medium">Payroll processed. Absent for the whole period (no attendance recorded):</p>
            <ul className="mt-1 list-disc pl-5">
              {absent.map((name) => (
                <li key={name}>{name}</li>
              ))}
            </ul>
          </div>
        )}
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            {absent ? 'Done' : 'Cancel'}
          </Button>
          <Button onClick={submit} disabled={training || actionLoading || !!absent}>
            {actionLoading ? 'Processing...' : 'Run Payroll'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

function RunSlipsDialog({
  run,
  primaryColor,
  fmt,
  canTransport,
  onPrint,
  onClose,
}: {
  run: PayrollRun
  primaryColor: string
  fmt: (n: number) => string
  canTransport: boolean
  onPrint: (slip: Payslip) => void
  onClose: () => void
}) {
  const dispatch = useAppDispatch()
  const settings = useAppSelector(selectBusinessSettings)
  const { slips, slipsLoading } = useAppSelector(selectPayroll)
  const [search, setSearch] = React.useState('')
  React.useEffect(() => {
    void dispatch(fetchRunSlips(run.id))
    void dispatch(fetchPayslipTemplate())
    if (!settings) void dispatch(fetchSettings())
    return () => {
      dispatch(clearSlips())
    }
    // Once per opened run.
  }, [dispatch, run.id])
  const needle = search.trim().toLowerCase()
  const shown = needle ? slips.filter((s) => (s.employee?.name ?? '').toLowerCase().includes(needle)) : slips

  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="max-h-[85vh] overflow-y-auto sm:max-w-2xl">
        <DialogHeader>
          <DialogTitle>Salary Slips — {monthYearLabel(run.month, run.year)}</DialogTitle>
        </DialogHeader>
        {slips.length > 1 && (
          <Input aria-label="Search slips" placeholder="Search by employee name..." value={search} onChange={(e) => setSearch(e.target.value)} />
        )}
        {slipsLoading ? (
          <LoadingBars />
        ) : slips.length === 0 ? (
          <p className="text-sm text-muted-foreground">No slips for this run.</p>
        ) : shown.length === 0 ? (
          <p className="text-sm text-muted-foreground">No employees match your search.</p>
        ) : (
          <div className="space-y-3">
            {shown.map((slip) => (
              <SlipCard key={slip.id} slip={slip} primaryColor={primaryColor} fmt={fmt} canEditTransport={canTransport} onDownload={onPrint} />
            ))}
          </div>
        )}
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Close
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
