// "/admin/projects": the business's projects with their income, cost, profit and return over a period,
// and the two-step form that creates and edits them.
import * as React from 'react'
import { Link, useNavigate } from 'react-router'
import { MoreHorizontalIcon, PlusIcon, TrendingDownIcon, TrendingUpIcon } from 'lucide-react'
import { toast } from 'sonner'
import { toastRefusal } from '@ui/refusal-toast'
import { useAuth } from '@core/auth/useAuth'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { currencySymbols } from '@core/currency/currencyRules'
import { hasPermissionCode } from '@core/routing/access'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import { pageSizeOptions } from '@ui/constants'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuSeparator, DropdownMenuTrigger } from '@ui/dropdown-menu'
import { periodRange, type PeriodMode } from '@ui/period'
import { PeriodFilter } from '@ui/period-filter'
import { SearchInput } from '@ui/search-input'
import { TablePagination } from '@ui/table-pagination'
import { cn } from '@ui/utils'
import { getProjectCategory } from './projectCategories'
import {
  createProjectClient,
  fetchProjectClients,
  selectProjectClients,
  selectProjectClientsActionLoading,
} from './clients/projectClientsSlice'
import { AddClientDialog, ProjectFormDialog, type ClientChoice } from './ProjectFormDialog'
import {
  categoryKeyOf,
  clientNameOf,
  emptyProjectForm,
  formFromProject,
  listCategories,
  listSums,
  matchesSearch,
  projectBody,
  roiText,
  type ProjectForm,
} from './projectList'
import { fetchProjectMarketplaces, selectProjectMarketplaces } from './projectMarketplacesSlice'
import { displayCurrency, formatDisplay } from './projectPl'
import { fetchStaffForProjects } from './projectRequests'
import { statusChipClasses } from './projectStatus'
import {
  createProject,
  deleteProject,
  fetchProjects,
  selectProjects,
  selectProjectsActionLoading,
  updateProject,
  type Project,
} from './projectsSlice'

const ALL = 'all'

function Card({ title, value, tone }: { title: string; value: string; tone?: string }) {
  return (
    <section aria-label={title} className="rounded-xl border border-border bg-card p-4 shadow-xs">
      <h3 className="text-xs font-medium text-muted-foreground">{title}</h3>
      <p className={cn('mt-1 text-2xl font-semibold tabular-nums', tone)} data-testid="card-value">
        {value}
      </p>
    </section>
  )
}

export interface ProjectClientsSource {
  clients: ClientChoice[]
  adding: boolean
  load: () => void
  /** Resolves with the new client's id, or null when it was refused. */
  add: (body: { name: string; phone: string }) => Promise<string | null>
}

/** The project clients the form picks from and adds to. */
function useProjectClients(): ProjectClientsSource {
  const dispatch = useAppDispatch()
  const clients = useAppSelector(selectProjectClients)
  const adding = useAppSelector(selectProjectClientsActionLoading)
  const load = React.useCallback(() => void dispatch(fetchProjectClients()), [dispatch])
  const add = React.useCallback(
    async (body: { name: string; phone: string }) => {
      const result = await dispatch(createProjectClient(body))
      return createProjectClient.fulfilled.match(result) && result.payload?.id ? result.payload.id : null
    },
    [dispatch],
  )
  return { clients, adding, load, add }
}

