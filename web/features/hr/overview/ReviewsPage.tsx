// "/admin/reviews": annual performance reviews; managers add, edit and delete them, others read their own.
import * as React from 'react'
import { PlusIcon, StarIcon } from 'lucide-react'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Label } from '@ui/label'
import { EditDeleteButtons } from '@ui/row-actions'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { Textarea } from '@ui/textarea'
import { cn } from '@ui/utils'
import { capitalised, filledStars, ratingChoices, ratingText } from './hrmsRules'
import {
  createReview,
  deleteReview,
  fetchReviews,
  fetchReviewStaff,
  selectReviews,
  updateReview,
  type PerformanceReview,
  type ReviewBody,
} from './reviewsSlice'

const statusClass: Record<string, string> = {
  draft: 'bg-gray-100 text-gray-700',
  submitted: 'bg-blue-100 text-blue-800',
  acknowledged: 'bg-green-100 text-green-800',
}

export function Stars({ rating }: { rating: number | null }) {
  if (rating == null) return <span>—</span>
  return (
    <span className="flex items-center gap-1" aria-label={`Rating ${ratingText(rating)}`}>
      {filledStars(rating).map((on, i) => (
        <StarIcon key={i} data-filled={on} className={cn('size-4', on ? 'fill-yellow-400 text-yellow-400' : 'text-gray-300')} aria-hidden />
      ))}
      <span className="ml-1 text-sm text-foreground">{ratingText(rating)}</span>
    </span>
  )
}

interface ReviewForm {
  employeeId: string
  reviewYear: string
  rating: string
  comments: string
  goals: string
}

const thisYear = () => new Date().getFullYear()
const emptyForm = (): ReviewForm => ({ employeeId: '', reviewYear: String(thisYear()), rating: '', comments: '', goals: '' })
const nameOf = (r: PerformanceReview) => r.employee?.name || '—'

