// "/super-admin/businesses/:id": one business (or branch): its figures, details, branches, staff, activity
// and extra codes; the owner's reset e-mail and blocking.
import * as React from 'react'
import { Link, useParams } from 'react-router'
import { AlertTriangleIcon, ArrowLeftIcon, BanIcon, KeyRoundIcon } from 'lucide-react'
import { toast } from 'sonner'
import { selectUser } from '@core/auth/authSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { defaultPageSize, pageSizeOptions } from '@ui/constants'
import { actionsHeader, DataTable } from '@ui/data-table'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { TablePagination } from '@ui/table-pagination'
import { Tabs, TabsContent, TabsList, TabsTrigger } from '@ui/tabs'
import { figureCaptions, shown } from './businessRules'
import {
  clearDetailData,
  fetchBusinessById,
  fetchBusinessStats,
  fetchBusinessTabsData,
  selectBusinessesState,
  sendPasswordReset,
  updateBusiness,
  type BusinessBranch,
  type StaffMember,
} from './businessesSlice'
import { ExtraPermissionsPanel } from './ExtraPermissionsPanel'
import { LockedFigure, revenueText, StatusPill } from './platformControls'
import { idPath, platformRequest, queryOf } from './platformRequest'
import { toastRefusal } from '@ui/refusal-toast'

interface ActivityEntry {
  id: string
  createdAt?: string
  action?: string
  entityType?: string
  entityId?: string
  details?: { name?: string; title?: string; fullName?: string; email?: string } | null
  user?: { id?: string; fullName?: string; role?: string } | null
}

const grouped = (n: number | undefined) => (typeof n === 'number' ? n.toLocaleString('en-US') : '')
const localDate = (iso: string | null | undefined) => (iso ? new Date(iso).toLocaleDateString() : '—')
const capitalised = (text: string) => text.charAt(0).toUpperCase() + text.slice(1)

/** A list paged inside the page, five rows at first. */
function usePaged<T>(rows: T[]) {
  const [page, setPage] = React.useState(1)
  const [limit, setLimit] = React.useState(defaultPageSize)
  const totalPages = Math.max(1, Math.ceil(rows.length / limit))
  const current = Math.min(page, totalPages)
  return {
    rows: rows.slice((current - 1) * limit, current * limit),
    pager: (
      <TablePagination
        page={current}
        totalPages={totalPages}
        onPageChange={setPage}
        limit={limit}
        onLimitChange={(value) => {
          setLimit(Number(value))
          setPage(1)
        }}
        pageSizeOptions={pageSizeOptions}
      />
    ),
  }
}

function Figure({ title, value, locked, caption }: { title: string; value: React.ReactNode; locked?: boolean; caption?: string }) {
  return (
    <section aria-label={title} className="rounded-lg border border-border bg-card p-4 text-card-foreground">
      <p className="text-sm text-muted-foreground">{title}</p>
      <div className="mt-1 text-2xl font-semibold">
        {value === null ? <div className="h-8 w-20 animate-pulse rounded bg-muted" /> : locked ? <LockedFigure hint="Visible to Super Admin only">$0000</LockedFigure> : value}
      </div>
      {caption && <p className="mt-1 text-xs text-muted-foreground">{caption}</p>}
    </section>
  )
}


function Field({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <div className="flex justify-between gap-4 py-1.5 text-sm">
      <dt className="text-muted-foreground">{label}</dt>
      <dd className="text-right font-medium">{children}</dd>
    </div>
  )
}

function StaffTab({ staff }: { staff: StaffMember[] }) {
  const { rows, pager } = usePaged(staff)
  return (
    <section aria-label="Staff list" className="rounded-lg border border-border bg-card p-5 text-card-foreground">
      <h2 className="mb-3 font-semibold">Staff Members</h2>
      <DataTable
        data={rows}
        keyExtractor={(s) => s.id}
        emptyMessage="No staff members found."
        columns={[
          { header: 'Name', render: (s) => s.name },
          { header: 'Role', render: (s) => <span className="rounded-full bg-muted px-2 py-0.5 text-xs">{capitalised(s.role)}</span> },
          { header: 'Email', render: (s) => s.email },
          { header: 'Phone', render: (s) => shown(s.phone) },
          { header: 'Status', render: (s) => <StatusPill status={s.isActive ? 'Active' : 'Inactive'} /> },
        ]}
      />
      {pager}
    </section>
  )
}

