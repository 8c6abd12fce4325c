// What the money pages share: the payroll staff picker, grey loading bars and date text.
import { format } from 'date-fns'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { parseDateOnly } from '@ui/workday'
import type { PayrollStaff } from '../payroll/payrollSlice'

export function EmployeeSelect({ id, staff, value, onChange }: { id: string; staff: PayrollStaff[]; value: string; onChange: (v: string) => void }) {
  return (
    <Select value={value} onValueChange={onChange}>
      <SelectTrigger id={id} aria-label="Employee *">
        <SelectValue placeholder="Select employee" />
      </SelectTrigger>
      <SelectContent>
        {staff.map((m) => (
          <SelectItem key={m.id} value={m.id}>
            {m.name}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  )
}

export function LoadingBars() {
  return (
    <div className="space-y-3" aria-label="Loading">
      {[0, 1, 2].map((i) => (
        <div key={i} className="h-20 animate-pulse rounded-lg bg-muted" />
      ))}
    </div>
  )
}

/** A calendar date as "dd MMM yyyy". */
export function calendarDate(date: string | null | undefined): string {
  if (!date) return '—'
  return format(parseDateOnly(date.slice(0, 10)), 'dd MMM yyyy')
}

/** A number field's value, or undefined when it is not a number. */
export function numberOrUndefined(text: string): number | undefined {
  const n = Number.parseFloat(text)
  return Number.isFinite(n) ? n : undefined
}
