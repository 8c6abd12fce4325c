// "/super-admin/activity-logs" and "/admin/activity-logs": the audit trail the server writes, platform-wide
// for the operator, the business's own for everybody else (the server decides which).
import * as React from 'react'
import { ClockIcon, ShieldIcon } from 'lucide-react'
import { selectUser } from '@core/auth/authSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { defaultPageSize, pageSizeOptions } from '@ui/constants'
import { DataTable } from '@ui/data-table'
import { Input } from '@ui/input'
import { SearchInput } from '@ui/search-input'
import { TablePagination } from '@ui/table-pagination'
import { fetchActivityLogs, selectActivity } from './activitySlice'
import { fetchBusinesses, selectBusinesses } from './businessesSlice'
import { actionColour, distinctSorted, entryLabel, performerOf, shortId, updateChips, type ActivityLogEntry } from './logRules'
import { nativeSelect } from './platformControls'

interface Filters {
  search: string
  action: string
  entityType: string
  businessName: string
  from: string
  to: string
}

const noFilters: Filters = { search: '', action: 'all', entityType: 'all', businessName: 'all', from: '', to: '' }

function Performer({ entry }: { entry: ActivityLogEntry }) {
  const p = performerOf(entry)
  if (p.kind === 'impersonated') {
    return (
      <div className="text-sm">
        <span className="flex items-center gap-1 font-medium">
          <ShieldIcon className="size-3.5 text-purple-600" aria-hidden />
          {p.operator}
        </span>
        <span className="block text-xs text-purple-700 dark:text-purple-300">Super Admin</span>
        {p.onBehalfOf && <span className="block text-xs text-muted-foreground">on behalf of {p.onBehalfOf}</span>}
      </div>
    )
  }
  if (p.kind === 'user') {
    return (
      <div className="text-sm">
        <span className="font-medium">{p.name}</span>
        <span className="block text-xs text-muted-foreground">
          {p.role} • ID: {p.id}
        </span>
      </div>
    )
  }
  return <span className="text-sm italic text-muted-foreground">System</span>
}