export default function ProjectsPage() {
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const { user } = useAuth()
  const { currency: businessCurrency, rates } = useCurrency()
  const projects = useAppSelector(selectProjects)
  const loading = useAppSelector((s) => s.admin.projects.loading)
  const saving = useAppSelector(selectProjectsActionLoading)
  const marketplaces = useAppSelector(selectProjectMarketplaces)
  const staff = useAppSelector((s) => s.admin.payroll.staff)
  const clientsSource = useProjectClients()

  const [mode, setMode] = React.useState<PeriodMode>('all')
  const [customStart, setCustomStart] = React.useState('')
  const [customEnd, setCustomEnd] = React.useState('')
  const [display, setDisplay] = React.useState<string | null>(null)
  const [search, setSearch] = React.useState('')
  const [category, setCategory] = React.useState(ALL)
  const [page, setPage] = React.useState(1)
  const [limit, setLimit] = React.useState(20)
  const [formOpen, setFormOpen] = React.useState(false)
  const [editing, setEditing] = React.useState<Project | null>(null)
  const [form, setForm] = React.useState<ProjectForm>(emptyProjectForm)
  const [addingClient, setAddingClient] = React.useState(false)
  const [removing, setRemoving] = React.useState<Project | null>(null)

  const range = React.useMemo(() => periodRange(mode, customStart, customEnd), [mode, customStart, customEnd])
  const reload = React.useCallback(() => void dispatch(fetchProjects(range)), [dispatch, range])
  React.useEffect(reload, [reload])
  const loadClients = clientsSource.load
  React.useEffect(() => {
    void dispatch(fetchProjectMarketplaces())
    loadClients()
    void dispatch(fetchStaffForProjects())
  }, [dispatch, loadClients])

  const canSeeEarning = hasPermissionCode(user, 'manage_projects')
  const shown = displayCurrency(display ?? businessCurrency, rates)
  const money = (usd: number | undefined) => formatDisplay(usd ?? 0, shown, true)
  const signedMoney = (usd: number) => (usd >= 0 ? '+' : '') + money(usd)
  const sums = listSums(projects)
  const categories = React.useMemo(() => listCategories(projects), [projects])
  const filtered = projects.filter(
    (p) => matchesSearch(p, search) && (category === ALL || categories.length === 0 || categoryKeyOf(p) === category),
  )
  const totalPages = Math.max(1, Math.ceil(filtered.length / limit))
  const current = Math.min(page, totalPages)
  const rows = filtered.slice((current - 1) * limit, current * limit)

  const openForm = (project: Project | null) => {
    setEditing(project)
    setForm(project ? formFromProject(project) : emptyProjectForm)
    setFormOpen(true)
  }

  const save = async () => {
    const body = projectBody(form, !!editing)
    const result = editing ? await dispatch(updateProject({ id: editing.id, ...body })) : await dispatch(createProject(body))
    if (result.meta.requestStatus !== 'fulfilled') {
      toastRefusal(editing ? 'Failed to update' : 'Failed to create', result.payload)
      return
    }
    toast.success(editing ? 'Project updated' : 'Project created')
    setFormOpen(false)
    reload()
  }

  const confirmDelete = async () => {
    if (!removing) return
    const result = await dispatch(deleteProject(removing.id))
    setRemoving(null)
    if (deleteProject.fulfilled.match(result)) {
      toast.success('Project deleted')
      reload()
    } else {
      toastRefusal('Failed to delete', result.payload)
    }
  }

  const columns: DataTableColumn<Project>[] = [
    {
      header: 'Project',
      render: (p) => (
        <div className="min-w-0">
          <Link to={`/admin/projects/${encodeURIComponent(p.id)}`} className="inline-flex items-center gap-2 font-medium text-foreground hover:underline">
            {p.name}
            <Badge variant="secondary" className="text-[10px] font-normal">
              {getProjectCategory(p.category).label}
            </Badge>
          </Link>
          <p className="text-xs text-muted-foreground">
            {(p.accountCode ? '#' + p.accountCode + ' · ' : '') + clientNameOf(p) + (p.marketplace ? ' · ' + p.marketplace : '')}
          </p>
        </div>
      ),
    },
    { header: 'Status', render: (p) => <Badge className={statusChipClasses(p.status)}>{p.status}</Badge> },
    { header: 'Sales (Income)', className: 'text-green-600 tabular-nums', render: (p) => money(p.totalIncome) },
    { header: 'COGS (Expenses)', className: 'text-red-600 tabular-nums', render: (p) => money(p.totalExpense) },
    {
      header: 'Profit / Loss',
      className: 'tabular-nums',
      render: (p) => {
        const profit = p.profit ?? 0
        const Icon = profit >= 0 ? TrendingUpIcon : TrendingDownIcon
        return (
          <span className={cn('inline-flex items-center gap-1', profit >= 0 ? 'text-green-600' : 'text-red-600')}>
            <Icon className="size-4" aria-hidden />
            {signedMoney(profit)}
          </span>
        )
      },
    },
    {
      header: 'ROI%',
      className: 'tabular-nums',
      render: (p) => {
        const roi = roiText(p)
        return <span className={roi.negative ? 'text-red-600' : 'text-blue-600'}>{roi.text}</span>
      },
    },
    ...(canSeeEarning
      ? [{ header: 'Company Earning', className: 'text-purple-600 tabular-nums', render: (p: Project) => money(p.companyEarning) }]
      : []),
    {
      header: 'Actions',
      className: 'w-16 text-right',
      render: (p) => (
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <Button variant="ghost" size="icon" aria-label={`Actions for ${p.name}`}>
              <MoreHorizontalIcon />
            </Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="end">
            <DropdownMenuItem onSelect={() => navigate(`/admin/projects/${encodeURIComponent(p.id)}`)}>Open</DropdownMenuItem>
            <DropdownMenuItem onSelect={() => openForm(p)}>Edit</DropdownMenuItem>
            <DropdownMenuSeparator />
            <DropdownMenuItem variant="destructive" onSelect={() => setRemoving(p)}>
              Delete
            </DropdownMenuItem>
          </DropdownMenuContent>
        </DropdownMenu>
      ),
    },
  ]

  const filtering = search.trim() !== '' || category !== ALL
  const profitTone = sums.profit >= 0 ? 'text-blue-600' : 'text-red-600'

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Projects</h1>
          <p className="text-sm text-muted-foreground">Track income and expenses per client project, view P&amp;L</p>
        </div>
        <div className="flex flex-wrap items-center gap-3">
          <PeriodFilter
            mode={mode}
            onModeChange={setMode}
            customStart={customStart}
            onCustomStartChange={setCustomStart}
            customEnd={customEnd}
            onCustomEndChange={setCustomEnd}
          />
          <label className="flex items-center gap-2 text-xs text-muted-foreground">
            Display in
            <select
              className="h-9 rounded-md border border-input bg-input-background px-2 text-sm text-foreground dark:bg-input/30"
              value={display ?? businessCurrency}
              onChange={(e) => setDisplay(e.target.value)}
            >
              {(businessCurrency in currencySymbols ? [] : [businessCurrency]).concat(Object.keys(currencySymbols)).map((code) => (
                <option key={code} value={code}>
                  {code}
                </option>
              ))}
            </select>
          </label>
          <Button onClick={() => openForm(null)}>
            <PlusIcon />
            New Project
          </Button>
        </div>
      </div>

      <div className={cn('grid grid-cols-1 gap-3 sm:grid-cols-3', canSeeEarning && 'sm:grid-cols-2 lg:grid-cols-4')}>
        <Card title="Total Income" value={money(sums.income)} tone="text-green-600" />
        <Card title="Total Expenses (COGS)" value={money(sums.expense)} tone="text-red-600" />
        <Card title={'Net ' + (sums.profit >= 0 ? 'Profit' : 'Loss')} value={signedMoney(sums.profit)} tone={profitTone} />
        {canSeeEarning && <Card title="Company Earning" value={money(sums.companyEarning)} tone="text-purple-600" />}
      </div>

      <div className="flex flex-wrap items-center gap-3">
        <SearchInput
          className="max-w-md"
          placeholder="Search projects by name, client, marketplace..."
          onSearch={(text) => {
            setSearch(text)
            setPage(1)
          }}
        />
        {categories.length > 0 && (
          <select
            aria-label="Category"
            className="h-9 rounded-md border border-input bg-input-background px-2 text-sm text-foreground dark:bg-input/30"
            value={category}
            onChange={(e) => {
              setCategory(e.target.value)
              setPage(1)
            }}
          >
            <option value={ALL}>All categories</option>
            {categories.map((c) => (
              <option key={c.key} value={c.key}>
                {c.label}
              </option>
            ))}
          </select>
        )}
      </div>

      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={columns}
          data={rows}
          loading={loading && projects.length === 0}
          emptyMessage={filtering ? 'No projects match your filters.' : 'No projects yet. Create one to start tracking.'}
          keyExtractor={(p) => p.id}
        />
        <TablePagination
          className="px-4"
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
      </div>

      <ProjectFormDialog
        open={formOpen}
        onOpenChange={setFormOpen}
        editing={!!editing}
        form={form}
        onFormChange={setForm}
        saving={saving}
        onSave={() => void save()}
        clients={clientsSource.clients}
        onAddClient={() => setAddingClient(true)}
        marketplaces={marketplaces.map((m) => m.name)}
        staff={staff}
      />
      <AddClientDialog
        open={addingClient}
        onOpenChange={setAddingClient}
        adding={clientsSource.adding}
        onAdd={clientsSource.add}
        onAdded={(id) => {
          setForm((f) => ({ ...f, projectClientId: id }))
          loadClients()
        }}
      />
      <DeleteDialog
        open={!!removing}
        onOpenChange={(open) => !open && setRemoving(null)}
        onConfirm={() => void confirmDelete()}
        loading={saving}
        title="Delete Project"
        description={
          <>
            Delete <strong>{removing?.name}</strong> and all its income/expense entries?
          </>
        }
      />
    </div>
  )
}
