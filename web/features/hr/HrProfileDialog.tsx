// "HRMS Profile — <name>": the HR profile payroll and attendance work from, with the transport,
// commission and incentive blocks shown to those who may manage them.
import * as React from 'react'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { Switch } from '@ui/switch'
import { Textarea } from '@ui/textarea'
import { DepartmentField, type NamedOption } from './EmployeeFormDialog'
import type { ProfileBlocks, ProfileForm } from './staffRules'

const NOT_SET = 'none'

const employeeTypes = [
  ['full_time', 'Full Time'],
  ['part_time', 'Part Time'],
  ['intern', 'Intern'],
  ['probation', 'Probation'],
  ['training_nesting', 'Training & Nesting'],
]
const genders = [
  ['male', 'Male'],
  ['female', 'Female'],
  ['other', 'Other'],
]

export interface HrProfileDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  fullName: string
  form: ProfileForm
  onFormChange: (form: ProfileForm) => void
  departments: NamedOption[]
  /** Everyone the member may report to (never the member). */
  managers: NamedOption[]
  currencySymbol: string
  canManageDepartments: boolean
  blocks: ProfileBlocks
  saving: boolean
  onAddDepartment: () => void
  onSave: () => void
}

function Field({ id, label, hint, children }: { id?: string; label: string; hint?: string; children: React.ReactNode }) {
  return (
    <div className="grid content-start gap-2">
      <Label htmlFor={id}>{label}</Label>
      {children}
      {hint && <p className="text-xs text-muted-foreground">{hint}</p>}
    </div>
  )
}

