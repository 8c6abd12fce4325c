// "/staff/tasks": the tasks assigned to the signed-in employee, moved forward from their cards.
import * as React from 'react'
import { useAppDispatch, useAppSelector } from '@core/store'
import { CardSkeletons, dayText, PriorityBadge, StatusBadge, StatusChips, StatusSelect, type StatusFilter } from './TaskCards'
import { fetchAll, selectEmployeeTasks, updateStatus } from './employeeTasksSlice'
import { tasksOfStatus } from './taskRules'

export default function MyTasksPage() {
  const dispatch = useAppDispatch()
  const { tasks, loading } = useAppSelector(selectEmployeeTasks)
  const [filter, setFilter] = React.useState<StatusFilter>('all')

  React.useEffect(() => {
    void dispatch(fetchAll())
  }, [dispatch])

  const shown = tasksOfStatus(tasks, filter)
  return (
    <div className="space-y-6 p-6">
      <div>
        <h1 className="text-2xl font-semibold text-foreground">My Tasks</h1>
        <p className="text-sm text-muted-foreground">Tasks assigned to you</p>
      </div>
      <StatusChips value={filter} onChange={setFilter} />
      {loading && tasks.length === 0 ? (
        <CardSkeletons count={3} />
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
                  {task.dueDate && <span>Due: {dayText(task.dueDate)}</span>}
                  {task.createdBy?.name && <span>From: {task.createdBy.name}</span>}
                </div>
              </div>
              {task.status !== 'completed' && (
                <StatusSelect value={task.status} title={task.title} onChange={(status) => void dispatch(updateStatus({ id: task.id, status }))} />
              )}
            </div>
          ))}
        </div>
      )}
    </div>
  )
}
