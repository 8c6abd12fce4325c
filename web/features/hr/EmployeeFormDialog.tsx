// "Add New Employee" / "Edit Employee": the account, its role template, and on adding its department
// and salary; the medical schedule and the rider switch where the business has them.
import * as React from 'react'
import { ShieldIcon } from 'lucide-react'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PasswordInput } from '@ui/password-input'
import { PhoneInput } from '@ui/phone-input'
import { isValidPhone } from '@ui/phone'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { Switch } from '@ui/switch'
import { cn } from '@ui/utils'
import type { CustomRole, EmployeeForm, MedicalSchedule } from './staffSlice'
import { applyTemplate, NO_TEMPLATE, RIDER_CODE, toggleDay, WEEK_DAYS, withRider } from './staffRules'

export interface NamedOption {
  id: string
  name: string
}

export const MAIN_BUSINESS = 'main'
const NO_DEPARTMENT = 'none'

/** "Department" with its "Add new" link and a select of "No department" and the departments ('' = none). */
export function DepartmentField(props: {
  id: string
  value: string
  onChange: (id: string) => void
  departments: readonly NamedOption[]
  onAddDepartment: () => void
  className?: string
}) {
  return (
    <div className={cn('grid gap-2', props.className)}>
      <div className="flex items-center justify-between">
        <Label htmlFor={props.id}>Department</Label>
        <button type="button" className="text-xs text-primary hover:underline" onClick={props.onAddDepartment}>
          Add new
        </button>
      </div>
      <Select value={props.value || NO_DEPARTMENT} onValueChange={(v) => props.onChange(v === NO_DEPARTMENT ? '' : v)}>
        <SelectTrigger className="w-full" id={props.id} aria-label="Department">
          <SelectValue />
        </SelectTrigger>
        <SelectContent>
          <SelectItem value={NO_DEPARTMENT}>No department</SelectItem>
          {props.departments.map((d) => (
            <SelectItem key={d.id} value={d.id}>
              {d.name}
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
    </div>
  )
}

export interface EmployeeFormDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  editing: boolean
  form: EmployeeForm
  onFormChange: (form: EmployeeForm) => void
  schedule: MedicalSchedule
  onScheduleChange: (schedule: MedicalSchedule) => void
  roles: CustomRole[]
  branches: NamedOption[]
  targetBranch: string
  onTargetBranchChange: (id: string) => void
  departments: NamedOption[]
  departmentId: string
  onDepartmentChange: (id: string) => void
  baseSalary: string
  onBaseSalaryChange: (value: string) => void
  currencySymbol: string
  canManageDepartments: boolean
  isMedical: boolean
  handlesDeliveries: boolean
  busy: boolean
  onAddDepartment: () => void
  onSubmit: () => void
}

export function EmployeeFormDialog(props: EmployeeFormDialogProps) {
  const { form, onFormChange, schedule, onScheduleChange, editing, busy } = props
  const set = <K extends keyof EmployeeForm>(key: K, value: EmployeeForm[K]) => onFormChange({ ...form, [key]: value })
  const canSubmit = !busy && form.fullName.trim() !== '' && form.email.trim() !== '' && (!form.phoneNumber || isValidPhone(form.phoneNumber))
  const submit = (event: React.FormEvent) => {
    event.preventDefault()
    if (canSubmit) props.onSubmit()
  }

  return (
    <Dialog open={props.open} onOpenChange={props.onOpenChange}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>{editing ? 'Edit Employee' : 'Add New Employee'}</DialogTitle>
        </DialogHeader>
        <form className="grid gap-4" onSubmit={submit}>
          {!editing && props.branches.length > 0 && (
            <div className="grid gap-2">
              <Label htmlFor="employee-branch">Add to Business</Label>
              <Select value={props.targetBranch} onValueChange={props.onTargetBranchChange}>
                <SelectTrigger className="w-full" id="employee-branch" aria-label="Add to Business">
                  <SelectValue />
                </SelectTrigger>
                <SelectContent>
                  <SelectItem value={MAIN_BUSINESS}>Main Business</SelectItem>
                  {props.branches.map((b) => (
                    <SelectItem key={b.id} value={b.id}>
                      {b.name}
                    </SelectItem>
                  ))}
                </SelectContent>
              </Select>
            </div>
          )}
          <div className="grid gap-2">
            <Label htmlFor="employee-name">Full Name *</Label>
            <Input id="employee-name" value={form.fullName} placeholder="Jordan Ellis" onChange={(e) => set('fullName', e.target.value)} />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="employee-email">Email *</Label>
            <Input
              id="employee-email"
              type="email"
              value={form.email}
              placeholder="jordan.ellis@example.com"
              onChange={(e) => set('email', e.target.value)}
            />
          </div>
          <div className="grid gap-2">
            <Label>Phone</Label>
            <PhoneInput value={form.phoneNumber} onChange={(v) => set('phoneNumber', v)} placeholder="+1 202 555 0123" />
          </div>
          {!editing && (
            <div className="grid gap-2">
              <Label htmlFor="employee-password">Password *</Label>
              <PasswordInput
                id="employee-password"
                value={form.password}
                placeholder="Min 8 characters"
                onChange={(e) => set('password', e.target.value)}
              />
            </div>
          )}
          <div className="grid gap-2">
            <Label htmlFor="employee-template">Role Template</Label>
            <Select
              value={form.customRoleId ?? ''}
              onValueChange={(choice) => onFormChange(applyTemplate(form, choice, props.roles))}
            >
              <SelectTrigger className="w-full" id="employee-template" aria-label="Role Template">
                <SelectValue placeholder="Select a role template (optional)" />
              </SelectTrigger>
              <SelectContent>
                <SelectItem value={NO_TEMPLATE}>No role template</SelectItem>
                {props.roles.map((r) => (
                  <SelectItem key={r.id} value={r.id}>
                    <ShieldIcon className="size-4 text-blue-600" aria-hidden />
                    {r.name} ({r.permissionCodes.length} perms)
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </div>
          {editing && (
            <div className="flex items-center justify-between rounded-md border border-border p-3">
              <div>
                <p className="text-sm font-medium text-foreground">Account Status</p>
                <p className="text-xs text-muted-foreground">
                  {form.isActive ? 'Employee can log in and access the system' : 'Employee is blocked from logging in'}
                </p>
              </div>
              <div className="flex items-center gap-2">
                <span className={cn('text-sm', form.isActive ? 'text-green-600' : 'text-muted-foreground')}>
                  {form.isActive ? 'Active' : 'Inactive'}
                </span>
                <Switch aria-label="Account Status" checked={form.isActive} onCheckedChange={(on) => set('isActive', on)} />
              </div>
            </div>
          )}
          {!editing && (
            <div className="grid gap-4 border-t border-border pt-4">
              {props.canManageDepartments && (
                <DepartmentField
                  id="employee-department"
                  value={props.departmentId}
                  onChange={props.onDepartmentChange}
                  departments={props.departments}
                  onAddDepartment={props.onAddDepartment}
                />
              )}
              <div className="grid gap-2">
                <Label htmlFor="employee-salary">Base Salary ({props.currencySymbol})</Label>
                <Input
                  id="employee-salary"
                  type="number"
                  min={0}
                  step="0.01"
                  placeholder="0.00"
                  value={props.baseSalary}
                  onChange={(e) => props.onBaseSalaryChange(e.target.value)}
                />
                <p className="text-xs text-muted-foreground">Monthly base salary. You can update this later from the HRMS profile.</p>
              </div>
            </div>
          )}
          {props.isMedical && (
            <fieldset className="grid gap-3 rounded-md border border-border p-3">
              <legend className="px-1 text-sm font-medium">Medical Working Schedule</legend>
              <div className="grid gap-2">
                <Label>Working Days</Label>
                <div className="flex flex-wrap gap-1">
                  {WEEK_DAYS.map((day) => {
                    const chosen = schedule.workingDays.includes(day)
                    return (
                      <Button
                        key={day}
                        type="button"
                        size="sm"
                        variant={chosen ? 'default' : 'outline'}
                        aria-pressed={chosen}
                        onClick={() => onScheduleChange({ ...schedule, workingDays: toggleDay(schedule.workingDays, day) })}
                      >
                        {day}
                      </Button>
                    )
                  })}
                </div>
              </div>
              <div className="grid grid-cols-2 gap-3">
                <div className="grid gap-2">
                  <Label htmlFor="schedule-start">Start Time</Label>
                  <Input
                    id="schedule-start"
                    type="time"
                    value={schedule.workStartTime}
                    onChange={(e) => onScheduleChange({ ...schedule, workStartTime: e.target.value })}
                  />
                </div>
                <div className="grid gap-2">
                  <Label htmlFor="schedule-end">End Time</Label>
                  <Input
                    id="schedule-end"
                    type="time"
                    value={schedule.workEndTime}
                    onChange={(e) => onScheduleChange({ ...schedule, workEndTime: e.target.value })}
                  />
                </div>
              </div>
            </fieldset>
          )}
          {props.handlesDeliveries && (
            <div className="grid gap-2">
              <p className="text-sm font-medium">Delivery</p>
              <div className="flex items-center justify-between rounded-md border border-border p-3">
                <div>
                  <p className="text-sm font-medium">Rider Access</p>
                  <p className="text-xs text-muted-foreground">Can view and manage their assigned deliveries</p>
                </div>
                <Switch
                  aria-label="Rider Access"
                  checked={form.permissionCodes.includes(RIDER_CODE)}
                  onCheckedChange={(on) => set('permissionCodes', withRider(form.permissionCodes, on))}
                />
              </div>
            </div>
          )}
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => props.onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={!canSubmit}>
              {editing ? (busy ? 'Saving...' : 'Save Changes') : busy ? 'Creating...' : 'Add Employee'}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}
