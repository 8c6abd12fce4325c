// What the money pages share: the payroll staff picker, grey loading bars, the list of records and date text.
import type { ReactNode } from 'react'
import { format } from 'date-fns'
import type { LucideIcon } from 'lucide-react'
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

/** Records as cards behind their icon; bars while loading and the icon with `empty` when there are none. */
export function RecordList<T extends { id: string }>({
  loading,
  items,
  icon: Icon,
  iconClass,
  empty,
  label,
  children,
}: {
  loading: boolean
  items: readonly T[]
  icon: LucideIcon
  /** The colour of the icon in front of each record. */
  iconClass: string
  empty: string
  label: (item: T) => string
  children: (item: T) => ReactNode
}) {
  if (loading) return <LoadingBars />
  if (items.length === 0)
    return (
      <div className="flex flex-col items-center gap-2 rounded-lg border border-dashed border-border p-10 text-muted-foreground">
        <Icon className="size-10" />
        <p>{empty}</p>
      </div>
    )
  return (
    <ul className="space-y-3">
      {items.map((item) => (
        <li key={item.id} className="flex flex-wrap items-center gap-4 rounded-lg border border-border bg-card p-4" aria-label={label(item)}>
          <Icon className={`size-8 ${iconClass}`} aria-hidden />
          {children(item)}
        </li>
      ))}
    </ul>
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
