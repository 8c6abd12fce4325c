// "/super-admin/businesses": every tenant business with its branches; add, update, delete, export, and
// working inside a business ("Portal").
import * as React from 'react'
import { useNavigate } from 'react-router'
import { ChevronDownIcon, ChevronRightIcon, DownloadIcon, EyeIcon, LogInIcon, MoreHorizontalIcon, PencilIcon, PlusIcon, Trash2Icon } from 'lucide-react'
import { toast } from 'sonner'
import { selectUser } from '@core/auth/authSlice'
import { useActingAsBusiness } from '@core/auth/actingAsBusiness'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { pageSizeOptions } from '@ui/constants'
import { DeleteDialog } from '@ui/delete-dialog'
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuSeparator, DropdownMenuTrigger } from '@ui/dropdown-menu'
import { exportCsv } from '@ui/export/exportCsv'
import { SearchInput } from '@ui/search-input'
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from '@ui/table'
import { TablePagination } from '@ui/table-pagination'
import { BusinessFormDialog, businessBody, type BusinessForm } from './BusinessFormDialog'
import { counterLine, rowId } from './businessRules'
import { fetchBusinessTypes, selectBusinessTypes } from './businessTypesSlice'
import {
  createBusiness,
  deleteBusiness,
  fetchBusinessBranches,
  fetchBusinesses,
  selectBusinessesState,
  updateBusiness,
  type Business,
} from './businessesSlice'
import { fetchDashboardSummary } from './dashboardSlice'
import { LockedFigure, nativeSelect, revenueText, StatusPill } from './platformControls'

const FIRST_LIMIT = 10

function Revenue({ business, visible }: { business: Business; visible: boolean }) {
  const text = revenueText(business.revenue)
  if (!visible) return <LockedFigure hint="Revenue visible to Super Admin only">$0000</LockedFigure>
  return <span className="font-medium">{text}</span>
}

