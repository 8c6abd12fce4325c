// "/admin/real-estate/leases": the agency's leases with status and search filters and paging; new leases,
// renewals, terminations and signature requests (remote, or captured here in person).
import * as React from 'react'
import { FilterIcon, PlusIcon } from 'lucide-react'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { fetchCustomers, selectCustomers } from '@core/customers/customersSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { Input } from '@ui/input'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { TablePagination } from '@ui/table-pagination'
import { cn } from '@ui/utils'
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

const PAGE_SIZES = [10, 20, 50]
const ALL = 'all'

export default function LeasesPage() {
  const dispatch = useAppDispatch()
  const { currency } = useCurrency()
  const items = useAppSelector(selectLeases)
  const total = useAppSelector(selectLeasesTotal)
  const loading = useAppSelector(selectLeasesLoading)
  const creating = useAppSelector(selectLeasesActionLoading)
  const customers = useAppSelector(selectCustomers)
  const agents = useAppSelector(selectLeaseAgents)

  const [page, setPage] = React.useState(1)
  const [limit, setLimit] = React.useState(20)
  const [status, setStatus] = React.useState('')
  const [search, setSearch] = React.useState('')
  const [showFilters, setShowFilters] = React.useState(false)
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

  const filtered = status !== '' || search !== ''

  const create = async (form: LeaseForm) => {
    const result = await dispatch(createLease(leaseBody(form, currency)))
    if (createLease.fulfilled.match(result)) {
      toast.success(`Lease ${result.payload.referenceNumber} created`)
      setCreatingOpen(false)
      load()
    } else {
      toast.error('Failed to create lease')
    }
  }

  const renew = async (lease: Lease, v: { endDate: string; rentAmount: string }) => {
    const result = await dispatch(renewLease({ id: lease.id, body: renewBody(v.endDate, v.rentAmount) }))
    if (renewLease.fulfilled.match(result)) {
      toast.success('Lease renewed')
      setRenewing(null)
      load()
    } else {
      toast.error('Failed to renew lease')
    }
  }

  const terminate = async (lease: Lease, reason: string) => {
    const result = await dispatch(terminateLease({ id: lease.id, reason: reason || undefined }))
    if (terminateLease.fulfilled.match(result)) {
      toast.success('Lease terminated')
      setTerminating(null)
      load()
    } else {
      toast.error('Failed to terminate lease')
    }
  }

  const open: Record<string, (l: Lease) => void> = {
    'Request signature': setSigning,
    Renew: setRenewing,
    Terminate: setTerminating,
  }

  const columns: DataTableColumn<Lease>[] = [
    { header: 'Ref #', render: (l) => <span className="font-mono text-xs">{l.referenceNumber}</span> },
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
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Leases</h1>
          <p className="text-sm text-muted-foreground">Manage lease agreements, renewals, and terminations</p>
        </div>
        <div className="flex items-center gap-2">
          <Button variant="outline" aria-pressed={showFilters} onClick={() => setShowFilters((v) => !v)}>
            <FilterIcon /> Filter
          </Button>
          <Button onClick={() => setCreatingOpen(true)}>
            <PlusIcon /> New Lease
          </Button>
        </div>
      </div>

      {showFilters && (
        <div className="flex flex-wrap items-center gap-3 rounded-lg border border-border bg-card p-4">
          <Select
            value={status || ALL}
            onValueChange={(v) => {
              setStatus(v === ALL ? '' : v)
              setPage(1)
            }}
          >
            <SelectTrigger className="w-44" aria-label="Status">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value={ALL}>All Statuses</SelectItem>
              {leaseStatuses.map((s) => (
                <SelectItem key={s} value={s}>
                  {s}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
          <Input
            className="w-72"
            aria-label="Search"
            placeholder="Search by reference/tenant/property..."
            value={search}
            onChange={(e) => {
              setSearch(e.target.value)
              setPage(1)
            }}
          />
          {filtered && (
            <Button
              variant="ghost"
              onClick={() => {
                setStatus('')
                setSearch('')
                setPage(1)
              }}
            >
              Clear
            </Button>
          )}
        </div>
      )}

      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={columns}
          data={items}
          loading={loading && items.length === 0}
          emptyMessage={filtered ? 'No leases match the selected filters.' : 'No leases created yet.'}
          keyExtractor={(l) => l.id}
        />
      </div>
      <TablePagination
        page={page}
        totalPages={Math.max(1, Math.ceil(total / limit))}
        onPageChange={setPage}
        limit={limit}
        onLimitChange={(v) => {
          setLimit(Number(v))
          setPage(1)
        }}
        pageSizeOptions={PAGE_SIZES}
      />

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
    </div>
  )
}
