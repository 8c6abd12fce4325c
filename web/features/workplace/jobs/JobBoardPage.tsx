// "/staff/job-board": the open internal jobs, and an application with an optional cover letter.
import * as React from 'react'
import { format } from 'date-fns'
import { CheckCircle2Icon } from 'lucide-react'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Label } from '@ui/label'
import { Textarea } from '@ui/textarea'
import { parseDateOnly } from '@ui/workday'
import type { InternalJob } from './adminInternalJobsSlice'
import { apply, clearError, fetchAll, selectJobBoard } from './jobBoardSlice'

export function dayText(date: string): string {
  return format(parseDateOnly(date.slice(0, 10)), 'dd MMM yyyy')
}

export default function JobBoardPage() {
  const dispatch = useAppDispatch()
  const { jobs, appliedIds, loading, applying, error } = useAppSelector(selectJobBoard)
  const [target, setTarget] = React.useState<InternalJob | null>(null)
  const [letter, setLetter] = React.useState('')

  React.useEffect(() => {
    void dispatch(fetchAll())
  }, [dispatch])

  const open = (job: InternalJob) => {
    dispatch(clearError())
    setTarget(job)
  }

  const submit = async () => {
    if (!target) return
    const result = await dispatch(apply({ jobId: target.id, coverLetter: letter }))
    if (apply.fulfilled.match(result)) {
      setTarget(null)
      setLetter('')
    }
  }

  return (
    <div className="space-y-6 p-6">
      <div>
        <h1 className="text-2xl font-semibold text-foreground">Internal Job Board</h1>
        <p className="text-sm text-muted-foreground">Browse and apply for internal opportunities</p>
      </div>
      {loading && jobs.length === 0 ? (
        <div className="h-32 animate-pulse rounded-lg bg-muted" aria-label="Loading" />
      ) : jobs.length === 0 ? (
        <p className="rounded-lg border border-border bg-card p-8 text-center text-muted-foreground">No open positions right now.</p>
      ) : (
        <div className="space-y-3">
          {jobs.map((job) => (
            <div key={job.id} className="flex flex-wrap items-start justify-between gap-4 rounded-lg border border-border bg-card p-4" data-testid="job-card">
              <div className="min-w-0 space-y-1">
                {job.department && <span className="rounded-md bg-muted px-2 py-0.5 text-xs">{job.department}</span>}
                <p className="font-medium text-foreground">{job.title}</p>
                <p className="text-sm text-muted-foreground">{job.description}</p>
                {job.requirements && (
                  <div className="text-sm">
                    <p className="font-medium">Requirements</p>
                    <p className="text-muted-foreground">{job.requirements}</p>
                  </div>
                )}
                <div className="flex flex-wrap gap-4 text-xs text-muted-foreground">
                  <span>Posted by {job.postedBy?.name || '—'}</span>
                  {job.deadline && <span>Deadline: {dayText(job.deadline)}</span>}
                </div>
              </div>
              {appliedIds.includes(job.id) ? (
                <span className="inline-flex items-center gap-1 text-sm font-medium text-green-600">
                  <CheckCircle2Icon className="size-4" /> Applied
                </span>
              ) : (
                <Button onClick={() => open(job)}>Apply Now</Button>
              )}
            </div>
          ))}
        </div>
      )}

      <Dialog open={!!target} onOpenChange={(o) => !o && !applying && setTarget(null)}>
        <DialogContent className="sm:max-w-lg">
          <DialogHeader>
            <DialogTitle>{'Apply — ' + (target?.title ?? '')}</DialogTitle>
          </DialogHeader>
          <div className="grid gap-2">
            <Label htmlFor="cover-letter">
              Cover Letter <span className="text-muted-foreground">(optional)</span>
            </Label>
            <Textarea
              id="cover-letter"
              rows={5}
              placeholder="Tell us why you're interested in this role..."
              value={letter}
              onChange={(e) => setLetter(e.target.value)}
            />
          </div>
          {error && (
            <p role="alert" className="text-sm text-red-600">
              {error}
            </p>
          )}
          <DialogFooter>
            <Button variant="outline" disabled={applying} onClick={() => setTarget(null)}>
              Cancel
            </Button>
            <Button disabled={applying} onClick={() => void submit()}>
              {applying ? 'Applying...' : 'Submit Application'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  )
}