function ActivityTab({ businessId }: { businessId: string }) {
  const [entries, setEntries] = React.useState<ActivityEntry[] | null>(null)
  React.useEffect(() => {
    let live = true
    platformRequest(`/activity-log${queryOf({ businessId })}`, undefined, 'failed')
      .then((answer) => {
        const data = answer.data as { data?: unknown } | unknown[] | undefined
        const list = Array.isArray((data as { data?: unknown })?.data) ? (data as { data: unknown[] }).data : data
        if (live) setEntries(Array.isArray(list) ? (list as ActivityEntry[]) : [])
      })
      .catch(() => live && setEntries([]))
    return () => {
      live = false
    }
  }, [businessId])
  const { rows, pager } = usePaged(entries ?? [])
  return (
    <section aria-label="Activity Log" className="rounded-lg border border-border bg-card p-5 text-card-foreground">
      <h2 className="mb-3 font-semibold">
        Activity Log
        {entries && (
          <span className="ml-2 text-sm font-normal text-muted-foreground">
            {entries.length} {entries.length === 1 ? 'event' : 'events'} recorded
          </span>
        )}
      </h2>
      <DataTable
        data={rows}
        loading={entries === null}
        keyExtractor={(e) => e.id}
        emptyMessage="No activity logs found for this business."
        columns={[
          { header: 'Timestamp', render: (e) => (e.createdAt ? new Date(e.createdAt).toLocaleString() : '—') },
          { header: 'Action', render: (e) => e.action ?? '—' },
          {
            header: 'Entity',
            render: (e) => (
              <span>
                {e.details?.name || e.details?.title || e.details?.fullName || e.details?.email || 'Unknown'}
                <span className="block text-xs text-muted-foreground">{e.entityType}</span>
              </span>
            ),
          },
          {
            header: 'Performed By',
            render: (e) =>
              e.user ? (
                <span>
                  {e.user.fullName}
                  <span className="block text-xs text-muted-foreground">
                    {e.user.role || 'User'} · {String(e.user.id ?? '').slice(0, 8)}
                  </span>
                </span>
              ) : (
                <span className="italic">System</span>
              ),
          },
        ]}
      />
      {pager}
    </section>
  )
}

