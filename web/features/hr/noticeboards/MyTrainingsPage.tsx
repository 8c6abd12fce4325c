// "/staff/trainings": the business's trainings, still to come first, with enrolling and leaving.
import * as React from 'react'
import { CheckCircle2Icon } from 'lucide-react'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { TrainingCard } from './TrainingCard'
import { enroll, fetchMyTrainings, selectMyTrainings, unenroll } from './employeeTrainingsSlice'
import { splitTrainings, trainingAction, type Training } from './noticeboardRules'

export default function MyTrainingsPage() {
  const dispatch = useAppDispatch()
  const { trainings, enrolledIds, loading, enrollingId } = useAppSelector(selectMyTrainings)

  React.useEffect(() => {
    void dispatch(fetchMyTrainings())
  }, [dispatch])

  const { active, past } = splitTrainings(trainings)

  const card = (t: Training) => {
    const enrolled = enrolledIds.includes(t.id)
    const action = trainingAction(t, enrolled)
    const busy = enrollingId === t.id
    return (
      <TrainingCard
        key={t.id}
        training={t}
        badge={
          enrolled && (
            <span className="inline-flex items-center gap-1 text-xs font-medium text-green-600">
              <CheckCircle2Icon className="size-3.5" /> Enrolled
            </span>
          )
        }
      >
        {action && (
          <Button
            size="sm"
            variant={action.label === 'Unenroll' ? 'outline' : 'default'}
            disabled={action.disabled || busy}
            onClick={() => void dispatch(enrolled ? unenroll(t.id) : enroll(t.id))}
          >
            {busy ? '...' : action.label}
          </Button>
        )}
      </TrainingCard>
    )
  }

  return (
    <div className="space-y-6 p-6">
      <div>
        <h1 className="text-2xl font-semibold text-foreground">Upcoming Trainings</h1>
        <p className="text-sm text-muted-foreground">Enroll in available training sessions</p>
      </div>
      {loading && trainings.length === 0 ? (
        <div className="h-36 animate-pulse rounded-lg bg-muted" role="status" aria-label="Loading" />
      ) : trainings.length === 0 ? (
        <p className="rounded-lg border border-border bg-card p-8 text-center text-muted-foreground">No trainings scheduled yet.</p>
      ) : (
        <>
          <div className="grid gap-4 md:grid-cols-2">{active.map(card)}</div>
          {past.length > 0 && (
            <section aria-label="Past Trainings" className="space-y-3">
              <h2 className="text-lg font-semibold text-foreground">Past Trainings</h2>
              <div className="grid gap-4 md:grid-cols-2">{past.map(card)}</div>
            </section>
          )}
        </>
      )}
    </div>
  )
}
