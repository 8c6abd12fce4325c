// "/admin/internal-jobs": managers post, close and delete internal jobs and decide on the applications;
// everyone else reads them.
import * as React from 'react'
import { PlusIcon, UsersIcon } from 'lucide-react'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DeleteButton } from '@ui/delete-button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { FormDialog } from '@ui/form-dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PageHeader } from '@ui/page-header'
import { Skeletons } from '@ui/skeletons'
import { Textarea } from '@ui/textarea'
import { toasted } from '@ui/toasted'
import { useRemoval } from '@ui/use-removal'
import { cn } from '@ui/utils'
import { CardList, selectClasses, useManages, WorkCard } from '../WorkCards'
import {
  clearApplications,
  closeJob,
  createJob,
  deleteJob,
  fetchApplications,
  fetchJobs,
  selectAdminInternalJobs,
  updateAppStatus,
  type ApplicationStatus,
  type InternalJob,
  type JobBody,
} from './adminInternalJobsSlice'
import { dayText } from './JobBoardPage'
import { readList, send } from './workplaceRequests'
import { toastRefusal } from '@ui/refusal-toast'

const emptyForm: JobBody = { title: '', description: '', department: '', requirements: '', deadline: '' }
const jobColours: Record<string, string> = { open: 'bg-green-100 text-green-700', closed: 'bg-muted text-muted-foreground' }
const appColours: Record<string, string> = {
  applied: 'bg-blue-100 text-blue-700',
  reviewed: 'bg-yellow-100 text-yellow-800',
  accepted: 'bg-green-100 text-green-700',
  rejected: 'bg-red-100 text-red-700',
}
const appStatuses: Array<{ value: ApplicationStatus; label: string }> = [
  { value: 'applied', label: 'Applied' },
  { value: 'reviewed', label: 'Reviewed' },
  { value: 'accepted', label: 'Accepted' },
  { value: 'rejected', label: 'Rejected' },
]

function Pill({ colour, children }: { colour: string | undefined; children: React.ReactNode }) {
  return <span className={cn('rounded-md px-2 py-0.5 text-xs font-medium capitalize', colour ?? 'bg-muted')}>{children}</span>
}

