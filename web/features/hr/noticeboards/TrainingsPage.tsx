// "/admin/trainings": trainings by status; managers schedule them, change their status and delete them.
import * as React from 'react'
import { PlusIcon, Trash2Icon } from 'lucide-react'
import { toast } from 'sonner'
import { selectUser } from '@core/auth/authSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { Textarea } from '@ui/textarea'
import { TrainingCard } from './TrainingCard'
import { canManage, capitalised, trainingStatuses, type Training, type TrainingStatus } from './noticeboardRules'
import {
  createTraining,
  deleteTraining,
  fetchTrainings,
  selectTrainings,
  updateTrainingStatus,
  type TrainingForm,
} from './trainingsSlice'

const emptyForm: TrainingForm = { title: '', description: '', trainerName: '', scheduledDate: '', location: '', maxSeats: '' }

export default function TrainingsPage() {
  const dispatch = useAppDispatch()
  const user = useAppSelector(selectUser)
  const manager = canManage(user, 'manage_trainings')
  const { items, loading, actionLoading } = useAppSelector(selectTrainings)
  const [chip, setChip] = React.useState<'All' | TrainingStatus>('All')
  const [scheduling, setScheduling] = React.useState(false)
  const [form, setForm] = React.useState<TrainingForm>(emptyForm)
  const [removing, setRemoving] = React.useState<Training | null>(null)

  React.useEffect(() => {
    void dispatch(fetchTrainings())
  }, [dispatch])

  const field = (key: keyof TrainingForm) => (e: React.ChangeEvent<HTMLInputElement | HTMLTextAreaElement>) =>
    setForm((f) => ({ ...f, [key]: e.target.value }))

  const schedule = async () => {
    const result = await dispatch(createTraining(form))
    if (createTraining.fulfilled.match(result)) {
      toast.success('Training scheduled')
      setScheduling(false)
      setForm(emptyForm)
      void dispatch(fetchTrainings())
    } else {
      toast.error(result.payload || 'Failed to schedule training')
    }
  }

  const changeStatus = async (id: string, status: TrainingStatus) => {
    const result = await dispatch(updateTrainingStatus({ id, status }))
    if (!updateTrainingStatus.fulfilled.match(result)) toast.error('Failed to update status')
    void dispatch(fetchTrainings())
  }

  const remove = async () => {
    if (!removing) return
    const result = await dispatch(deleteTraining(removing.id))
    if (deleteTraining.fulfilled.match(result)) {
      toast.success('Training deleted')
      void dispatch(fetchTrainings())
    } else {
      toast.error(result.payload || 'Failed to delete training')
    }
    setRemoving(null)
  }

  const shown = chip === 'All' ? items : items.filter((t) => t.status === chip)

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Upcoming Trainings</h1>
          <p className="text-sm text-muted-foreground">
            {manager ? 'Schedule and manage training sessions' : 'Browse available training sessions'}
          </p>
        </div>
        {manager && (
          <Button onClick={() => setScheduling(true)}>
            <PlusIcon className="size-4" /> Schedule Training
          </Button>
        )}
      </div>
      <div className="flex flex-wrap gap-2" role="group" aria-label="Statuses">
        {(['All', ...trainingStatuses] as const).map((s) => (
          <button
            key={s}
            type="button"
            aria-pressed={chip === s}
            onClick={() => setChip(s)}
            className={`rounded-full px-3 py-1 text-sm ${chip === s ? 'bg-blue-600 text-white' : 'bg-muted text-foreground'}`}
          >
            {capitalised(s)}
          </button>
        ))}
      </div>
      {loading ? (
        <div className="grid gap-4 md:grid-cols-2" role="status" aria-label="Loading">
          {[0, 1, 2, 3].map((i) => (
            <div key={i} className="h-36 animate-pulse rounded-lg bg-muted" />
          ))}
        </div>
      ) : shown.length === 0 ? (
        <p className="rounded-lg border border-border bg-card p-8 text-center text-muted-foreground">No trainings found.</p>
      ) : (
        <div className="grid gap-4 md:grid-cols-2">
          {shown.map((t) => (
            <TrainingCard key={t.id} training={t}>
              {manager && (
                <>
                  <Select value={t.status} onValueChange={(v) => void changeStatus(t.id, v as TrainingStatus)}>
                    <SelectTrigger className="h-8 w-36" aria-label={`Status of ${t.title}`}>
                      <SelectValue />
                    </SelectTrigger>
                    <SelectContent>
                      {trainingStatuses.map((s) => (
                        <SelectItem key={s} value={s}>
                          {capitalised(s)}
                        </SelectItem>
                      ))}
                    </SelectContent>
                  </Select>
                  <Button variant="ghost" size="icon" aria-label={`Delete ${t.title}`} onClick={() => setRemoving(t)}>
                    <Trash2Icon className="size-4 text-red-600" />
                  </Button>
                </>
              )}
            </TrainingCard>
          ))}
        </div>
      )}

      <Dialog open={scheduling} onOpenChange={(o) => !actionLoading && setScheduling(o)}>
        <DialogContent className="sm:max-w-lg">
          <DialogHeader>
            <DialogTitle>Schedule Training</DialogTitle>
          </DialogHeader>
          <div className="grid gap-3">
            <div className="grid gap-1.5">
              <Label htmlFor="training-title">Title *</Label>
              <Input id="training-title" placeholder="Training title" value={form.title} onChange={field('title')} />
            </div>
            <div className="grid gap-1.5">
              <Label htmlFor="training-description">Description</Label>
              <Textarea id="training-description" rows={2} placeholder="What will be covered..." value={form.description} onChange={field('description')} />
            </div>
            <div className="grid gap-3 sm:grid-cols-2">
              <div className="grid gap-1.5">
                <Label htmlFor="training-trainer">Trainer Name</Label>
                <Input id="training-trainer" placeholder="Trainer / facilitator" value={form.trainerName} onChange={field('trainerName')} />
              </div>
              <div className="grid gap-1.5">
                <Label htmlFor="training-date">Scheduled Date</Label>
                <Input id="training-date" type="date" value={form.scheduledDate} onChange={field('scheduledDate')} />
              </div>
              <div className="grid gap-1.5">
                <Label htmlFor="training-location">Location</Label>
                <Input id="training-location" placeholder="Room / Online" value={form.location} onChange={field('location')} />
              </div>
              <div className="grid gap-1.5">
                <Label htmlFor="training-seats">Max Seats</Label>
                <Input id="training-seats" type="number" min={1} placeholder="Optional" value={form.maxSeats} onChange={field('maxSeats')} />
              </div>
            </div>
          </div>
          <DialogFooter>
            <Button variant="outline" disabled={actionLoading} onClick={() => setScheduling(false)}>
              Cancel
            </Button>
            <Button disabled={actionLoading || !form.title.trim()} onClick={() => void schedule()}>
              {actionLoading ? 'Scheduling...' : 'Schedule Training'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <DeleteDialog
        open={!!removing}
        onOpenChange={(o) => !o && setRemoving(null)}
        onConfirm={() => void remove()}
        loading={actionLoading}
        title="Delete Training"
        description={
          <>
            Delete <strong>{removing?.title}</strong>? All enrollments will be removed.
          </>
        }
      />
    </div>
  )
}
