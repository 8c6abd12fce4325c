// "/admin/tasks": managers create, assign, follow and delete tasks; others see and move their own.
import * as React from 'react'
import { PlusIcon } from 'lucide-react'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DeleteButton } from '@ui/delete-button'
import { FormDialog } from '@ui/form-dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PageHeader } from '@ui/page-header'
import { Textarea } from '@ui/textarea'
import { toasted } from '@ui/toasted'
import { useRemoval } from '@ui/use-removal'
import { CardList, selectClasses, useManages, WorkCard } from '../WorkCards'
import { dayText, PriorityBadge, StatusBadge, StatusChips, StatusSelect, type StatusFilter } from './TaskCards'
import { createTask, deleteTask, fetchStaff, fetchTasks, selectAdminTasks, updateTaskStatus } from './adminTasksSlice'
import { canChangeStatus, tasksOfStatus, type StaffTask, type TaskPriority } from './taskRules'
import { toastRefusal } from '@ui/refusal-toast'

const emptyForm = { title: '', description: '', priority: 'medium' as TaskPriority, dueDate: '', assignedToId: '' }

export default function TasksPage() {
  const dispatch = useAppDispatch()
  const { user, manages } = useManages('manage_tasks')
  const { items, staffList, loading, actionLoading } = useAppSelector(selectAdminTasks)
  const [filter, setFilter] = React.useState<StatusFilter>('all')
  const [adding, setAdding] = React.useState(false)
  const [form, setForm] = React.useState(emptyForm)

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

  const add = async () => {
    const body = { ...form, assignedToId: form.assignedToId || undefined }
    if (await toasted(dispatch(createTask(body)), 'Task created', 'Failed to create task')) {
      setAdding(false)
      reload()
    }
  }

  const move = async (task: StaffTask, status: StaffTask['status']) => {
    const result = await dispatch(updateTaskStatus({ id: task.id, status }))
    if (updateTaskStatus.rejected.match(result)) toastRefusal('Failed to update status', result.payload)
    reload()
  }

  const removal = useRemoval<StaffTask>({
    title: 'Delete Task',
    describe: (task) => (
      <>
        Delete <strong>{task?.title}</strong>? This action cannot be undone.
      </>
    ),
    busy: actionLoading,
    remove: async (task) => {
      const removed = await toasted(dispatch(deleteTask(task.id)), 'Task deleted', 'Failed to delete task')
      if (removed) reload()
      return removed
    },
    keepOnFailure: true,
  })

  const shown = tasksOfStatus(items, filter)
  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Tasks"
        line={manages ? 'Create and assign tasks to employees' : 'Your assigned tasks'}
        action={
          manages && (
            <Button onClick={openAdd}>
              <PlusIcon />
              Add Task
            </Button>
          )
        }
      />
      <StatusChips value={filter} onChange={setFilter} />
      <CardList loading={loading} skeletons={[5, 'h-24']} items={shown} empty="No tasks found.">
        {(task) => (
          <WorkCard
            key={task.id}
            testId="task-card"
            badges={
              <>
                <StatusBadge status={task.status} />
                <PriorityBadge priority={task.priority} />
              </>
            }
            title={task.title}
            description={task.description && <p className="text-sm text-muted-foreground">{task.description}</p>}
            details={
              <>
                {task.assignedTo && <span>Assigned to: {task.assignedTo.name}</span>}
                {task.dueDate && <span>Due: {dayText(task.dueDate)}</span>}
              </>
            }
            actions={
              <div className="flex items-center gap-2">
                {canChangeStatus(task, user ? String(user.id) : undefined, manages) && <StatusSelect value={task.status} title={task.title} onChange={(s) => void move(task, s)} />}
                {manages && <DeleteButton name={task.title} onClick={() => removal.ask(task)} />}
              </div>
            }
          />
        )}
      </CardList>

      <FormDialog
        open={adding}
        onOpenChange={setAdding}
        title="Add Task"
        busy={actionLoading}
        submitLabel="Add Task"
        busyLabel="Adding..."
        ready={!!form.title.trim()}
        onSubmit={() => void add()}
        form
      >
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
      </FormDialog>

      {removal.dialog}
    </div>
  )
}
