// "/admin/real-estate/maintenance": tenants' repair requests against units, with status, priority and
// search filters and paging; logging a request, assigning it to staff and marking it resolved.
import * as React from 'react'
import { toast } from 'sonner'
import { fetchCustomers, selectCustomers } from '@core/customers/customersSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import type { DataTableColumn } from '@ui/data-table'
import { Input } from '@ui/input'
import { cn } from '@ui/utils'
import { fetchLeaseAgents, selectLeaseAgents } from '../leases/leasesSlice'
import { FilterSelect, ListingPage, referenceColumn, reportOutcome, usePaging } from '../ListingPage'
import { AssignRequestDialog, LogRequestDialog, ResolveRequestDialog } from './MaintenanceDialogs'
import {
  canWorkOn,
  emptyMessage,
  maintenanceBody,
  maintenancePriorities,
  maintenanceStatuses,
  priorityBadgeClasses,
  statusBadgeClasses,
  type MaintenanceForm,
  type MaintenanceRequest,
} from './maintenanceRules'
import {
  assignMaintenanceRequest,
  createMaintenanceRequest,
  fetchMaintenanceRequests,
  resolveMaintenanceRequest,
  selectMaintenanceState,
} from './maintenanceSlice'

export default function MaintenancePage() {
  const dispatch = useAppDispatch()
  const { items, total, loading, actionLoading } = useAppSelector(selectMaintenanceState)
  const customers = useAppSelector(selectCustomers)
  const staff = useAppSelector(selectLeaseAgents)

  const paging = usePaging()
  const { page, limit, setPage } = paging
  const [status, setStatus] = React.useState('')
  const [priority, setPriority] = React.useState('')
  const [search, setSearch] = React.useState('')
  const [logging, setLogging] = React.useState(false)
  const [assigning, setAssigning] = React.useState<MaintenanceRequest | null>(null)
  const [resolving, setResolving] = React.useState<MaintenanceRequest | null>(null)

  React.useEffect(() => {
    void dispatch(fetchCustomers({ page: 1, limit: 200 }))
    void dispatch(fetchLeaseAgents())
  }, [dispatch])

  const load = React.useCallback(() => {
    void dispatch(fetchMaintenanceRequests({ page, limit, status, priority, search }))
  }, [dispatch, page, limit, status, priority, search])
  React.useEffect(load, [load])

  const filtered = status !== '' || priority !== '' || search !== ''
  const changeFilter = (set: (v: string) => void) => (v: string) => {
    set(v)
    setPage(1)
  }
  const clear = () => {
    setStatus('')
    setPriority('')
    setSearch('')
    setPage(1)
  }

  const create = (form: MaintenanceForm) =>
    reportOutcome(
      () => dispatch(createMaintenanceRequest(maintenanceBody(form))).unwrap(),
      (made) => `Request ${made.referenceNumber} logged`,
      'Failed to log maintenance request',
      () => {
        setLogging(false)
        load()
      },
    )

  const assign = async (request: MaintenanceRequest, assignedToId: string) => {
    const result = await dispatch(assignMaintenanceRequest({ id: request.id, assignedToId }))
    if (assignMaintenanceRequest.fulfilled.match(result)) {
      toast.success('Assigned')
      setAssigning(null)
    } else toast.error('Failed to assign')
  }

  const resolve = async (request: MaintenanceRequest, notes: string) => {
    const resolutionNotes = notes.trim() || undefined
    const result = await dispatch(resolveMaintenanceRequest({ id: request.id, resolutionNotes }))
    if (resolveMaintenanceRequest.fulfilled.match(result)) {
      toast.success('Marked resolved')
      setResolving(null)
    } else toast.error('Failed to resolve')
  }

  const columns: DataTableColumn<MaintenanceRequest>[] = [
    referenceColumn<MaintenanceRequest>(),
    {
      header: 'Title',
      className: 'min-w-40 whitespace-normal',
      render: (r) => (
        <div>
          <div className="font-medium">{r.title}</div>
          {r.unit?.property?.title && <div className="text-xs text-muted-foreground">{r.unit.property.title}</div>}
        </div>
      ),
    },
    { header: 'Tenant', render: (r) => r.tenant?.name || '—' },
    { header: 'Category', render: (r) => r.category || '—' },
    {
      header: 'Priority',
      render: (r) => (
        <Badge variant="outline" className={cn(priorityBadgeClasses[r.priority] ?? priorityBadgeClasses.Low)}>
          {r.priority}
        </Badge>
      ),
    },
    { header: 'Assigned', render: (r) => r.assignedTo?.fullName || 'Unassigned' },
    {
      header: 'Status',
      render: (r) => (
        <Badge variant="outline" className={cn(statusBadgeClasses[r.status] ?? statusBadgeClasses.Closed)}>
          {r.status}
        </Badge>
      ),
    },
    {
      header: 'Actions',
      className: 'text-right',
      render: (r) =>
        canWorkOn(r.status) ? (
          <div className="flex justify-end gap-1">
            <Button variant="ghost" size="sm" className="h-7 px-2 text-xs" onClick={() => setAssigning(r)}>
              Assign
            </Button>
            <Button variant="ghost" size="sm" className="h-7 px-2 text-xs text-emerald-700 dark:text-emerald-400" onClick={() => setResolving(r)}>
              Mark resolved
            </Button>
          </div>
        ) : null,
    },
  ]

  return (
    <ListingPage
      title="Maintenance Requests"
      subtitle="Log tenant issues and track them to resolution"
      addLabel="Log Request"
      onAdd={() => setLogging(true)}
      filters={
        <>
          <FilterSelect label="Status" allLabel="All Statuses" options={maintenanceStatuses} value={status} onChange={changeFilter(setStatus)} className="w-40" />
          <FilterSelect
            label="Priority"
            allLabel="All Priorities"
            options={maintenancePriorities}
            value={priority}
            onChange={changeFilter(setPriority)}
            className="w-40"
          />
          <Input
            className="w-72"
            aria-label="Search"
            placeholder="Search by title/reference/tenant..."
            value={search}
            onChange={(e) => changeFilter(setSearch)(e.target.value)}
          />
        </>
      }
      filtered={filtered}
      onClearFilters={clear}
      columns={columns}
      rows={items}
      loading={loading}
      emptyMessage={emptyMessage(filtered)}
      keyOf={(r) => r.id}
      paging={paging}
      total={total}
    >
      <LogRequestDialog open={logging} onOpenChange={setLogging} customers={customers} staff={staff} creating={actionLoading} onCreate={create} />
      <AssignRequestDialog request={assigning} staff={staff} onClose={() => setAssigning(null)} onAssign={assign} />
      <ResolveRequestDialog request={resolving} onClose={() => setResolving(null)} onResolve={resolve} />
    </ListingPage>
  )
}
