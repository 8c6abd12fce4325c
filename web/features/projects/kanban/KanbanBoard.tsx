// A project's board: columns of task cards, dragged between columns with native drag and drop, and the
// column, task and delete dialogs. The board is fetched again after every change.
import * as React from 'react'
import { toast } from 'sonner'
import { CalendarIcon, MoreHorizontalIcon, PencilIcon, PlusIcon, Trash2Icon } from 'lucide-react'
import { useAppDispatch, useAppSelector } from '@core/store'
import { readProjectStaff, type ProjectStaffMember } from '../projectRequests'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from '@ui/dropdown-menu'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Textarea } from '@ui/textarea'
import { cn } from '@ui/utils'
import {
  createColumn,
  createKanbanTask,
  deleteColumn,
  deleteKanbanTask,
  fetchKanban,
  updateColumn,
  updateKanbanTask,
  type ProjectsState,
} from '../projectsSlice'
import {
  capitalised,
  dropMove,
  emptyTaskForm,
  priorities,
  priorityChip,
  priorityOf,
  taskBody,
  taskFormOf,
  type KanbanColumn,
  type KanbanTask,
  type Priority,
  type TaskForm,
} from './kanbanRules'

type WithProjects = { admin: { projects: ProjectsState } }
const selectBoard = (state: WithProjects) => state.admin.projects.kanban as KanbanColumn[]
const selectBoardLoading = (state: WithProjects) => state.admin.projects.kanbanLoading

interface Settled {
  meta: { requestStatus: 'fulfilled' | 'rejected' }
  payload?: unknown
}

type ColumnDialog = { mode: 'add' } | { mode: 'rename'; column: KanbanColumn }
type TaskDialog = { columnId: string; task: KanbanTask | null }
type DeleteDialog = { kind: 'column'; id: string } | { kind: 'task'; id: string }