export default function ActivityLogsPage() {
  const dispatch = useAppDispatch()
  const user = useAppSelector(selectUser)
  const operator = user?.role === 'super-admin'
  const { logs, total, totalPages, loading, error } = useAppSelector(selectActivity)
  const businesses = useAppSelector(selectBusinesses)
  const [filters, setFilters] = React.useState<Filters>(noFilters)
  const [page, setPage] = React.useState(1)
  const [limit, setLimit] = React.useState(defaultPageSize)
  const [fetched, setFetched] = React.useState(false)
  const [clearCount, setClearCount] = React.useState(0)

  React.useEffect(() => {
    if (operator) void dispatch(fetchBusinesses({ page: 1, limit: 200 }))
  }, [dispatch, operator])

  React.useEffect(() => {
    void dispatch(fetchActivityLogs({ page, limit, ...filters })).then(() => setFetched(true))
  }, [dispatch, page, limit, filters])

  const change = (key: keyof Filters, value: string) => {
    setFilters((f) => ({ ...f, [key]: value }))
    setPage(1)
  }
  const filtered = filters.search !== '' || filters.from !== '' || filters.to !== '' || (['action', 'entityType', 'businessName'] as const).some((k) => filters[k] !== 'all')
  const actions = distinctSorted(logs.map((l) => l.action))
  const entities = distinctSorted(logs.map((l) => l.entityType))
  const businessNames = distinctSorted(businesses.map((b) => b.name))

  return (
    <div className="space-y-6 p-6">
      <div>
        <h1 className="text-2xl font-semibold text-foreground">Activity Logs</h1>
        <p className="mt-1 text-sm text-muted-foreground">
          {operator ? 'Audit trail of all critical actions across tenants' : 'Audit trail of all actions in your business'}
        </p>
      </div>

      {error && (
        <div role="alert" className="rounded-md border border-red-200 bg-red-50 px-4 py-3 text-sm text-red-700 dark:border-red-900 dark:bg-red-950/40 dark:text-red-300">
          {error}
        </div>
      )}

      <div className="flex flex-wrap items-center gap-3">
        <SearchInput
          className="min-w-64 flex-1"
          placeholder="Search by action, user, or entity..."
          clearTrigger={clearCount}
          onSearch={(text) => text.trim() !== filters.search && change('search', text.trim())}
        />
        <select aria-label="Action" className={nativeSelect} value={filters.action} onChange={(e) => change('action', e.target.value)}>
          <option value="all">All Actions</option>
          {actions.map((a) => (
            <option key={a} value={a}>
              {a}
            </option>
          ))}
        </select>
        <select aria-label="Entity" className={nativeSelect} value={filters.entityType} onChange={(e) => change('entityType', e.target.value)}>
          <option value="all">All Entities</option>
          {entities.map((a) => (
            <option key={a} value={a}>
              {a}
            </option>
          ))}
        </select>
        {operator && businessNames.length > 0 && (
          <select aria-label="Business" className={nativeSelect} value={filters.businessName} onChange={(e) => change('businessName', e.target.value)}>
            <option value="all">All Businesses</option>
            {businessNames.map((a) => (
              <option key={a} value={a}>
                {a}
              </option>
            ))}
          </select>
        )}
        <div className="flex items-center gap-2">
          <Input type="date" aria-label="From date" className="w-40" value={filters.from} onChange={(e) => change('from', e.target.value)} />
          <span className="text-sm text-muted-foreground">to</span>
          <Input type="date" aria-label="To date" className="w-40" value={filters.to} onChange={(e) => change('to', e.target.value)} />
        </div>
        {filtered && (
          <Button
            variant="outline"
            onClick={() => {
              setFilters(noFilters)
              setPage(1)
              setClearCount((n) => n + 1)
            }}
          >
            Clear Filters
          </Button>
        )}
      </div>
      {filtered && !loading && (
        <p className="text-sm text-muted-foreground">
          Showing {total} of {total} records
        </p>
      )}

      <div className="rounded-lg border border-border bg-card text-card-foreground">
        <DataTable
          data={logs}
          loading={loading}
          keyExtractor={(l) => l.id}
          emptyMessage="No activity logs found."
          columns={[
            {
              header: 'Timestamp',
              render: (l) => (
                <span className="flex items-center gap-1.5 whitespace-nowrap text-sm">
                  <ClockIcon className="size-3.5 text-muted-foreground" aria-hidden />
                  {new Date(l.createdAt).toLocaleString()}
                </span>
              ),
            },
            {
              header: 'Action',
              render: (l) => <span className={`rounded-full px-2 py-0.5 text-xs font-medium ${actionColour(l.action)}`}>{l.action}</span>,
            },
            {
              header: 'Entity',
              render: (l) => (
                <div className="text-sm">
                  <span className="font-medium">{l.entityType}</span>
                  <span className="block">{entryLabel(l)}</span>
                  {updateChips(l).length > 0 && (
                    <span className="mt-1 flex flex-wrap gap-1">
                      {updateChips(l).map((chip) => (
                        <span key={chip} className="rounded bg-blue-50 px-1.5 py-0.5 text-xs text-blue-800 dark:bg-blue-950 dark:text-blue-200">
                          {chip}
                        </span>
                      ))}
                    </span>
                  )}
                  <span className="block text-xs text-muted-foreground">ID: {shortId(l.entityId)}</span>
                </div>
              ),
            },
            { header: 'Performed By', render: (l) => <Performer entry={l} /> },
            { header: 'Business', render: (l) => <span className="text-sm">{l.business?.name || 'System'}</span> },
          ]}
        />
        {fetched && totalPages >= 1 && (
          <TablePagination
            page={page}
            totalPages={totalPages}
            onPageChange={setPage}
            limit={limit}
            onLimitChange={(v) => {
              setLimit(Number(v))
              setPage(1)
            }}
            pageSizeOptions={pageSizeOptions}
          />
        )}
      </div>
    </div>
  )
}
