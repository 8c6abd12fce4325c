// "/admin/tasks": managers create, assign, follow and delete tasks; others see and move their own.
import * as React from 'react'
import { PlusIcon, Trash2Icon } from 'lucide-react'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Textarea } from '@ui/textarea'
import { CardSkeletons, dayText, PriorityBadge, StatusBadge, StatusChips, StatusSelect, type StatusFilter } from './TaskCards'
import { createTask, deleteTask, fetchStaff, fetchTasks, selectAdminTasks, updateTaskStatus } from './adminTasksSlice'
import { canChangeStatus, tasksOfStatus, type StaffTask, type TaskPriority } from './taskRules'

const emptyForm = { title: '', description: '', priority: 'medium' as TaskPriority, dueDate: '', assignedToId: '' }
const selectClasses = 'h-9 w-full rounded-md border border-input bg-transparent px-3 text-sm'

export default function TasksPage() {
  const dispatch = useAppDispatch()
  const user = useAppSelector((s) => s.auth.user)
  const manages = user?.role === 'admin' || !!user?.permissionCodes?.includes('manage_tasks')
  const { items, staffList, loading, actionLoading } = useAppSelector(selectAdminTasks)
  const [filter, setFilter] = React.useState<StatusFilter>('all')
  const [adding, setAdding] = React.useState(false)
  const [form, setForm] = React.useState(emptyForm)
  const [removing, setRemoving] = React.useState<StaffTask | null>(null)

  const reload = React.useCallback(() => {
    void dispatch(fetchTasks()).then((result) => {
      if (fetchTasks.rejected.match(result)) toast.error(result.payload || 'Failed to load tasks')
    })
  }, [dispatch])
  React.useEffect(reload, [reload])

  const openAdd = () => {
    setForm(emptyForm)
    if (staffList.length === 0) void dispatch(fetchStaff())
    setAdding(true)
  }

  const add = async (event: React.FormEvent) => {
    event.preventDefault()
    if (!form.title.trim() || actionLoading) return
    const result = await dispatch(createTask({ ...form, assignedToId: form.assignedToId || undefined }))
    if (createTask.fulfilled.match(result)) {
      toast.success('Task created')
      setAdding(false)
      reload()
    } else toast.error(result.payload || 'Failed to create task')
  }

  const move = async (task: StaffTask, status: StaffTask['status']) => {
    const result = await dispatch(updateTaskStatus({ id: task.id, status }))
    if (updateTaskStatus.rejected.match(result)) toast.error('Failed to update status')
    reload()
  }

  const confirmDelete = async () => {
    if (!removing) return
    const result = await dispatch(deleteTask(removing.id))
    if (deleteTask.fulfilled.match(result)) {
      toast.success('Task deleted')
      setRemoving(null)
      reload()
    } else toast.error(result.payload || 'Failed to delete task')
  }

  const shown = tasksOfStatus(items, filter)
  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Tasks</h1>
          <p className="text-sm text-muted-foreground">{manages ? 'Create and assign tasks to employees' : 'Your assigned tasks'}</p>
        </div>
        {manages && (
          <Button onClick={openAdd}>
            <PlusIcon />
            Add Task
          </Button>
        )}
      </div>
      <StatusChips value={filter} onChange={setFilter} />
      {loading ? (
        <CardSkeletons count={5} />
      ) : shown.length === 0 ? (
        <p className="rounded-lg border border-border bg-card p-8 text-center text-muted-foreground">No tasks found.</p>
      ) : (
        <div className="space-y-3">
          {shown.map((task) => (
            <div key={task.id} className="flex flex-wrap items-start justify-between gap-4 rounded-lg border border-border bg-card p-4" data-testid="task-card">
              <div className="min-w-0 space-y-1">
                <div className="flex gap-2">
                  <StatusBadge status={task.status} />
                  <PriorityBadge priority={task.priority} />
                </div>
                <p className="font-medium text-foreground">{task.title}</p>
                {task.description && <p className="text-sm text-muted-foreground">{task.description}</p>}
                <div className="flex flex-wrap gap-4 text-xs text-muted-foreground">
                  {task.assignedTo && <span>Assigned to: {task.assignedTo.name}</span>}
                  {task.dueDate && <span>Due: {dayText(task.dueDate)}</span>}
                </div>
              </div>
              <div className="flex items-center gap-2">
                {canChangeStatus(task, user ? String(user.id) : undefined, manages) && <StatusSelect value={task.status} title={task.title} onChange={(s) => void move(task, s)} />}
                {manages && (
                  <Button variant="ghost" size="icon" aria-label={`Delete ${task.title}`} onClick={() => setRemoving(task)}>
                    <Trash2Icon className="text-red-600" />
                  </Button>
                )}
              </div>
            </div>
          ))}
        </div>
      )}

      <Dialog open={adding} onOpenChange={setAdding}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Add Task</DialogTitle>
          </DialogHeader>
          <form className="grid gap-4" onSubmit={(e) => void add(e)}>
            <div className="grid gap-2">
              <Label htmlFor="task-title">Title *</Label>
              <Input id="task-title" placeholder="Task title" value={form.title} onChange={(e) => setForm({ ...form, title: e.target.value })} />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="task-description">Description</Label>
              <Textarea
                id="task-description"
                rows={3}
                placeholder="Optional description..."
                value={form.description}
                onChange={(e) => setForm({ ...form, description: e.target.value })}
              />
            </div>
            <div className="grid grid-cols-2 gap-4">
              <div className="grid gap-2">
                <Label htmlFor="task-priority">Priority</Label>
                <select id="task-priority" className={selectClasses} value={form.priority} onChange={(e) => setForm({ ...form, priority: e.target.value as TaskPriority })}>
                  <option value="low">Low</option>
                  <option value="medium">Medium</option>
                  <option value="high">High</option>
                </select>
              </div>
              <div className="grid gap-2">
                <Label htmlFor="task-due">Due Date</Label>
                <Input id="task-due" type="date" value={form.dueDate} onChange={(e) => setForm({ ...form, dueDate: e.target.value })} />
              </div>
            </div>
            <div className="grid gap-2">
              <Label htmlFor="task-assignee">Assign To</Label>
              <select id="task-assignee" className={selectClasses} value={form.assignedToId} onChange={(e) => setForm({ ...form, assignedToId: e.target.value })}>
                <option value="">Select employee (optional)</option>
                {staffList.map((m) => (
                  <option key={m.id} value={m.id}>
                    {m.name}
                  </option>
                ))}
              </select>
            </div>
            <DialogFooter>
              <Button type="submit" disabled={!form.title.trim() || actionLoading}>
                {actionLoading ? 'Adding...' : 'Add Task'}
              </Button>
            </DialogFooter>
          </form>
        </DialogContent>
      </Dialog>

      <DeleteDialog
        open={!!removing}
        onOpenChange={(open) => !open && setRemoving(null)}
        onConfirm={() => void confirmDelete()}
        loading={actionLoading}
        title="Delete Task"
        description={
          <>
            Delete <strong>{removing?.title}</strong>? This action cannot be undone.
          </>
        }
      />
    </div>
  )
}
