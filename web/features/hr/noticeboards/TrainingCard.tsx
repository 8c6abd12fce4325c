// A training's card, shared by the managing and the staff pages; the caller adds its own controls.
import type { ReactNode } from 'react'
import { format } from 'date-fns'
import { CalendarIcon, MapPinIcon, UsersIcon } from 'lucide-react'
import { parseDateOnly } from '@ui/workday'
import { capitalised, seatsText, trainingStatusClasses, type Training } from './noticeboardRules'

export function TrainingCard({ training: t, badge, children }: { training: Training; badge?: ReactNode; children?: ReactNode }) {
  const day = t.scheduledDate ? parseDateOnly(t.scheduledDate) : null
  return (
    <article aria-label={t.title} className="flex flex-col gap-2 rounded-lg border border-border bg-card p-4">
      <div className="flex items-center gap-2">
        <span className={`rounded-full px-2.5 py-0.5 text-xs font-medium ${trainingStatusClasses[t.status] ?? 'bg-gray-100 text-gray-700'}`}>
          {capitalised(t.status)}
        </span>
        {badge}
      </div>
      <h2 className="font-semibold text-foreground">{t.title}</h2>
      {t.description && <p className="text-sm text-muted-foreground">{t.description}</p>}
      <div className="flex flex-wrap gap-x-4 gap-y-1 text-xs text-muted-foreground">
        {t.trainerName && <span>Trainer: {t.trainerName}</span>}
        {day && !Number.isNaN(day.getTime()) && (
          <span className="inline-flex items-center gap-1">
            <CalendarIcon className="size-3.5" /> {format(day, 'dd MMM yyyy')}
          </span>
        )}
        {t.location && (
          <span className="inline-flex items-center gap-1">
            <MapPinIcon className="size-3.5" /> {t.location}
          </span>
        )}
        <span className="inline-flex items-center gap-1">
          <UsersIcon className="size-3.5" /> {seatsText(t)}
        </span>
      </div>
      {children && <div className="mt-1 flex flex-wrap items-center gap-2">{children}</div>}
    </article>
  )
}
