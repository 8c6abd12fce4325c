// Staff task values: labels and colours of statuses and priorities, and who may move a task.
export type TaskStatus = 'pending' | 'in_progress' | 'completed'
export type TaskPriority = 'low' | 'medium' | 'high'

export interface StaffTask {
  id: string
  title: string
  description?: string | null
  dueDate?: string | null
  priority: TaskPriority
  status: TaskStatus
  assignedToId?: string | null
  assignedTo?: { id: string; name: string } | null
  createdBy?: { name?: string | null } | null
}

export const taskStatuses: Array<{ value: TaskStatus; label: string }> = [
  { value: 'pending', label: 'Pending' },
  { value: 'in_progress', label: 'In Progress' },
  { value: 'completed', label: 'Completed' },
]

const statusColours: Record<TaskStatus, string> = {
  pending: 'bg-muted text-muted-foreground',
  in_progress: 'bg-blue-100 text-blue-700',
  completed: 'bg-green-100 text-green-700',
}
const priorityColours: Record<TaskPriority, string> = {
  low: 'bg-muted text-muted-foreground',
  medium: 'bg-yellow-100 text-yellow-800',
  high: 'bg-red-100 text-red-700',
}

/** A known status, or "pending" for anything else. */
export function knownStatus(status: string | null | undefined): TaskStatus {
  return taskStatuses.some((s) => s.value === status) ? (status as TaskStatus) : 'pending'
}

export function statusLabel(status: string | null | undefined): string {
  const known = knownStatus(status)
  return taskStatuses.find((s) => s.value === known)!.label
}

export function statusColour(status: string | null | undefined): string {
  return statusColours[knownStatus(status)]
}

export function priorityColour(priority: string | null | undefined): string {
  return priorityColours[(priority as TaskPriority) in priorityColours ? (priority as TaskPriority) : 'medium']
}

export function priorityLabel(priority: string | null | undefined): string {
  const text = priority || 'medium'
  return text.charAt(0).toUpperCase() + text.slice(1)
}

/** A task may still be moved when it is not completed and the user manages tasks or is its assignee. */
export function canChangeStatus(task: StaffTask, userId: string | undefined, manages: boolean): boolean {
  if (task.status === 'completed') return false
  return manages || (!!userId && task.assignedToId === userId)
}

/** The tasks of a status chip ("all" keeps every task). */
export function tasksOfStatus(tasks: StaffTask[], filter: 'all' | TaskStatus): StaffTask[] {
  return filter === 'all' ? tasks : tasks.filter((t) => knownStatus(t.status) === filter)
}
