// "/staff/reviews": the employee's own annual performance reviews, read only.
import * as React from 'react'
import { StarIcon } from 'lucide-react'
import { useAppDispatch, useAppSelector } from '@core/store'
import { fetchAll, selectEmployeeReviews } from './employeeReviewsSlice'

const reviewStatusClasses: Record<string, string> = {
  draft: 'bg-gray-100 text-gray-700',
  submitted: 'bg-blue-100 text-blue-700',
  acknowledged: 'bg-green-100 text-green-700',
}

function capitalised(text: string): string {
  return text ? text[0].toUpperCase() + text.slice(1) : text
}

export default function MyReviewsPage() {
  const dispatch = useAppDispatch()
  const { reviews, loading } = useAppSelector(selectEmployeeReviews)

  React.useEffect(() => {
    void dispatch(fetchAll())
  }, [dispatch])

  return (
    <div className="space-y-6 p-6">
      <div>
        <h1 className="text-2xl font-semibold text-foreground">My Reviews</h1>
        <p className="text-sm text-muted-foreground">Your annual performance reviews</p>
      </div>
      {loading && reviews.length === 0 ? (
        <div className="h-40 animate-pulse rounded-lg bg-muted" role="status" aria-label="Loading" />
      ) : reviews.length === 0 ? (
        <p className="rounded-lg border border-border bg-card p-8 text-center text-muted-foreground">No reviews yet.</p>
      ) : (
        <div className="space-y-4">
          {reviews.map((r) => (
            <article key={r.id} aria-label={`${r.reviewYear} Performance Review`} className="rounded-lg border border-border bg-card p-5">
              <div className="flex flex-wrap items-start justify-between gap-2">
                <div>
                  <p className="font-semibold text-foreground">{r.reviewYear} Performance Review</p>
                  <p className="text-sm text-muted-foreground">Reviewed by {r.reviewedBy?.name || '—'}</p>
                </div>
                <span className={`rounded-full px-2.5 py-0.5 text-xs font-medium ${reviewStatusClasses[r.status] ?? 'bg-gray-100 text-gray-700'}`}>
                  {capitalised(r.status)}
                </span>
              </div>
              <div className="mt-3">
                <p className="text-xs text-muted-foreground">Overall Rating</p>
                {r.rating != null ? (
                  <div className="flex items-center gap-1" aria-label={`Rating ${r.rating} of 5`}>
                    {[1, 2, 3, 4, 5].map((n) => (
                      <StarIcon
                        key={n}
                        className={`size-4 ${n <= (r.rating ?? 0) ? 'fill-amber-400 text-amber-400' : 'text-gray-300'}`}
                        aria-hidden="true"
                      />
                    ))}
                    <span className="ml-1 text-sm font-medium">{r.rating}/5</span>
                  </div>
                ) : (
                  <p className="text-sm text-muted-foreground">Not rated</p>
                )}
              </div>
              {r.comments && (
                <div className="mt-3">
                  <p className="text-xs font-medium text-muted-foreground">Feedback</p>
                  <p className="whitespace-pre-line text-sm">{r.comments}</p>
                </div>
              )}
              {r.goals && (
                <div className="mt-3">
                  <p className="text-xs font-medium text-muted-foreground">Goals for Next Period</p>
                  <p className="whitespace-pre-line text-sm">{r.goals}</p>
                </div>
              )}
            </article>
          ))}
        </div>
      )}
    </div>
  )
}