function Choice({
  id,
  label,
  value,
  onChange,
  options,
  empty,
}: {
  id: string
  label: string
  value: string
  onChange: (v: string) => void
  options: string[][]
  empty: string
}) {
  return (
    <Select value={value || NOT_SET} onValueChange={(v) => onChange(v === NOT_SET ? '' : v)}>
      <SelectTrigger className="w-full" id={id} aria-label={label}>
        <SelectValue />
      </SelectTrigger>
      <SelectContent>
        <SelectItem value={NOT_SET}>{empty}</SelectItem>
        {options.map(([v, text]) => (
          <SelectItem key={v} value={v}>
            {text}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  )
}

export function HrProfileDialog(props: HrProfileDialogProps) {
  const { form, blocks } = props
  const set = <K extends keyof ProfileForm>(key: K) => (value: ProfileForm[K]) => props.onFormChange({ ...form, [key]: value })
  const text = (key: keyof ProfileForm) => (e: React.ChangeEvent<HTMLInputElement | HTMLTextAreaElement>) =>
    props.onFormChange({ ...form, [key]: e.target.value })
  const counting = form.salesKpiTargetType === 'count'

  return (
    <Dialog open={props.open} onOpenChange={props.onOpenChange}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-2xl">
        <DialogHeader>
          <DialogTitle>HRMS Profile — {props.fullName}</DialogTitle>
        </DialogHeader>
        <form
          className="grid gap-4"
          onSubmit={(e) => {
            e.preventDefault()
            if (!props.saving) props.onSave()
          }}
        >
          <div className="grid gap-4 sm:grid-cols-2">
            {props.canManageDepartments && (
              <DepartmentField
                id="hr-department"
                className="content-start"
                value={form.departmentId}
                onChange={set('departmentId')}
                departments={props.departments}
                onAddDepartment={props.onAddDepartment}
              />
            )}
            <Field id="hr-designation" label="Designation">
              <Input id="hr-designation" placeholder="e.g. Senior Technician" value={form.designation} onChange={text('designation')} />
            </Field>
            <Field id="hr-employee-id" label="Employee ID">
              <Input id="hr-employee-id" placeholder="e.g. EMP-001" value={form.employeeId} onChange={text('employeeId')} />
            </Field>
            <Field id="hr-salary" label={`Base Salary (${props.currencySymbol})`}>
              <Input id="hr-salary" type="number" min={0} step="0.01" value={form.baseSalary} onChange={text('baseSalary')} />
            </Field>
            <Field
              id="hr-type"
              label="Employee Type"
              hint="Probation employees can't self-apply for leave. Payroll can't be run at all for Training & Nesting employees."
            >
              <Choice id="hr-type" label="Employee Type" value={form.employeeType} onChange={set('employeeType')} options={employeeTypes} empty="Not set" />
            </Field>
            <Field id="hr-gender" label="Gender">
              <Choice id="hr-gender" label="Gender" value={form.gender} onChange={set('gender')} options={genders} empty="Not set" />
            </Field>
            <Field id="hr-birth" label="Date of Birth">
              <Input id="hr-birth" type="date" value={form.dateOfBirth} onChange={text('dateOfBirth')} />
            </Field>
            <Field id="hr-joining" label="Joining Date">
              <Input id="hr-joining" type="date" value={form.joiningDate} onChange={text('joiningDate')} />
            </Field>
            <Field id="hr-shift-start" label="Shift Start Time" hint="Leave blank to use the business default">
              <Input id="hr-shift-start" type="time" value={form.shiftStartTime} onChange={text('shiftStartTime')} />
            </Field>
            <Field id="hr-shift-end" label="Shift End Time">
              <Input id="hr-shift-end" type="time" value={form.shiftEndTime} onChange={text('shiftEndTime')} />
            </Field>
            <Field id="hr-days" label="Working Days Per Week" hint="Used with shift start/end time to compute this employee's daily pay rate">
              <Select value={form.workingDaysPerWeek || '6'} onValueChange={set('workingDaysPerWeek')}>
                <SelectTrigger className="w-full" id="hr-days" aria-label="Working Days Per Week">
                  <SelectValue />
                </SelectTrigger>
                <SelectContent>
                  {[1, 2, 3, 4, 5, 6, 7].map((n) => (
                    <SelectItem key={n} value={String(n)}>
                      {n} day{n === 1 ? '' : 's'}/week
                    </SelectItem>
                  ))}
                </SelectContent>
              </Select>
            </Field>
            <Field id="hr-reports-to" label="Reports To" hint="Drives the Organization Chart">
              <Choice
                id="hr-reports-to"
                label="Reports To"
                value={form.reportsToId}
                onChange={set('reportsToId')}
                options={props.managers.map((m) => [m.id, m.name])}
                empty="No manager"
              />
            </Field>
          </div>
          <Field id="hr-emergency" label="Emergency Contact">
            <Textarea
              id="hr-emergency"
              rows={2}
              placeholder="Name, relationship, phone number..."
              value={form.emergencyContact}
              onChange={text('emergencyContact')}
            />
          </Field>

          {blocks.transport && (
            <div className="grid gap-3 rounded-md border border-border p-3">
              <div className="flex items-center justify-between gap-3">
                <div>
                  <p className="text-sm font-medium">Uses Company Transport</p>
                  <p className="text-xs text-muted-foreground">
                    Enrolled in the pick-and-drop service; half the cost is manually deducted each payroll run
                  </p>
                </div>
                <Switch
                  aria-label="Uses Company Transport"
                  checked={form.usesCompanyTransport}
                  onCheckedChange={set('usesCompanyTransport')}
                />
              </div>
              {form.usesCompanyTransport && (
                <Field id="hr-pickup" label="Pickup Point / Route Note">
                  <Input
                    id="hr-pickup"
                    placeholder="e.g. Gulshan pickup point, 8:30am"
                    value={form.transportPickupNote}
                    onChange={text('transportPickupNote')}
                  />
                </Field>
              )}
            </div>
          )}

          {blocks.commissions && (
            <div className="grid gap-3 rounded-md border border-border p-3">
              <div>
                <p className="text-sm font-medium">KPI Sales Target & Commission</p>
                <p className="text-xs text-muted-foreground">A monthly sales target for this employee. If hit, unlocks a commission rate.</p>
              </div>
              <div className="grid gap-4 sm:grid-cols-2">
                <Field id="hr-kpi-type" label="KPI Target Type">
                  <Choice
                    id="hr-kpi-type"
                    label="KPI Target Type"
                    value={form.salesKpiTargetType}
                    onChange={set('salesKpiTargetType')}
                    options={[
                      ['amount', 'Sales Amount ($)'],
                      ['count', 'Sales Count (units)'],
                    ]}
                    empty="No KPI target"
                  />
                </Field>
                <Field id="hr-kpi-value" label={counting ? 'Target Units' : 'Target Amount ($)'}>
                  <Input
                    id="hr-kpi-value"
                    type="number"
                    min={0}
                    step="0.01"
                    disabled={!form.salesKpiTargetType}
                    placeholder={counting ? 'e.g. 50' : 'e.g. 20000'}
                    value={form.salesKpiTargetValue}
                    onChange={text('salesKpiTargetValue')}
                  />
                </Field>
                {form.salesKpiTargetType && (
                  <Field id="hr-commission-type" label="Commission Type">
                    <Choice
                      id="hr-commission-type"
                      label="Commission Type"
                      value={form.salesKpiCommissionType}
                      onChange={set('salesKpiCommissionType')}
                      options={[
                        ['percent', '% of Total Revenue'],
                        ['flat_per_unit', 'Flat $ per Unit Sold'],
                      ]}
                      empty="No commission"
                    />
                  </Field>
                )}
                {form.salesKpiTargetType && form.salesKpiCommissionType === 'percent' && (
                  <Field id="hr-commission-percent" label="Commission %">
                    <Input
                      id="hr-commission-percent"
                      type="number"
                      min={0}
                      max={100}
                      step="0.01"
                      placeholder="e.g. 6"
                      value={form.salesKpiCommissionPercent}
                      onChange={text('salesKpiCommissionPercent')}
                    />
                  </Field>
                )}
                {form.salesKpiTargetType && form.salesKpiCommissionType === 'flat_per_unit' && (
                  <Field id="hr-commission-flat" label="$ per Unit">
                    <Input
                      id="hr-commission-flat"
                      type="number"
                      min={0}
                      step="0.01"
                      placeholder="e.g. 10"
                      value={form.salesKpiCommissionFlatRate}
                      onChange={text('salesKpiCommissionFlatRate')}
                    />
                  </Field>
                )}
              </div>
            </div>
          )}

          {blocks.incentives && (
            <div className="grid gap-3 rounded-md border border-border p-3">
              <div>
                <p className="text-sm font-medium">KPI Incentive & Attendance/Adherence Incentive</p>
                <p className="text-xs text-muted-foreground">
                  A one-time bonus paid when the KPI target is achieved, plus a flat monthly amount that late/half-day/break
                  deductions draw down against first, before spilling into Basic Salary.
                </p>
              </div>
              <div className="grid gap-4 sm:grid-cols-2">
                {form.salesKpiTargetType && (
                  <Field id="hr-kpi-bonus" label="KPI Incentive Bonus ($) — paid once, only when target is achieved">
                    <Input
                      id="hr-kpi-bonus"
                      type="number"
                      min={0}
                      step="0.01"
                      placeholder="e.g. 300"
                      value={form.salesKpiIncentiveAmount}
                      onChange={text('salesKpiIncentiveAmount')}
                    />
                  </Field>
                )}
                <Field id="hr-attendance-incentive" label="Attendance & Adherence Incentive ($/month)">
                  <Input
                    id="hr-attendance-incentive"
                    type="number"
                    min={0}
                    step="0.01"
                    placeholder="e.g. 100"
                    value={form.attendanceAdherenceIncentiveAmount}
                    onChange={text('attendanceAdherenceIncentiveAmount')}
                  />
                </Field>
              </div>
            </div>
          )}

          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => props.onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={props.saving}>
              {props.saving ? 'Saving...' : 'Save Profile'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}
