// "/admin/real-estate/leases": the agency's leases with status and search filters and paging; new leases,
// renewals, terminations and signature requests (remote, or captured here in person).
import * as React from 'react'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { fetchCustomers, selectCustomers } from '@core/customers/customersSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import type { DataTableColumn } from '@ui/data-table'
import { cn } from '@ui/utils'
import { ChoiceAndSearchFilters, ListingPage, referenceColumn, reportOutcome, useChoiceAndSearch, usePaging } from '../ListingPage'
import { RenewLeaseDialog, TerminateLeaseDialog } from './LeaseActionDialogs'
import { NewLeaseDialog } from './NewLeaseDialog'
import { CaptureSignatureDialog, RequestSignatureDialog, type Capture } from './SignatureDialogs'
import { actionsFor, leaseBody, leaseStatuses, renewBody, rentText, statusBadgeClasses, type Lease, type LeaseForm } from './leaseRules'
import {
  createLease,
  fetchLeaseAgents,
  fetchLeases,
  renewLease,
  selectLeaseAgents,
  selectLeases,
  selectLeasesActionLoading,
  selectLeasesLoading,
  selectLeasesTotal,
  terminateLease,
} from './leasesSlice'

export default function LeasesPage() {
  const dispatch = useAppDispatch()
  const { currency } = useCurrency()
  const items = useAppSelector(selectLeases)
  const total = useAppSelector(selectLeasesTotal)
  const loading = useAppSelector(selectLeasesLoading)
  const creating = useAppSelector(selectLeasesActionLoading)
  const customers = useAppSelector(selectCustomers)
  const agents = useAppSelector(selectLeaseAgents)

  const paging = usePaging()
  const { page, limit, setPage } = paging
  const filters = useChoiceAndSearch(setPage)
  const { choice: status, search, filtered } = filters
  const [creatingOpen, setCreatingOpen] = React.useState(false)
  const [renewing, setRenewing] = React.useState<Lease | null>(null)
  const [terminating, setTerminating] = React.useState<Lease | null>(null)
  const [signing, setSigning] = React.useState<Lease | null>(null)
  const [capture, setCapture] = React.useState<Capture | null>(null)

  React.useEffect(() => {
    void dispatch(fetchCustomers({ page: 1, limit: 200 }))
    void dispatch(fetchLeaseAgents())
  }, [dispatch])

  const load = React.useCallback(() => {
    void dispatch(fetchLeases({ page, limit, status, search })).then((result) => {
      if (fetchLeases.rejected.match(result)) toast.error(result.payload ?? 'Failed to load leases')
    })
  }, [dispatch, page, limit, status, search])
  React.useEffect(load, [load])

  const create = async (form: LeaseForm) => {
    const body = leaseBody(form, currency)
    await reportOutcome(
      () => dispatch(createLease(body)).unwrap(),
      (made) => `Lease ${made.referenceNumber} created`,
      'Failed to create lease',
      () => {
        setCreatingOpen(false)
        load()
      },
    )
  }

  const renew = async (lease: Lease, v: { endDate: string; rentAmount: string }) => {
    const body = renewBody(v.endDate, v.rentAmount)
    await reportOutcome(() => dispatch(renewLease({ id: lease.id, body })).unwrap(), 'Lease renewed', 'Failed to renew lease', () => {
      setRenewing(null)
      load()
    })
  }

  const terminate = async (lease: Lease, reason: string) => {
    await reportOutcome(
      () => dispatch(terminateLease({ id: lease.id, reason: reason || undefined })).unwrap(),
      'Lease terminated',
      'Failed to terminate lease',
      () => {
        setTerminating(null)
        load()
      },
    )
  }

  const open: Record<string, (l: Lease) => void> = {
    'Request signature': setSigning,
    Renew: setRenewing,
    Terminate: setTerminating,
  }

  const columns: DataTableColumn<Lease>[] = [
    referenceColumn<Lease>(),
    {
      header: 'Property / Unit',
      className: 'min-w-36 whitespace-normal',
      render: (l) => (
        <div>
          <div className="font-medium text-foreground">{l.unit?.property?.title || '—'}</div>
          {l.unit?.unitNumber && <div className="text-xs text-muted-foreground">Unit {l.unit.unitNumber}</div>}
        </div>
      ),
    },
    { header: 'Tenant', render: (l) => l.tenant?.name || '—' },
    { header: 'Term', className: 'min-w-28 whitespace-normal', render: (l) => <span className="text-sm">{`${l.startDate} → ${l.endDate}`}</span> },
    { header: 'Rent', render: (l) => <span className="whitespace-nowrap">{rentText(l, currency)}</span> },
    {
      header: 'Status',
      render: (l) => (
        <Badge variant="outline" className={cn(statusBadgeClasses[l.status] ?? statusBadgeClasses.Expired)}>
          {l.status}
        </Badge>
      ),
    },
    {
      header: 'Actions',
      className: 'text-right whitespace-normal',
      render: (l) => (
        <div className="ml-auto flex min-w-44 max-w-56 flex-wrap justify-end gap-1">
          {actionsFor(l.status).map((action) => (
            <Button
              key={action}
              variant="ghost"
              size="sm"
              className={cn('h-7 px-2 text-xs', action === 'Terminate' && 'text-red-600 hover:text-red-700 dark:text-red-400')}
              onClick={() => open[action](l)}
            >
              {action}
            </Button>
          ))}
        </div>
      ),
    },
  ]

  return (
    <ListingPage
      title="Leases"
      subtitle="Manage lease agreements, renewals, and terminations"
      addLabel="New Lease"
      onAdd={() => setCreatingOpen(true)}
      filters={
        <ChoiceAndSearchFilters filters={filters} label="Status" allLabel="All Statuses" options={leaseStatuses} selectClassName="w-44" placeholder="Search by reference/tenant/property..." />
      }
      filtered={filtered}
      onClearFilters={filters.clear}
      columns={columns}
      rows={items}
      loading={loading}
      emptyMessage={filtered ? 'No leases match the selected filters.' : 'No leases created yet.'}
      keyOf={(l) => l.id}
      paging={paging}
      total={total}
    >
      <NewLeaseDialog
        open={creatingOpen}
        onOpenChange={setCreatingOpen}
        customers={customers}
        agents={agents}
        creating={creating}
        onCreate={create}
      />
      <RenewLeaseDialog lease={renewing} onClose={() => setRenewing(null)} onConfirm={renew} />
      <TerminateLeaseDialog lease={terminating} onClose={() => setTerminating(null)} onConfirm={terminate} />
      <RequestSignatureDialog
        lease={signing}
        onClose={() => setSigning(null)}
        onCapture={(c) => {
          setSigning(null)
          setCapture(c)
        }}
      />
      <CaptureSignatureDialog capture={capture} onClose={() => setCapture(null)} onDone={() => setCapture(null)} />
    </ListingPage>
  )
}