export default function BusinessDetailPage() {
  const { id = '' } = useParams()
  const dispatch = useAppDispatch()
  const user = useAppSelector(selectUser)
  const { selectedBusiness: business, businessStats: stats, businessStaff: staff, detailLoading, actionLoading, loading, error } =
    useAppSelector(selectBusinessesState)
  const [requested, setRequested] = React.useState<string | null>(null)
  const [resetOpen, setResetOpen] = React.useState(false)
  const [blockOpen, setBlockOpen] = React.useState(false)
  const superAdmin = user?.role === 'super-admin'

  const load = React.useCallback(() => {
    void dispatch(fetchBusinessById(id)).finally(() => setRequested(id))
  }, [dispatch, id])

  React.useEffect(() => {
    setRequested(null)
    dispatch(clearDetailData())
    load()
    void dispatch(fetchBusinessStats(id))
    void dispatch(fetchBusinessTabsData(id))
  }, [dispatch, id, load])

  const current = business && business.id === id ? business : null
  if (!current && (requested !== id || detailLoading)) {
    return (
      <div aria-busy="true" className="space-y-6 p-6">
        <div className="h-8 w-64 animate-pulse rounded bg-muted" />
        <div className="flex gap-2">
          {[0, 1, 2].map((i) => (
            <div key={i} className="h-9 w-32 animate-pulse rounded bg-muted" />
          ))}
        </div>
        <div className="grid gap-4 md:grid-cols-4">
          {[0, 1, 2, 3].map((i) => (
            <div key={i} className="h-24 animate-pulse rounded-lg bg-muted" />
          ))}
        </div>
        <div className="h-10 w-96 animate-pulse rounded bg-muted" />
      </div>
    )
  }
  if (!current) {
    return (
      <div className="flex flex-col items-center gap-3 p-12 text-center">
        <AlertTriangleIcon className="size-10 text-red-500" aria-hidden />
        <p className="font-medium">{error || 'Business not found'}</p>
        <Button asChild variant="outline">
          <Link to="/super-admin/businesses">Back to Businesses</Link>
        </Button>
      </div>
    )
  }

  const captions = figureCaptions(!!current.parentName)
  const sendReset = async () => {
    const result = await dispatch(sendPasswordReset(current.email ?? ''))
    if (sendPasswordReset.fulfilled.match(result)) {
      toast.success('Password reset email sent')
      setResetOpen(false)
    } else {
      toastRefusal('Failed to send reset email', result.payload)
    }
  }
  const block = async () => {
    const result = await dispatch(updateBusiness({ id: current.id, data: { status: 'Blocked' } }))
    if (updateBusiness.fulfilled.match(result)) {
      toast.success('Business blocked')
      setBlockOpen(false)
      load()
    } else {
      toastRefusal('Failed to block business', result.payload)
    }
  }
  const branches = current.branches ?? []

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <Link to="/super-admin/businesses" className="inline-flex items-center gap-1 text-sm text-muted-foreground hover:text-foreground">
            <ArrowLeftIcon className="size-4" aria-hidden /> Back to Businesses
          </Link>
          <h1 className="mt-2 flex items-center gap-3 text-2xl font-semibold text-foreground">
            {current.name} <StatusPill status={current.status} />
          </h1>
          <p className="mt-1 font-mono text-xs text-muted-foreground">{[current.id, current.type].filter(Boolean).join(' • ')}</p>
        </div>
        <div className="flex gap-2">
          <Button variant="outline" onClick={() => setResetOpen(true)}>
            <KeyRoundIcon className="size-4" aria-hidden /> Reset Password
          </Button>
          <Button variant="destructive" onClick={() => setBlockOpen(true)}>
            <BanIcon className="size-4" aria-hidden /> Block Business
          </Button>
        </div>
      </div>

      <div className="grid gap-4 md:grid-cols-4">
        <Figure title="Total Revenue" locked={!superAdmin} value={revenueText(current.revenue)} caption={captions.revenue} />
        <Figure title="Total Orders" value={stats ? grouped(stats.ordersCount) : null} caption={captions.orders} />
        <Figure title="Customers" value={stats ? grouped(stats.customersCount) : null} />
        <Figure title="Staff Members" value={stats ? grouped(stats.staffCount) : null} />
      </div>

      <Tabs defaultValue="overview">
        <TabsList>
          <TabsTrigger value="overview">Overview</TabsTrigger>
          <TabsTrigger value="staff">Staff</TabsTrigger>
          <TabsTrigger value="extra">Extra Permissions</TabsTrigger>
          <TabsTrigger value="activity">Activity Log</TabsTrigger>
        </TabsList>
        <TabsContent value="overview" className="space-y-4">
          <div className="grid gap-4 md:grid-cols-3">
            <section aria-label="Business Information" className="rounded-lg border border-border bg-card p-5 text-card-foreground">
              <h2 className="mb-2 font-semibold">Business Information</h2>
              <dl>
                <Field label="Business Name">{current.name}</Field>
                <Field label="Owner">{shown(current.owner)}</Field>
                <Field label="Email">{shown(current.email)}</Field>
                <Field label="Phone">{shown(current.phone)}</Field>
                <Field label="Country">{current.country || 'N/A'}</Field>
              </dl>
            </section>
            <section aria-label="Account Details" className="rounded-lg border border-border bg-card p-5 text-card-foreground">
              <h2 className="mb-2 font-semibold">Account Details</h2>
              <dl>
                <Field label="Business Type">{shown(current.type)}</Field>
                <Field label="Signup Date">{shown(current.signupDate)}</Field>
                <Field label="Status">
                  <StatusPill status={current.status} />
                </Field>
              </dl>
            </section>
            <section aria-label="Usage Statistics" className="rounded-lg border border-border bg-card p-5 text-card-foreground">
              <h2 className="mb-2 font-semibold">Usage Statistics</h2>
              {stats ? (
                <dl>
                  <Field label="Products">{grouped(stats.productsCount)}</Field>
                  <Field label="Staff">{grouped(stats.staffCount)}</Field>
                  <Field label="Customers">{grouped(stats.customersCount)}</Field>
                  <Field label="Orders">{grouped(stats.ordersCount)}</Field>
                </dl>
              ) : (
                <p className="text-sm text-muted-foreground">Loading usage data...</p>
              )}
            </section>
          </div>
          {branches.length > 0 && (
            <section aria-label="Branches" className="rounded-lg border border-border bg-card p-5 text-card-foreground">
              <h2 className="mb-3 font-semibold">Branch / Sub-Businesses ({branches.length})</h2>
              <DataTable<BusinessBranch>
                data={branches}
                keyExtractor={(b) => b.id}
                emptyMessage="No branches."
                columns={[
                  { header: 'Name', render: (b) => b.name },
                  { header: 'Type', render: (b) => shown(b.type) },
                  { header: 'Status', render: (b) => <StatusPill status={b.status} /> },
                  { header: 'Signup', render: (b) => localDate(b.signupDate) },
                  {
                    header: actionsHeader,
                    render: (b) => (
                      <Link className="text-sm text-blue-600 hover:underline" to={idPath('/super-admin/businesses', b.id)}>
                        View
                      </Link>
                    ),
                  },
                ]}
              />
            </section>
          )}
        </TabsContent>
        <TabsContent value="staff">
          <StaffTab staff={staff} />
        </TabsContent>
        <TabsContent value="extra">
          <ExtraPermissionsPanel business={current} onSaved={load} />
        </TabsContent>
        <TabsContent value="activity">
          <ActivityTab businessId={current.id} />
        </TabsContent>
      </Tabs>

      <Dialog open={resetOpen} onOpenChange={setResetOpen}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Reset Owner Password</DialogTitle>
            <DialogDescription>Send a password reset email to the business owner at {current.email}?</DialogDescription>
          </DialogHeader>
          <p className="rounded-md bg-blue-50 p-3 text-sm text-blue-800 dark:bg-blue-950/40 dark:text-blue-200">
            A password reset link will be sent to the business owner's email. The owner can click the link to set a new password. The link
            expires in 1 hour.
          </p>
          <DialogFooter>
            <Button variant="outline" onClick={() => setResetOpen(false)}>
              Cancel
            </Button>
            <Button disabled={actionLoading} onClick={() => void sendReset()}>
              {actionLoading ? 'Sending...' : 'Send Reset Email'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <Dialog open={blockOpen} onOpenChange={setBlockOpen}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Block Business</DialogTitle>
            <DialogDescription>
              Are you sure you want to block {current.name}? This will prevent all staff members from logging in.
            </DialogDescription>
          </DialogHeader>
          <div className="rounded-md border border-red-200 bg-red-50 p-3 text-sm text-red-800 dark:border-red-900 dark:bg-red-950/40 dark:text-red-200">
            <p className="font-semibold">⚠️ Warning:</p>
            <p>The business owner and all staff will be immediately locked out of their accounts.</p>
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={() => setBlockOpen(false)}>
              Cancel
            </Button>
            <Button variant="destructive" disabled={loading} onClick={() => void block()}>
              {loading ? 'Blocking...' : 'Block Business'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  )
}
