// "/admin/trainings": trainings by status; managers schedule them, change their status and delete them.
import * as React from 'react'
import { PlusIcon } from 'lucide-react'
import { selectUser } from '@core/auth/authSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DeleteButton } from '@ui/delete-button'
import { Field } from '@ui/field'
import { FilterChips } from '@ui/filter-chips'
import { FormDialog } from '@ui/form-dialog'
import { Input } from '@ui/input'
import { PageHeader } from '@ui/page-header'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { Skeletons } from '@ui/skeletons'
import { Textarea } from '@ui/textarea'
import { toasted } from '@ui/toasted'
import { useRemoval } from '@ui/use-removal'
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
import { toastRefusal } from '@ui/refusal-toast'

const emptyForm: TrainingForm = { title: '', description: '', trainerName: '', scheduledDate: '', location: '', maxSeats: '' }

export default function TrainingsPage() {
  const dispatch = useAppDispatch()
  const user = useAppSelector(selectUser)
  const manager = canManage(user, 'manage_trainings')
  const { items, loading, actionLoading } = useAppSelector(selectTrainings)
  const [chip, setChip] = React.useState<'All' | TrainingStatus>('All')
  const [scheduling, setScheduling] = React.useState(false)
  const [form, setForm] = React.useState<TrainingForm>(emptyForm)
  const reload = () => void dispatch(fetchTrainings())
  const removal = useRemoval<Training>({
    title: 'Delete Training',
    describe: (t) => (
      <>
        Delete <strong>{t?.title}</strong>? All enrollments will be removed.
      </>
    ),
    busy: actionLoading,
    remove: async (t) => {
      const removed = await toasted(dispatch(deleteTraining(t.id)), 'Training deleted', 'Failed to delete training')
      if (removed) reload()
      return removed
    },
  })

  React.useEffect(() => {
    void dispatch(fetchTrainings())
  }, [dispatch])

  const field = (key: keyof TrainingForm) => (e: React.ChangeEvent<HTMLInputElement | HTMLTextAreaElement>) =>
    setForm((f) => ({ ...f, [key]: e.target.value }))

  const schedule = async () => {
    if (await toasted(dispatch(createTraining(form)), 'Training scheduled', 'Failed to schedule training')) {
      setScheduling(false)
      setForm(emptyForm)
      reload()
    }
  }

  const changeStatus = async (id: string, status: TrainingStatus) => {
    const result = await dispatch(updateTrainingStatus({ id, status }))
    if (!updateTrainingStatus.fulfilled.match(result)) toastRefusal('Failed to update status', result.payload)
    reload()
  }

  const shown = chip === 'All' ? items : items.filter((t) => t.status === chip)

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Upcoming Trainings"
        line={manager ? 'Schedule and manage training sessions' : 'Browse available training sessions'}
        action={
          manager && (
            <Button onClick={() => setScheduling(true)}>
              <PlusIcon className="size-4" /> Schedule Training
            </Button>
          )
        }
      />
      <FilterChips label="Statuses" options={['All', ...trainingStatuses] as const} value={chip} onChange={setChip} text={capitalised} />
      {loading ? (
        <Skeletons count={4} layout="grid gap-4 md:grid-cols-2" block="h-36 rounded-lg" />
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
                  <DeleteButton name={t.title} onClick={() => removal.ask(t)} />
                </>
              )}
            </TrainingCard>
          ))}
        </div>
      )}

      <FormDialog
        open={scheduling}
        onOpenChange={setScheduling}
        title="Schedule Training"
        width="sm:max-w-lg"
        busy={actionLoading}
        submitLabel="Schedule Training"
        busyLabel="Scheduling..."
        ready={!!form.title.trim()}
        onSubmit={() => void schedule()}
        cancel
      >
        <Field id="training-title" label="Title *">
          <Input id="training-title" placeholder="Training title" value={form.title} onChange={field('title')} />
        </Field>
        <Field id="training-description" label="Description">
          <Textarea id="training-description" rows={2} placeholder="What will be covered..." value={form.description} onChange={field('description')} />
        </Field>
        <div className="grid gap-3 sm:grid-cols-2">
          <Field id="training-trainer" label="Trainer Name">
            <Input id="training-trainer" placeholder="Trainer / facilitator" value={form.trainerName} onChange={field('trainerName')} />
          </Field>
          <Field id="training-date" label="Scheduled Date">
            <Input id="training-date" type="date" value={form.scheduledDate} onChange={field('scheduledDate')} />
          </Field>
          <Field id="training-location" label="Location">
            <Input id="training-location" placeholder="Room / Online" value={form.location} onChange={field('location')} />
          </Field>
          <Field id="training-seats" label="Max Seats">
            <Input id="training-seats" type="number" min={1} placeholder="Optional" value={form.maxSeats} onChange={field('maxSeats')} />
          </Field>
        </div>
      </FormDialog>

      {removal.dialog}
    </div>
  )
}