export default function BusinessesPage() {
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const user = useAppSelector(selectUser)
  const types = useAppSelector(selectBusinessTypes)
  const { businesses, pagination, loading, error, branches, branchLoadingId } = useAppSelector(selectBusinessesState)
  const { actAsBusiness } = useActingAsBusiness()
  const superAdmin = user?.role === 'super-admin'
  const mayAct = superAdmin || (user?.permissionCodes ?? []).includes('allow_impersonation')

  const [page, setPage] = React.useState(1)
  const [limit, setLimit] = React.useState(FIRST_LIMIT)
  const [search, setSearch] = React.useState('')
  const [type, setType] = React.useState('')
  const [status, setStatus] = React.useState('')
  const [fetched, setFetched] = React.useState(false)
  const [expanded, setExpanded] = React.useState<Set<string>>(new Set())
  const [editing, setEditing] = React.useState<Business | null>(null)
  const [formOpen, setFormOpen] = React.useState(false)
  const [removing, setRemoving] = React.useState<Business | null>(null)

  React.useEffect(() => {
    void dispatch(fetchBusinessTypes({ limit: 200 }))
  }, [dispatch])

  React.useEffect(() => {
    void dispatch(fetchBusinesses({ page, limit, search, type, status })).finally(() => setFetched(true))
  }, [dispatch, page, limit, search, type, status])

  const filter = (apply: () => void) => {
    apply()
    setPage(1)
  }

  const toggle = (business: Business) => {
    const next = new Set(expanded)
    if (next.has(business.id)) next.delete(business.id)
    else {
      next.add(business.id)
      if (!branches[business.id]) void dispatch(fetchBusinessBranches(business.id))
    }
    setExpanded(next)
  }

  const openForm = (business: Business | null) => {
    setEditing(business)
    setFormOpen(true)
  }

  const save = async (form: BusinessForm) => {
    const adding = editing === null
    const result = adding
      ? await dispatch(createBusiness(businessBody(form, true)))
      : await dispatch(updateBusiness({ id: editing.id, data: businessBody(form, false) }))
    if (createBusiness.fulfilled.match(result) || updateBusiness.fulfilled.match(result)) {
      toast.success(adding ? 'Business created' : 'Business updated')
      setFormOpen(false)
      setEditing(null)
      void dispatch(fetchDashboardSummary(undefined))
    } else {
      toast.error(result.payload || (adding ? 'Failed to create business' : 'Failed to update business'))
    }
  }

  const confirmDelete = async () => {
    if (!removing) return
    const result = await dispatch(deleteBusiness(removing.id))
    if (deleteBusiness.fulfilled.match(result)) {
      toast.success('Business deleted')
      setRemoving(null)
      void dispatch(fetchDashboardSummary(undefined))
    } else {
      toast.error(result.payload || 'Failed to delete business')
    }
  }

  const portal = async (business: Business) => {
    try {
      await actAsBusiness(business)
    } catch (text) {
      toast.error(typeof text === 'string' && text ? text : 'Failed to impersonate business')
    }
  }

  const exportList = () =>
    exportCsv(
      'businesses',
      ['Name', 'Owner', 'Email', 'Type', 'Status', 'Revenue', 'Parent Business'],
      businesses.map((b) => [b.name, b.owner ?? '', b.email ?? '', b.type ?? '', b.status, superAdmin ? (b.revenue ?? '') : '', b.parentName ?? '']),
    )

  const actions = (business: Business) => (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <Button variant="ghost" size="icon" aria-label={`Actions for ${business.name}`}>
          <MoreHorizontalIcon className="size-4" />
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">
        <DropdownMenuItem onSelect={() => navigate(`/super-admin/businesses/${encodeURIComponent(business.id)}`)}>
          <EyeIcon /> View
        </DropdownMenuItem>
        <DropdownMenuItem onSelect={() => openForm(business)}>
          <PencilIcon /> Update
        </DropdownMenuItem>
        {mayAct && (
          <DropdownMenuItem onSelect={() => void portal(business)}>
            <LogInIcon /> Portal
          </DropdownMenuItem>
        )}
        <DropdownMenuSeparator />
        <DropdownMenuItem variant="destructive" onSelect={() => setRemoving(business)}>
          <Trash2Icon /> Delete
        </DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>
  )

  const branchRows = (parent: Business) => {
    const list = branches[parent.id]
    if (branchLoadingId === parent.id || !list) {
      return (
        <TableRow>
          <TableCell colSpan={6} className="pl-12 text-sm text-muted-foreground">
            Loading...
          </TableCell>
        </TableRow>
      )
    }
    if (list.length === 0) {
      return (
        <TableRow>
          <TableCell colSpan={6} className="pl-12 text-sm text-muted-foreground">
            No branches found.
          </TableCell>
        </TableRow>
      )
    }
    return list.map((branch) => (
      <TableRow key={branch.id} className="bg-muted/30">
        <TableCell className="pl-12">
          <p className="font-medium">↳ {branch.name}</p>
          <p className="text-xs text-muted-foreground">Branch of {parent.name}</p>
        </TableCell>
        <TableCell>
          <p>{parent.owner}</p>
          <p className="text-xs text-muted-foreground">{branch.email}</p>
        </TableCell>
        <TableCell>
          <span className="rounded-full bg-blue-50 px-2 py-0.5 text-xs text-blue-700 dark:bg-blue-950/50 dark:text-blue-300">{parent.type || 'N/A'}</span>
        </TableCell>
        <TableCell>
          <StatusPill status={parent.status} />
        </TableCell>
        <TableCell>
          <Revenue business={branch} visible={superAdmin} />
        </TableCell>
        <TableCell className="text-right">{actions(branch)}</TableCell>
      </TableRow>
    ))
  }

  const showSkeleton = !fetched || loading

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Businesses</h1>
          <p className="mt-1 text-sm text-muted-foreground">Manage all registered businesses</p>
        </div>
        <Button onClick={() => openForm(null)}>
          <PlusIcon className="size-4" aria-hidden /> Add Business
        </Button>
      </div>

      {error && (
        <div role="alert" className="rounded-md border border-red-200 bg-red-50 px-4 py-3 text-sm text-red-700 dark:border-red-900 dark:bg-red-950/40 dark:text-red-300">
          {error}
        </div>
      )}

      <div className="flex flex-wrap items-center gap-3">
        <SearchInput
          className="min-w-64 flex-1"
          placeholder="Search by name, owner, email or Store ID…"
          onSearch={(text) => text.trim() !== search && filter(() => setSearch(text.trim()))}
        />
        <select aria-label="Business Type" className={nativeSelect} value={type} onChange={(e) => filter(() => setType(e.target.value))}>
          <option value="">All Types</option>
          {types.map((t) => (
            <option key={t.id} value={t.name}>
              {t.name}
            </option>
          ))}
        </select>
        <select aria-label="Status" className={nativeSelect} value={status} onChange={(e) => filter(() => setStatus(e.target.value))}>
          <option value="">All Status</option>
          <option value="Active">Active</option>
          <option value="Blocked">Blocked</option>
        </select>
        <span data-testid="counter-line" className="text-sm text-muted-foreground">
          {counterLine(pagination, businesses.length)}
        </span>
        <Button variant="outline" onClick={exportList}>
          <DownloadIcon className="size-4" aria-hidden /> Export CSV
        </Button>
      </div>

      <div className="rounded-lg border border-border bg-card text-card-foreground">
        <Table>
          <TableHeader>
            <TableRow className="hover:bg-transparent">
              {['Business', 'Owner', 'Type', 'Status', 'Revenue', 'Actions'].map((h) => (
                <TableHead key={h} className={`text-xs font-medium uppercase tracking-wider text-muted-foreground ${h === 'Actions' ? 'text-right' : ''}`}>
                  {h}
                </TableHead>
              ))}
            </TableRow>
          </TableHeader>
          <TableBody>
            {showSkeleton ? (
              Array.from({ length: 6 }, (_, i) => (
                <TableRow key={i} aria-busy="true">
                  <TableCell colSpan={6}>
                    <div className="h-5 animate-pulse rounded bg-muted" />
                  </TableCell>
                </TableRow>
              ))
            ) : businesses.length === 0 ? (
              <TableRow>
                <TableCell colSpan={6} className="py-10 text-center text-muted-foreground">
                  No businesses found
                </TableCell>
              </TableRow>
            ) : (
              businesses.map((business) => {
                const open = expanded.has(business.id)
                return (
                  <React.Fragment key={business.id}>
                    <TableRow>
                      <TableCell>
                        <div className="flex items-start gap-2">
                          <Button
                            variant="ghost"
                            size="icon"
                            className="size-6"
                            aria-expanded={open}
                            aria-label={`${open ? 'Hide' : 'Show'} branches of ${business.name}`}
                            onClick={() => toggle(business)}
                          >
                            {open ? <ChevronDownIcon className="size-4" /> : <ChevronRightIcon className="size-4" />}
                          </Button>
                          <div>
                            <p className="font-medium">{business.name}</p>
                            {business.parentName && <p className="text-xs text-muted-foreground">↳ Branch of {business.parentName}</p>}
                            <p className="font-mono text-xs text-muted-foreground">{rowId(business)}</p>
                          </div>
                        </div>
                      </TableCell>
                      <TableCell>
                        <p>{business.owner}</p>
                        <p className="text-xs text-muted-foreground">{business.email}</p>
                      </TableCell>
                      <TableCell>
                        <span className="rounded-full bg-blue-50 px-2 py-0.5 text-xs text-blue-700 dark:bg-blue-950/50 dark:text-blue-300">{business.type}</span>
                      </TableCell>
                      <TableCell>
                        <StatusPill status={business.status} />
                      </TableCell>
                      <TableCell>
                        <Revenue business={business} visible={superAdmin} />
                      </TableCell>
                      <TableCell className="text-right">{actions(business)}</TableCell>
                    </TableRow>
                    {open && branchRows(business)}
                  </React.Fragment>
                )
              })
            )}
          </TableBody>
        </Table>
      </div>
      <TablePagination
        page={pagination?.page ?? page}
        totalPages={pagination?.totalPages ?? 1}
        onPageChange={setPage}
        limit={limit}
        onLimitChange={(value) => filter(() => setLimit(Number(value)))}
        pageSizeOptions={pageSizeOptions}
      />

      <BusinessFormDialog
        open={formOpen}
        onOpenChange={(isOpen) => {
          setFormOpen(isOpen)
          if (!isOpen) setEditing(null)
        }}
        business={editing}
        types={types}
        busy={loading}
        onSubmit={(form) => void save(form)}
        onInvalid={(text) => toast.error(text)}
      />
      <DeleteDialog
        open={removing !== null}
        onOpenChange={(isOpen) => !isOpen && setRemoving(null)}
        title="Delete Business"
        loading={loading}
        description={`Are you sure you want to delete ${removing?.name ?? ''}? This action cannot be undone.`}
        onConfirm={() => void confirmDelete()}
      />
    </div>
  )
}
