// "/admin/kanban-board": a project picker (the first project preselected) and that project's board.
import * as React from 'react'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Label } from '@ui/label'
import { PageHeader } from '@ui/page-header'
import { Skeletons } from '@ui/skeletons'
import { cn } from '@ui/utils'
import { fetchProjects, selectProjects, type ProjectsState } from '../projectsSlice'
import { KanbanBoard } from './KanbanBoard'

const selectProjectsLoading = (state: { admin: { projects: ProjectsState } }) => state.admin.projects.loading

const statusChip = (status: string) =>
  status === 'Active' ? 'bg-green-100 text-green-800' : status === 'Completed' ? 'bg-gray-200 text-gray-800' : 'bg-yellow-100 text-yellow-800'

export default function KanbanBoardPage() {
  const dispatch = useAppDispatch()
  const projects = useAppSelector(selectProjects)
  const loading = useAppSelector(selectProjectsLoading)
  const [chosen, setChosen] = React.useState('')
  React.useEffect(() => {
    void dispatch(fetchProjects())
  }, [dispatch])
  React.useEffect(() => {
    if (!chosen && projects.length > 0) setChosen(projects[0].id)
  }, [chosen, projects])
  const project = projects.find((p) => p.id === chosen)

  return (
    <div className="space-y-6 p-6">
      <PageHeader title="Board" line="Plan a project's work across its columns" />
      <div className="grid max-w-sm gap-1">
        <Label htmlFor="kanban-project">Project</Label>
        <select
          id="kanban-project"
          className="h-9 rounded-md border bg-background px-2"
          value={chosen}
          disabled={loading || projects.length === 0}
          onChange={(e) => setChosen(e.target.value)}
        >
          {loading && projects.length === 0 ? (
            <option value="">Loading projects…</option>
          ) : projects.length === 0 ? (
            <option value="">No projects</option>
          ) : (
            projects.map((p) => (
              <option key={p.id} value={p.id}>
                {p.name}
              </option>
            ))
          )}
        </select>
      </div>
      {project && (
        <div className="flex flex-wrap items-center gap-3 text-sm">
          <span className={cn('rounded-full px-2 py-0.5 text-xs font-medium', statusChip(project.status))}>{project.status}</span>
          {project.marketplace && <span className="text-muted-foreground">{project.marketplace}</span>}
          {project.accountCode && <span className="text-muted-foreground">#{project.accountCode}</span>}
        </div>
      )}
      {loading && projects.length === 0 ? (
        <Skeletons count={3} layout="flex gap-4" block="h-64 w-72 rounded-xl" />
      ) : (
        project && <KanbanBoard projectId={project.id} />
      )}
    </div>
  )
}