export default function ReviewsPage() {
  const dispatch = useAppDispatch()
  const user = useAppSelector((s) => s.auth.user)
  const canManage = user?.role === 'admin' || !!user?.permissionCodes?.includes('manage_reviews')
  const { reviews, staffList, loading, staffLoading, actionLoading } = useAppSelector(selectReviews)
  const [open, setOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<PerformanceReview | null>(null)
  const [form, setForm] = React.useState<ReviewForm>(emptyForm)
  const [removing, setRemoving] = React.useState<PerformanceReview | null>(null)

  React.useEffect(() => void dispatch(fetchReviews()), [dispatch])

  const openAdd = () => {
    setEditing(null)
    setForm(emptyForm())
    setOpen(true)
    if (staffList.length === 0) void dispatch(fetchReviewStaff())
  }
  const openEdit = (r: PerformanceReview) => {
    setEditing(r)
    setForm({
      employeeId: r.employee?.id ?? '',
      reviewYear: String(r.reviewYear),
      rating: r.rating == null ? '' : String(r.rating),
      comments: r.comments ?? '',
      goals: r.goals ?? '',
    })
    setOpen(true)
  }

  const save = async (event: React.FormEvent) => {
    event.preventDefault()
    if (actionLoading || (!editing && !form.employeeId)) return
    const body: ReviewBody = { employeeId: form.employeeId, reviewYear: Number.parseInt(form.reviewYear, 10), comments: form.comments, goals: form.goals }
    if (form.rating) body.rating = Number.parseFloat(form.rating)
    const result = editing ? await dispatch(updateReview({ id: editing.id, body })) : await dispatch(createReview(body))
    if (result.meta.requestStatus === 'fulfilled') {
      toast.success(editing ? 'Review updated' : 'Review added')
      setOpen(false)
    } else toast.error((result.payload as string | undefined) || 'Failed to save review')
  }

  const confirmDelete = async () => {
    if (!removing) return
    const result = await dispatch(deleteReview(removing.id))
    if (deleteReview.fulfilled.match(result)) {
      toast.success('Review deleted')
      setRemoving(null)
    } else toast.error(result.payload || 'Failed to delete review')
  }

  const columns: DataTableColumn<PerformanceReview>[] = [
    { header: 'Employee', render: (r) => <span className="font-medium text-foreground">{nameOf(r)}</span> },
    { header: 'Year', render: (r) => r.reviewYear },
    { header: 'Rating', render: (r) => <Stars rating={r.rating} /> },
    {
      header: 'Status',
      render: (r) => <span className={cn('rounded-full px-2 py-0.5 text-xs font-medium', statusClass[r.status] ?? 'bg-gray-100 text-gray-700')}>{capitalised(r.status)}</span>,
    },
    { header: 'Comments', className: 'max-w-xs', render: (r) => <span className="block truncate">{r.comments || '—'}</span> },
    ...(canManage
      ? [
          {
            header: 'Actions',
            className: 'w-28 text-right',
            render: (r: PerformanceReview) => <EditDeleteButtons name={nameOf(r)} onEdit={() => openEdit(r)} onDelete={() => setRemoving(r)} />,
          },
        ]
      : []),
  ]

  const years = Array.from({ length: 5 }, (_, i) => String(thisYear() - i))

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Annual Reviews</h1>
          <p className="text-sm text-muted-foreground">{canManage ? 'Manage employee performance reviews' : 'Your performance reviews'}</p>
        </div>
        {canManage && (
          <Button onClick={openAdd}>
            <PlusIcon />
            Add Review
          </Button>
        )}
      </div>
      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={columns}
          data={reviews}
          loading={loading && reviews.length === 0}
          emptyMessage={canManage ? 'No reviews yet. Add the first review to get started.' : 'No reviews yet.'}
          keyExtractor={(r) => r.id}
        />
      </div>

      <Dialog open={open} onOpenChange={setOpen}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>{editing ? 'Edit Review' : 'Add Review'}</DialogTitle>
          </DialogHeader>
          <form className="grid gap-4" onSubmit={(e) => void save(e)}>
            {!editing && (
              <div className="grid gap-2">
                <Label htmlFor="review-employee">Employee *</Label>
                <Select value={form.employeeId} onValueChange={(v) => setForm({ ...form, employeeId: v })}>
                  <SelectTrigger id="review-employee" aria-label="Employee *">
                    <SelectValue placeholder={staffLoading ? 'Loading staff...' : 'Select employee'} />
                  </SelectTrigger>
                  <SelectContent>
                    {staffList.map((m) => (
                      <SelectItem key={m.id} value={m.id}>
                        {m.fullName}
                      </SelectItem>
                    ))}
                  </SelectContent>
                </Select>
              </div>
            )}
            <div className="grid gap-2">
              <Label htmlFor="review-year">Review Year *</Label>
              <Select value={form.reviewYear} onValueChange={(v) => setForm({ ...form, reviewYear: v })}>
                <SelectTrigger id="review-year" aria-label="Review Year *">
                  <SelectValue />
                </SelectTrigger>
                <SelectContent>
                  {(years.includes(form.reviewYear) ? years : [form.reviewYear, ...years]).map((y) => (
                    <SelectItem key={y} value={y}>
                      {y}
                    </SelectItem>
                  ))}
                </SelectContent>
              </Select>
            </div>
            <div className="grid gap-2">
              <Label htmlFor="review-rating">Rating (1–5)</Label>
              <Select value={form.rating} onValueChange={(v) => setForm({ ...form, rating: v })}>
                <SelectTrigger id="review-rating" aria-label="Rating (1–5)">
                  <SelectValue placeholder="Select" />
                </SelectTrigger>
                <SelectContent>
                  {ratingChoices.map((r) => (
                    <SelectItem key={r} value={r}>
                      {r}
                    </SelectItem>
                  ))}
                </SelectContent>
              </Select>
            </div>
            <div className="grid gap-2">
              <Label htmlFor="review-comments">Comments</Label>
              <Textarea id="review-comments" rows={3} placeholder="Performance feedback..." value={form.comments} onChange={(e) => setForm({ ...form, comments: e.target.value })} />
            </div>
            <div className="grid gap-2">
              <Label htmlFor="review-goals">Goals for Next Period</Label>
              <Textarea id="review-goals" rows={2} placeholder="Goals and targets..." value={form.goals} onChange={(e) => setForm({ ...form, goals: e.target.value })} />
            </div>
            <DialogFooter>
              <Button type="submit" disabled={actionLoading || (!editing && !form.employeeId)}>
                {actionLoading ? 'Saving...' : editing ? 'Save Changes' : 'Add Review'}
              </Button>
            </DialogFooter>
          </form>
        </DialogContent>
      </Dialog>

      <DeleteDialog
        open={!!removing}
        onOpenChange={(o) => !o && setRemoving(null)}
        onConfirm={() => void confirmDelete()}
        loading={actionLoading}
        title="Delete Review"
        description={
          <>
            Delete the review for <strong>{removing ? nameOf(removing) : ''}</strong> ({removing?.reviewYear})? This cannot be undone.
          </>
        }
      />
    </div>
  )
}
