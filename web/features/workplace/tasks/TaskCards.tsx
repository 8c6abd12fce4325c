// Pieces both task pages share: the status chips, the badges, a status select and the due date.
import { format } from 'date-fns'
import { CheckCircle2Icon, CircleIcon, LoaderIcon } from 'lucide-react'
import { parseDateOnly } from '@ui/workday'
import { cn } from '@ui/utils'
import { priorityColour, priorityLabel, statusColour, statusLabel, knownStatus, taskStatuses, type TaskStatus } from './taskRules'

export type StatusFilter = 'all' | TaskStatus

export function dayText(date: string): string {
  return format(parseDateOnly(date.slice(0, 10)), 'dd MMM yyyy')
}

export function StatusChips({ value, onChange }: { value: StatusFilter; onChange: (v: StatusFilter) => void }) {
  const chips: Array<{ value: StatusFilter; label: string }> = [{ value: 'all', label: 'All' }, ...taskStatuses]
  return (
    <div className="flex flex-wrap gap-2" role="group" aria-label="Filter by status">
      {chips.map((c) => (
        <button
          key={c.value}
          type="button"
          aria-pressed={value === c.value}
          onClick={() => onChange(c.value)}
          className={cn(
            'rounded-full border px-3 py-1 text-sm',
            value === c.value ? 'border-primary bg-primary text-primary-foreground' : 'border-border bg-card text-foreground',
          )}
        >
          {c.label}
        </button>
      ))}
    </div>
  )
}

const icons = { pending: CircleIcon, in_progress: LoaderIcon, completed: CheckCircle2Icon }

export function StatusBadge({ status }: { status: string }) {
  const Icon = icons[knownStatus(status)]
  return (
    <span className={cn('inline-flex items-center gap-1 rounded-md px-2 py-0.5 text-xs font-medium', statusColour(status))} data-testid="task-status">
      <Icon className="size-3" />
      {statusLabel(status)}
    </span>
  )
}

export function PriorityBadge({ priority }: { priority: string }) {
  return <span className={cn('rounded-md px-2 py-0.5 text-xs font-medium', priorityColour(priority))}>{priorityLabel(priority)}</span>
}

export function StatusSelect({ value, title, onChange }: { value: string; title: string; onChange: (s: TaskStatus) => void }) {
  return (
    <select
      aria-label={`Status of ${title}`}
      className="h-9 rounded-md border border-input bg-transparent px-2 text-sm"
      value={knownStatus(value)}
      onChange={(e) => onChange(e.target.value as TaskStatus)}
    >
      {taskStatuses.map((s) => (
        <option key={s.value} value={s.value}>
          {s.label}
        </option>
      ))}
    </select>
  )
}

export function CardSkeletons({ count }: { count: number }) {
  return (
    <div className="space-y-3" aria-label="Loading">
      {Array.from({ length: count }, (_, i) => (
        <div key={i} className="h-24 animate-pulse rounded-lg bg-muted" />
      ))}
    </div>
  )
}