export function KanbanBoard({ projectId }: { projectId: string }) {
  const dispatch = useAppDispatch()
  const board = useAppSelector(selectBoard)
  const loading = useAppSelector(selectBoardLoading)
  const [staff, setStaff] = React.useState<ProjectStaffMember[]>([])
  const [dragged, setDragged] = React.useState<string | null>(null)
  const [over, setOver] = React.useState<string | null>(null)
  const [columnDialog, setColumnDialog] = React.useState<ColumnDialog | null>(null)
  const [columnName, setColumnName] = React.useState('')
  const [taskDialog, setTaskDialog] = React.useState<TaskDialog | null>(null)
  const [form, setForm] = React.useState<TaskForm>(emptyTaskForm)
  const [removing, setRemoving] = React.useState<DeleteDialog | null>(null)

  const reload = React.useCallback(() => void dispatch(fetchKanban(projectId)), [dispatch, projectId])
  React.useEffect(() => {
    reload()
  }, [reload])
  React.useEffect(() => {
    let live = true
    readProjectStaff().then(
      (list) => live && setStaff(list),
      () => {},
    )
    return () => {
      live = false
    }
  }, [])

  // Toasts the outcome; true when the change went through (the board is then reloaded).
  const settle = async (request: Promise<Settled>, done: string) => {
    const result = await request
    if (result.meta.requestStatus === 'fulfilled') {
      toast.success(done)
      reload()
      return true
    }
    toast.error(typeof result.payload === 'string' ? result.payload : 'Failed')
    return false
  }

  const openColumn = (dialog: ColumnDialog) => {
    setColumnName(dialog.mode === 'rename' ? dialog.column.name : '')
    setColumnDialog(dialog)
  }
  const saveColumn = async () => {
    const name = columnName.trim()
    if (!name || !columnDialog) return
    const ok =
      columnDialog.mode === 'add'
        ? await settle(dispatch(createColumn({ projectId, name })), 'Column added')
        : await settle(dispatch(updateColumn({ projectId, colId: columnDialog.column.id, name })), 'Column renamed')
    if (ok) setColumnDialog(null)
  }

  const openTask = (columnId: string, task: KanbanTask | null) => {
    setForm(task ? taskFormOf(task) : emptyTaskForm)
    setTaskDialog({ columnId, task })
  }
  const saveTask = async () => {
    if (!taskDialog) return
    const body = taskBody(form, taskDialog.columnId, taskDialog.task !== null)
    if (!body) return
    const ok = taskDialog.task
      ? await settle(dispatch(updateKanbanTask({ projectId, taskId: taskDialog.task.id, ...body })), 'Task updated')
      : await settle(dispatch(createKanbanTask({ projectId, ...body })), 'Task added')
    if (ok) setTaskDialog(null)
  }

  const confirmDelete = async () => {
    if (!removing) return
    const ok =
      removing.kind === 'column'
        ? await settle(dispatch(deleteColumn({ projectId, colId: removing.id })), 'Column deleted')
        : await settle(dispatch(deleteKanbanTask({ projectId, taskId: removing.id })), 'Task deleted')
    if (ok) {
      if (removing.kind === 'task') setTaskDialog(null)
      setRemoving(null)
    }
  }

  const drop = (columnId: string) => {
    const move = dropMove(board, dragged, columnId)
    setDragged(null)
    setOver(null)
    if (move) void settle(dispatch(updateKanbanTask({ projectId, ...move })), 'Task updated')
  }

  if (loading && board.length === 0) return <p className="p-4 text-sm text-muted-foreground">Loading board…</p>
  if (!board) return null

  return (
    <div className="flex gap-4 overflow-x-auto pb-4" aria-label="Board">
      {board.map((column) => (
        <section
          key={column.id}
          aria-label={`Column ${column.name}`}
          className={cn(
            'flex w-72 shrink-0 flex-col rounded-xl border bg-muted/40 p-3',
            over === column.id && 'border-blue-400 bg-blue-50 dark:bg-blue-950/30',
          )}
          onDragOver={(e) => {
            e.preventDefault()
            if (over !== column.id) setOver(column.id)
          }}
          onDragLeave={() => setOver((v) => (v === column.id ? null : v))}
          onDrop={(e) => {
            e.preventDefault()
            drop(column.id)
          }}
        >
          <header className="mb-3 flex items-center justify-between gap-2">
            <h3 className="font-semibold">
              {column.name} <span className="text-xs font-normal text-muted-foreground">{column.tasks.length}</span>
            </h3>
            <DropdownMenu>
              <DropdownMenuTrigger asChild>
                <Button variant="ghost" size="icon" aria-label={`Column menu ${column.name}`}>
                  <MoreHorizontalIcon />
                </Button>
              </DropdownMenuTrigger>
              <DropdownMenuContent align="end">
                <DropdownMenuItem onSelect={() => openColumn({ mode: 'rename', column })}>
                  <PencilIcon /> Rename
                </DropdownMenuItem>
                <DropdownMenuItem className="text-red-600" onSelect={() => setRemoving({ kind: 'column', id: column.id })}>
                  <Trash2Icon /> Delete
                </DropdownMenuItem>
              </DropdownMenuContent>
            </DropdownMenu>
          </header>
          <ul className="flex min-h-12 flex-col gap-2">
            {column.tasks.map((task) => {
              const priority = priorityOf(task)
              return (
                <li
                  key={task.id}
                  draggable
                  aria-label={`Task ${task.title}`}
                  onDragStart={(e) => {
                    e.dataTransfer.effectAllowed = 'move'
                    e.dataTransfer.setData('text/plain', task.id)
                    setDragged(task.id)
                  }}
                  onDragEnd={() => {
                    setDragged(null)
                    setOver(null)
                  }}
                  className={cn('cursor-grab rounded-lg border bg-card p-3 shadow-xs', dragged === task.id && 'opacity-50')}
                >
                  <div className="flex items-start justify-between gap-2">
                    <p className="font-medium">{task.title}</p>
                    <Button variant="ghost" size="icon" className="size-6" aria-label={`Edit ${task.title}`} onClick={() => openTask(column.id, task)}>
                      <PencilIcon className="size-3" />
                    </Button>
                  </div>
                  {task.description && <p className="line-clamp-2 text-xs text-muted-foreground">{task.description}</p>}
                  <div className="mt-2 flex flex-wrap items-center gap-2 text-xs">
                    <span className={cn('rounded-full px-2 py-0.5 font-medium', priorityChip[priority])}>{capitalised(priority)}</span>
                    {task.dueDate && (
                      <span className="inline-flex items-center gap-1 text-muted-foreground">
                        <CalendarIcon className="size-3" /> {task.dueDate}
                      </span>
                    )}
                  </div>
                  {task.assignedTo && (
                    <div className="mt-2 flex items-center gap-2 text-xs">
                      <span className="flex size-5 items-center justify-center rounded-full bg-primary/10 font-semibold text-primary">
                        {task.assignedTo.fullName.charAt(0).toUpperCase()}
                      </span>
                      {task.assignedTo.fullName}
                    </div>
                  )}
                </li>
              )
            })}
          </ul>
          <Button variant="ghost" size="sm" className="mt-2 justify-start" onClick={() => openTask(column.id, null)}>
            <PlusIcon /> Add task
          </Button>
        </section>
      ))}
      <button
        type="button"
        onClick={() => openColumn({ mode: 'add' })}
        className="flex h-24 w-72 shrink-0 items-center justify-center gap-2 rounded-xl border-2 border-dashed text-sm text-muted-foreground hover:bg-muted/50"
      >
        <PlusIcon className="size-4" /> Add column
      </button>

      <Dialog open={columnDialog !== null} onOpenChange={(open) => !open && setColumnDialog(null)}>
        <DialogContent>
          <DialogHeader>
            <DialogTitle>{columnDialog?.mode === 'rename' ? 'Rename Column' : 'Add Column'}</DialogTitle>
          </DialogHeader>
          <div className="grid gap-2">
            <Label htmlFor="kanban-column-name">Column Name</Label>
            <Input
              id="kanban-column-name"
              placeholder="e.g. In Review"
              value={columnName}
              onChange={(e) => setColumnName(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === 'Enter') void saveColumn()
              }}
            />
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={() => setColumnDialog(null)}>
              Cancel
            </Button>
            <Button onClick={() => void saveColumn()}>{columnDialog?.mode === 'rename' ? 'Save' : 'Add'}</Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <Dialog open={taskDialog !== null} onOpenChange={(open) => !open && setTaskDialog(null)}>
        <DialogContent>
          <DialogHeader>
            <DialogTitle>{taskDialog?.task ? 'Edit Task' : 'Add Task'}</DialogTitle>
          </DialogHeader>
          <div className="grid gap-3">
            <div className="grid gap-1">
              <Label htmlFor="kanban-task-title">
                Title <span className="text-red-500">*</span>
              </Label>
              <Input id="kanban-task-title" placeholder="Task title" value={form.title} onChange={(e) => setForm({ ...form, title: e.target.value })} />
            </div>
            <div className="grid gap-1">
              <Label htmlFor="kanban-task-description">Description</Label>
              <Textarea
                id="kanban-task-description"
                placeholder="Optional details…"
                value={form.description}
                onChange={(e) => setForm({ ...form, description: e.target.value })}
              />
            </div>
            <div className="grid grid-cols-2 gap-3">
              <div className="grid gap-1">
                <Label htmlFor="kanban-task-priority">Priority</Label>
                <select
                  id="kanban-task-priority"
                  className="h-9 rounded-md border bg-background px-2"
                  value={form.priority}
                  onChange={(e) => setForm({ ...form, priority: e.target.value as Priority })}
                >
                  {priorities.map((p) => (
                    <option key={p} value={p}>
                      {capitalised(p)}
                    </option>
                  ))}
                </select>
              </div>
              <div className="grid gap-1">
                <Label htmlFor="kanban-task-due">Due Date</Label>
                <Input id="kanban-task-due" type="date" value={form.dueDate} onChange={(e) => setForm({ ...form, dueDate: e.target.value })} />
              </div>
            </div>
            <div className="grid gap-1">
              <Label htmlFor="kanban-task-assignee">Assign To</Label>
              <select
                id="kanban-task-assignee"
                className="h-9 rounded-md border bg-background px-2"
                value={form.assignedToId}
                onChange={(e) => setForm({ ...form, assignedToId: e.target.value })}
              >
                <option value="">Unassigned</option>
                {staff.filter((m) => m.role !== 'project-client').map((m) => (
                  <option key={m.id} value={m.id}>
                    {m.fullName ?? m.name}
                  </option>
                ))}
                {form.assignedToId && !staff.some((m) => m.id === form.assignedToId) && taskDialog?.task?.assignedTo && (
                  <option value={form.assignedToId}>{taskDialog.task.assignedTo.fullName}</option>
                )}
              </select>
            </div>
          </div>
          <DialogFooter className="sm:justify-between">
            {taskDialog?.task ? (
              <Button variant="ghost" className="text-red-600" onClick={() => setRemoving({ kind: 'task', id: taskDialog.task!.id })}>
                <Trash2Icon /> Delete
              </Button>
            ) : (
              <span />
            )}
            <div className="flex gap-2">
              <Button variant="outline" onClick={() => setTaskDialog(null)}>
                Cancel
              </Button>
              <Button onClick={() => void saveTask()}>{taskDialog?.task ? 'Save' : 'Add'}</Button>
            </div>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <Dialog open={removing !== null} onOpenChange={(open) => !open && setRemoving(null)}>
        <DialogContent>
          <DialogHeader>
            <DialogTitle>Confirm Delete</DialogTitle>
          </DialogHeader>
          <p className="text-sm">
            {removing?.kind === 'column'
              ? 'Delete this column? All tasks inside will be permanently removed.'
              : 'Delete this task? This cannot be undone.'}
          </p>
          <DialogFooter>
            <Button variant="outline" onClick={() => setRemoving(null)}>
              Cancel
            </Button>
            <Button variant="destructive" onClick={() => void confirmDelete()}>
              Delete
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  )
}

export default KanbanBoard
