// "/admin/claims" and "/staff/claims": the owner reviews the business's expense claims; everyone else
// submits and follows their own (the server answers with the list the user may see).
import * as React from 'react'
import { PlusIcon } from 'lucide-react'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Field } from '@ui/field'
import { FormDialog } from '@ui/form-dialog'
import { Input } from '@ui/input'
import { PageHeader } from '@ui/page-header'
import { TablePagination } from '@ui/table-pagination'
import { Textarea } from '@ui/textarea'
import { toasted } from '@ui/toasted'
import { cn } from '@ui/utils'
import { ApprovalFilterButtons, type ApprovalFilter } from '../shared/ApprovalFilter'
import { CLAIMS_PAGE_SIZE, fetchClaims, reviewClaim, selectClaims, submitClaim, type ExpenseClaim } from './claimsSlice'

const statusClass: Record<string, string> = {
  Pending: 'bg-yellow-100 text-yellow-800',
  Approved: 'bg-green-100 text-green-800',
  Rejected: 'bg-red-100 text-red-800',
}

const emptyClaim = { title: '', amount: '', description: '', receiptUrl: '' }

export default function ClaimsPage() {
  const dispatch = useAppDispatch()
  const { fmt } = useCurrency()
  const isOwner = useAppSelector((s) => s.auth.user?.role === 'admin')
  const { items, total, statusCounts, approvedAmount, loading, actionLoading } = useAppSelector(selectClaims)
  const [filter, setFilter] = React.useState<ApprovalFilter>('all')
  const [page, setPage] = React.useState(1)
  const [submitting, setSubmitting] = React.useState(false)
  const [claim, setClaim] = React.useState(emptyClaim)
  const [reviewing, setReviewing] = React.useState<ExpenseClaim | null>(null)
  const [notes, setNotes] = React.useState('')

  const load = React.useCallback(
    async (status: ApprovalFilter, at: number) => {
      const result = await dispatch(fetchClaims({ status, page: at, limit: CLAIMS_PAGE_SIZE }))
      if (fetchClaims.rejected.match(result)) toast.error(result.payload || 'Failed to load claims')
    },
    [dispatch],
  )
  React.useEffect(() => void load(filter, page), [load, filter, page])

  const reloadFirstPage = () => {
    if (page === 1) void load(filter, 1)
    else setPage(1)
  }

  const submit = async () => {
    const body = { title: claim.title, description: claim.description, amount: Number.parseFloat(claim.amount), receiptUrl: claim.receiptUrl }
    if (await toasted(dispatch(submitClaim(body)), 'Claim submitted', 'Failed to submit claim')) {
      setSubmitting(false)
      setClaim(emptyClaim)
      reloadFirstPage()
    }
  }

  const review = async (action: 'approve' | 'reject') => {
    if (!reviewing || actionLoading) return
    const request = dispatch(reviewClaim({ id: reviewing.id, action, adminNotes: notes }))
    if (await toasted(request, action === 'approve' ? 'Claim approved' : 'Claim rejected', 'Failed to review claim')) {
      setReviewing(null)
      setNotes('')
      reloadFirstPage()
    }
  }

  const columns: DataTableColumn<ExpenseClaim>[] = [
    ...(isOwner ? [{ header: 'Staff', render: (c: ExpenseClaim) => c.user?.name || '—' }] : []),
    {
      header: 'Title',
      render: (c) => (
        <div className="min-w-0">
          <p className="font-medium text-foreground">{c.title}</p>
          {c.description && <p className="truncate text-xs text-muted-foreground">{c.description}</p>}
        </div>
      ),
    },
    { header: 'Amount', render: (c) => fmt(c.amount) },
    {
      header: 'Status',
      render: (c) => <span className={cn('rounded-full px-2 py-0.5 text-xs font-medium', statusClass[c.status] ?? 'bg-gray-100 text-gray-700')}>{c.status}</span>,
    },
    { header: 'Date', render: (c) => new Date(c.createdAt).toLocaleDateString() },
    ...(isOwner
      ? [
          {
            header: 'Actions',
            render: (c: ExpenseClaim) =>
              c.status === 'Pending' ? (
                <Button size="sm" variant="outline" onClick={() => setReviewing(c)}>
                  Review
                </Button>
              ) : null,
          },
        ]
      : []),
  ]

  const tiles = [
    { label: 'Pending', value: String(statusCounts.Pending) },
    { label: 'Approved', value: String(statusCounts.Approved) },
    { label: 'Rejected', value: String(statusCounts.Rejected) },
    { label: 'Total Approved', value: fmt(approvedAmount) },
  ]

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Expense Claims"
        line={isOwner ? 'Review and manage staff expense claims' : 'Submit and track your expense claims'}
        action={
          !isOwner && (
            <Button onClick={() => setSubmitting(true)}>
              <PlusIcon />
              Submit Claim
            </Button>
          )
        }
      />

      <div className="grid grid-cols-2 gap-4 md:grid-cols-4">
        {tiles.map((t) => (
          <div key={t.label} className="rounded-lg border border-border bg-card p-4" role="group" aria-label={t.label}>
            <p className="text-sm text-muted-foreground">{t.label}</p>
            <p className="text-2xl font-semibold text-foreground">{t.value}</p>
          </div>
        ))}
      </div>

      <ApprovalFilterButtons
        value={filter}
        onChange={(f) => {
          setFilter(f)
          setPage(1)
        }}
      />

      <div className="rounded-lg border border-border bg-card">
        <DataTable columns={columns} data={items} loading={loading && items.length === 0} emptyMessage="No claims found." keyExtractor={(c) => c.id} />
      </div>
      <TablePagination page={page} totalPages={Math.max(1, Math.ceil(total / CLAIMS_PAGE_SIZE))} onPageChange={setPage} />

      <FormDialog
        open={submitting}
        onOpenChange={setSubmitting}
        title="Submit Expense Claim"
        busy={actionLoading}
        submitLabel="Submit Claim"
        busyLabel="Submitting…"
        ready={!!claim.title && !!claim.amount}
        onSubmit={() => void submit()}
        form
      >
        <Field id="claim-title" label="Title *">
          <Input id="claim-title" placeholder="e.g. Travel to client site" value={claim.title} onChange={(e) => setClaim({ ...claim, title: e.target.value })} />
        </Field>
        <Field id="claim-amount" label="Amount *">
          <Input
            id="claim-amount"
            type="number"
            min="0"
            step="0.01"
            placeholder="0.00"
            value={claim.amount}
            onChange={(e) => setClaim({ ...claim, amount: e.target.value })}
          />
        </Field>
        <Field id="claim-description" label="Description">
          <Textarea
            id="claim-description"
            rows={2}
            placeholder="Details about this expense..."
            value={claim.description}
            onChange={(e) => setClaim({ ...claim, description: e.target.value })}
          />
        </Field>
        <Field id="claim-receipt" label="Receipt URL (optional)">
          <Input id="claim-receipt" placeholder="https://" value={claim.receiptUrl} onChange={(e) => setClaim({ ...claim, receiptUrl: e.target.value })} />
        </Field>
      </FormDialog>

      <Dialog open={!!reviewing} onOpenChange={(open) => !open && setReviewing(null)}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Review Claim — {reviewing?.title}</DialogTitle>
          </DialogHeader>
          {reviewing && (
            <div className="grid gap-2 rounded-md bg-muted p-3 text-sm">
              <p>
                <span className="text-muted-foreground">Staff: </span>
                {reviewing.user?.name || '—'}
              </p>
              <p>
                <span className="text-muted-foreground">Amount: </span>
                <strong>{fmt(reviewing.amount)}</strong>
              </p>
              {reviewing.description && (
                <p>
                  <span className="text-muted-foreground">Description: </span>
                  {reviewing.description}
                </p>
              )}
            </div>
          )}
          <Field id="review-notes" label="Notes (optional)">
            <Textarea id="review-notes" rows={2} placeholder="Reason for approval or rejection..." value={notes} onChange={(e) => setNotes(e.target.value)} />
          </Field>
          <DialogFooter>
            <Button variant="outline" onClick={() => setReviewing(null)}>
              Cancel
            </Button>
            <Button variant="destructive" disabled={actionLoading} onClick={() => void review('reject')}>
              Reject
            </Button>
            <Button className="bg-green-600 text-white hover:bg-green-700" disabled={actionLoading} onClick={() => void review('approve')}>
              Approve
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  )
}
