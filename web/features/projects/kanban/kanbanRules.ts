// The board's rules: the drop that moves a card, a task's shown priority, and the task dialog's body.

export type Priority = 'low' | 'medium' | 'high'
export const priorities: Priority[] = ['low', 'medium', 'high']

export interface KanbanTask {
  id: string
  title: string
  description?: string | null
  priority?: Priority | null
  dueDate?: string | null
  assignedTo?: { id: string; fullName: string } | null
}

export interface KanbanColumn {
  id: string
  name: string
  tasks: KanbanTask[]
}

/** A missing priority shows, and opens, as medium. */
export const priorityOf = (task: Pick<KanbanTask, 'priority'>): Priority =>
  task.priority && priorities.includes(task.priority) ? task.priority : 'medium'

/** The column of the card being dragged, by its id. */
export function columnOfTask(board: readonly KanbanColumn[], taskId: string): string | null {
  for (const c of board) if (c.tasks.some((t) => t.id === taskId)) return c.id
  return null
}

/** The move a drop asks for, or null when the card is dropped on its own column (or is unknown). */
export function dropMove(board: readonly KanbanColumn[], taskId: string | null, columnId: string): { taskId: string; columnId: string } | null {
  if (!taskId) return null
  const from = columnOfTask(board, taskId)
  if (from === null || from === columnId) return null
  return { taskId, columnId }
}

export interface TaskForm {
  title: string
  description: string
  priority: Priority
  dueDate: string
  assignedToId: string
}

export const emptyTaskForm: TaskForm = { title: '', description: '', priority: 'medium', dueDate: '', assignedToId: '' }

export function taskFormOf(task: KanbanTask): TaskForm {
  return {
    title: task.title,
    description: task.description ?? '',
    priority: priorityOf(task),
    dueDate: task.dueDate ?? '',
    assignedToId: task.assignedTo?.id ?? '',
  }
}

/**
 * The body of a task save, or null for a blank title. A new task leaves out an empty description, due
 * date and assignee; an edit sends them as null so that emptying a field clears it.
 */
export function taskBody(form: TaskForm, columnId: string, editing: boolean): Record<string, unknown> | null {
  const title = form.title.trim()
  if (!title) return null
  const body: Record<string, unknown> = { columnId, title, priority: form.priority }
  const optional = { description: form.description.trim(), dueDate: form.dueDate, assignedToId: form.assignedToId }
  for (const [key, value] of Object.entries(optional)) {
    if (value) body[key] = value
    else if (editing) body[key] = null
  }
  return body
}

export const priorityChip: Record<Priority, string> = {
  low: 'bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-300',
  medium: 'bg-yellow-100 text-yellow-800 dark:bg-yellow-900/40 dark:text-yellow-300',
  high: 'bg-red-100 text-red-800 dark:bg-red-900/40 dark:text-red-300',
}

export const capitalised = (s: string) => s.charAt(0).toUpperCase() + s.slice(1)
