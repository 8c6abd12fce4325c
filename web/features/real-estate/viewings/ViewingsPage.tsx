// "/admin/real-estate/viewings": property showings for leads and customers, with status and date filters,
// a countdown for the scheduled ones, and their outcome.
import * as React from 'react'
import { toast } from 'sonner'
import { fetchCustomers, selectCustomers } from '@core/customers/customersSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import type { DataTableColumn } from '@ui/data-table'
import { Input } from '@ui/input'
import { cn } from '@ui/utils'
import { FilterSelect, ListingPage, reportOutcome, usePaging } from '../ListingPage'
import { fetchLeads, selectLeads } from '../leads/leadsSlice'
import { fetchLeaseAgents, selectLeaseAgents } from '../leases/leasesSlice'
import { FeedbackDialog, ScheduleViewingDialog } from './ViewingDialogs'
import { countdown, viewingBody, viewingStatusClasses, viewingStatuses, type Viewing, type ViewingForm } from './viewingRules'
import { completeViewing, createViewing, fetchViewings, selectViewings, selectViewingsActionLoading, selectViewingsLoading, selectViewingsTotal } from './viewingsSlice'

function StatusCell({ viewing }: { viewing: Viewing }) {
  const left = countdown(viewing, new Date())
  if (left)
    return (
      <Badge variant="outline" className={viewingStatusClasses.Scheduled}>
        {left}
      </Badge>
    )
  return (
    <Badge variant="outline" className={cn(viewingStatusClasses[viewing.status] ?? viewingStatusClasses.Cancelled)}>
      {viewing.status}
    </Badge>
  )
}

export default function ViewingsPage() {
  const dispatch = useAppDispatch()
  const items = useAppSelector(selectViewings)
  const total = useAppSelector(selectViewingsTotal)
  const loading = useAppSelector(selectViewingsLoading)
  const creating = useAppSelector(selectViewingsActionLoading)
  const customers = useAppSelector(selectCustomers)
  const agents = useAppSelector(selectLeaseAgents)
  const leads = useAppSelector(selectLeads)

  const paging = usePaging()
  const { page, limit, setPage } = paging
  const [status, setStatus] = React.useState('')
  const [dateFrom, setDateFrom] = React.useState('')
  const [dateTo, setDateTo] = React.useState('')
  const filtered = status !== '' || dateFrom !== '' || dateTo !== ''
  const [scheduling, setScheduling] = React.useState(false)
  const [completing, setCompleting] = React.useState<Viewing | null>(null)

  React.useEffect(() => {
    void dispatch(fetchLeaseAgents())
    void dispatch(fetchCustomers({ page: 1, limit: 200 }))
    void dispatch(fetchLeads({ limit: 200 }))
  }, [dispatch])

  const load = React.useCallback(() => {
    void dispatch(fetchViewings({ page, limit, status, dateFrom, dateTo })).then((r) => {
      if (fetchViewings.rejected.match(r)) toast.error(r.payload ?? 'Failed to load viewings')
    })
  }, [dispatch, page, limit, status, dateFrom, dateTo])
  React.useEffect(load, [load])

  const change = (set: (v: string) => void) => (v: string) => {
    set(v)
    setPage(1)
  }

  const schedule = async (form: ViewingForm) => {
    await reportOutcome(() => dispatch(createViewing(viewingBody(form))).unwrap(), 'Viewing scheduled', 'Failed to schedule viewing', () => {
      setScheduling(false)
      load()
    })
  }

  const mark = async (viewing: Viewing, status: 'Completed' | 'Cancelled', feedback?: string) => {
    const result = await dispatch(completeViewing({ id: viewing.id, status, feedback: feedback || undefined }))
    if (completeViewing.fulfilled.match(result)) toast.success(`Marked ${status}`)
    else toast.error('Failed to update viewing')
  }

  const columns: DataTableColumn<Viewing>[] = [
    { header: 'Property', render: (v) => v.unit?.property?.title || '—' },
    { header: 'Lead / Customer', render: (v) => v.lead?.name || v.customer?.name || '—' },
    { header: 'Agent', render: (v) => v.agent?.fullName || 'Unassigned' },
    { header: 'Date', render: (v) => <span className="whitespace-nowrap">{v.scheduledTime ? `${v.scheduledDate} ${v.scheduledTime}` : v.scheduledDate}</span> },
    { header: 'Status', render: (v) => <StatusCell viewing={v} /> },
    {
      header: 'Actions',
      className: 'text-right',
      render: (v) =>
        v.status === 'Scheduled' ? (
          <div className="flex justify-end gap-1">
            <Button variant="ghost" size="sm" className="h-7 px-2 text-xs" onClick={() => setCompleting(v)}>
              Mark completed
            </Button>
            <Button variant="ghost" size="sm" className="h-7 px-2 text-xs text-red-600 hover:text-red-700 dark:text-red-400" onClick={() => void mark(v, 'Cancelled')}>
              Cancel
            </Button>
          </div>
        ) : null,
    },
  ]

  return (
    <ListingPage
      title="Property Viewings"
      subtitle="Schedule showings — the assigned agent gets a reminder shortly before it starts"
      addLabel="Schedule Viewing"
      onAdd={() => setScheduling(true)}
      filters={
        <>
          <FilterSelect label="Status" allLabel="All Statuses" options={viewingStatuses} value={status} onChange={change(setStatus)} className="w-44" />
          <span className="text-sm text-muted-foreground">Date</span>
          <Input type="date" aria-label="From" className="w-40" value={dateFrom} onChange={(e) => change(setDateFrom)(e.target.value)} />
          <span className="text-sm text-muted-foreground">to</span>
          <Input type="date" aria-label="To" className="w-40" value={dateTo} onChange={(e) => change(setDateTo)(e.target.value)} />
        </>
      }
      filtered={filtered}
      onClearFilters={() => {
        setStatus('')
        setDateFrom('')
        setDateTo('')
        setPage(1)
      }}
      columns={columns}
      rows={items}
      loading={loading}
      emptyMessage={filtered ? 'No viewings match the selected filters.' : 'No viewings scheduled yet.'}
      keyOf={(v) => v.id}
      paging={paging}
      total={total}
    >
      <ScheduleViewingDialog
        open={scheduling}
        onOpenChange={setScheduling}
        leads={leads}
        customers={customers}
        agents={agents}
        creating={creating}
        onSchedule={schedule}
      />
      <FeedbackDialog
        open={completing !== null}
        onClose={() => setCompleting(null)}
        onConfirm={(feedback) => {
          const target = completing
          setCompleting(null)
          if (target) void mark(target, 'Completed', feedback)
        }}
      />
    </ListingPage>
  )
}