export default function InternalJobsPage() {
  const dispatch = useAppDispatch()
  const { manages } = useManages('manage_internal_jobs')
  const { items, loading, actionLoading, applications, appsLoading } = useAppSelector(selectAdminInternalJobs)
  const [posting, setPosting] = React.useState(false)
  const [form, setForm] = React.useState<JobBody>(emptyForm)
  const [departments, setDepartments] = React.useState<Array<{ id: string; name: string }>>([])
  const [addingDept, setAddingDept] = React.useState(false)
  const [deptName, setDeptName] = React.useState('')
  const [deptBusy, setDeptBusy] = React.useState(false)
  const [viewing, setViewing] = React.useState<InternalJob | null>(null)

  const reload = React.useCallback(() => void dispatch(fetchJobs()), [dispatch])
  React.useEffect(reload, [reload])

  const loadDepartments = async () => {
    try {
      setDepartments(await readList<{ id: string; name: string }>('/admin/departments'))
    } catch {
      // the department select stays as it was
    }
  }

  const openPost = () => {
    setForm(emptyForm)
    setPosting(true)
    void loadDepartments()
  }

  const post = async () => {
    if (await toasted(dispatch(createJob(form)), 'Job posted', 'Failed to post job')) {
      setPosting(false)
      reload()
    }
  }

  const addDepartment = async () => {
    const name = deptName.trim()
    setDeptBusy(true)
    const refused = await send('/admin/departments', 'POST', { name }, 'Failed to add department')
    setDeptBusy(false)
    if (refused) {
      toastRefusal('Failed to add department', refused)
      return
    }
    toast.success('Department added')
    setForm((f) => ({ ...f, department: name }))
    setAddingDept(false)
    setDeptName('')
    void loadDepartments()
  }

  const close = async (job: InternalJob) => {
    const result = await dispatch(closeJob(job.id))
    if (closeJob.fulfilled.match(result)) {
      toast.success('Job closed')
      reload()
    } else toastRefusal('Failed to close job', result.payload)
  }

  const removal = useRemoval<InternalJob>({
    title: 'Delete Job Posting',
    describe: (job) => (
      <>
        Delete <strong>{job?.title}</strong>? All applications will also be removed.
      </>
    ),
    busy: actionLoading,
    remove: async (job) => {
      const removed = await toasted(dispatch(deleteJob(job.id)), 'Job deleted', 'Failed to delete job')
      if (removed) reload()
      return removed
    },
    keepOnFailure: true,
  })

  const openApplications = (job: InternalJob) => {
    setViewing(job)
    void dispatch(fetchApplications(job.id))
  }

  const closeApplications = () => {
    setViewing(null)
    dispatch(clearApplications())
  }

  const changeApp = async (appId: string, status: ApplicationStatus) => {
    const result = await dispatch(updateAppStatus({ appId, status }))
    if (updateAppStatus.rejected.match(result)) {
      toastRefusal('Failed to update application status', result.payload)
      if (viewing) void dispatch(fetchApplications(viewing.id))
    }
  }

  const departmentNames = departments.map((d) => d.name).sort((a, b) => a.localeCompare(b))

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Internal Job Board"
        line={manages ? 'Post internal job openings for employees' : 'Browse internal job opportunities'}
        action={
          manages && (
            <Button onClick={openPost}>
              <PlusIcon /> Post Job
            </Button>
          )
        }
      />

      <CardList loading={loading} skeletons={[4, 'h-28']} items={items} empty="No jobs posted yet.">
        {(job) => (
          <WorkCard
            key={job.id}
            testId="job-card"
            badges={
              <>
                <Pill colour={jobColours[job.status]}>{job.status}</Pill>
                {job.department && <span className="rounded-md border border-border px-2 py-0.5 text-xs">{job.department}</span>}
              </>
            }
            title={job.title}
            description={<p className="line-clamp-2 text-sm text-muted-foreground">{job.description}</p>}
            details={
              <>
                <span>Posted by {job.postedBy?.name || '—'}</span>
                {job.deadline && <span>Deadline: {dayText(job.deadline)}</span>}
              </>
            }
            actions={
              manages && (
                <div className="flex items-center gap-2">
                  <Button variant="outline" size="sm" onClick={() => openApplications(job)}>
                    <UsersIcon /> Applications
                  </Button>
                  {job.status === 'open' && (
                    <Button variant="outline" size="sm" disabled={actionLoading} onClick={() => void close(job)}>
                      Close
                    </Button>
                  )}
                  <DeleteButton name={job.title} onClick={() => removal.ask(job)} />
                </div>
              )
            }
          />
        )}
      </CardList>

      <FormDialog
        open={posting}
        onOpenChange={setPosting}
        title="Post Internal Job"
        width="sm:max-w-lg"
        busy={actionLoading}
        submitLabel="Post Job"
        busyLabel="Posting…"
        ready={!!form.title.trim() && !!form.description.trim()}
        onSubmit={() => void post()}
      >
        <div className="grid gap-4">
          <div className="grid gap-2">
            <Label htmlFor="job-title">Title *</Label>
            <Input id="job-title" placeholder="Job title" value={form.title} onChange={(e) => setForm({ ...form, title: e.target.value })} />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="job-description">Description *</Label>
            <Textarea
              id="job-description"
              rows={3}
              placeholder="Role description..."
              value={form.description}
              onChange={(e) => setForm({ ...form, description: e.target.value })}
            />
          </div>
          <div className="grid gap-2">
            <div className="flex items-center justify-between">
              <Label htmlFor="job-department">Department</Label>
              <button type="button" className="text-xs text-primary underline" onClick={() => setAddingDept(true)}>
                Add new
              </button>
            </div>
            <select id="job-department" className={selectClasses} value={form.department} onChange={(e) => setForm({ ...form, department: e.target.value })}>
              <option value="">No department</option>
              {departmentNames.map((name) => (
                <option key={name} value={name}>
                  {name}
                </option>
              ))}
              {form.department && !departmentNames.includes(form.department) && <option value={form.department}>{form.department}</option>}
            </select>
          </div>
          <div className="grid gap-2">
            <Label htmlFor="job-deadline">Application Deadline</Label>
            <Input id="job-deadline" type="date" value={form.deadline} onChange={(e) => setForm({ ...form, deadline: e.target.value })} />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="job-requirements">Requirements</Label>
            <Textarea
              id="job-requirements"
              rows={2}
              placeholder="Skills and qualifications..."
              value={form.requirements}
              onChange={(e) => setForm({ ...form, requirements: e.target.value })}
            />
          </div>
        </div>
      </FormDialog>

      <Dialog open={addingDept} onOpenChange={setAddingDept}>
        <DialogContent className="sm:max-w-sm">
          <DialogHeader>
            <DialogTitle>Add New Department</DialogTitle>
          </DialogHeader>
          <div className="grid gap-2">
            <Label htmlFor="department-name">Department Name *</Label>
            <Input id="department-name" placeholder="e.g. Sales" value={deptName} onChange={(e) => setDeptName(e.target.value)} />
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={() => setAddingDept(false)}>
              Cancel
            </Button>
            <Button disabled={deptBusy || !deptName.trim()} onClick={() => void addDepartment()}>
              {deptBusy ? 'Adding...' : 'Add Department'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <Dialog open={!!viewing} onOpenChange={(o) => !o && closeApplications()}>
        <DialogContent className="sm:max-w-lg">
          <DialogHeader>
            <DialogTitle>
              <UsersIcon className="mr-1 inline size-4" /> Applications — {viewing?.title}
            </DialogTitle>
          </DialogHeader>
          {appsLoading ? (
            <Skeletons count={3} layout="space-y-2" block="h-16 rounded-lg" />
          ) : applications.length === 0 ? (
            <p className="py-6 text-center text-muted-foreground">No applications yet.</p>
          ) : (
            <div className="space-y-3">
              {applications.map((app) => (
                <div key={app.id} className="space-y-2 rounded-lg border border-border p-3" data-testid="application">
                  <div className="flex items-center justify-between gap-2">
                    <span className="font-medium">{app.applicant?.name || '—'}</span>
                    <Pill colour={appColours[app.status]}>{app.status}</Pill>
                  </div>
                  {app.coverLetter && <p className="text-sm text-muted-foreground">{app.coverLetter}</p>}
                  <select
                    aria-label={`Status of ${app.applicant?.name || 'application'}`}
                    className={selectClasses}
                    value={app.status}
                    onChange={(e) => void changeApp(app.id, e.target.value as ApplicationStatus)}
                  >
                    {appStatuses.map((s) => (
                      <option key={s.value} value={s.value}>
                        {s.label}
                      </option>
                    ))}
                  </select>
                </div>
              ))}
            </div>
          )}
        </DialogContent>
      </Dialog>

      {removal.dialog}
    </div>
  )
}
