// "/super-admin/error-logs": every failed request the server answered, with a detail panel.
import * as React from 'react'
import { AlertTriangleIcon, ChevronRightIcon, Loader2Icon, XIcon } from 'lucide-react'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { defaultPageSize, pageSizeOptions } from '@ui/constants'
import { Input } from '@ui/input'
import { SearchInput } from '@ui/search-input'
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from '@ui/table'
import { TablePagination } from '@ui/table-pagination'
import { fetchBusinessTypes, selectBusinessTypes } from './businessTypesSlice'
import { fetchErrorLogs, selectErrorLogs } from './errorLogsSlice'
import { changedFilters, errorsTotalText, hasKeys, maskedJson, methodColour, statusColour, type ErrorLogEntry, type ErrorLogFilters } from './logRules'
import { nativeSelect } from './platformControls'

const initialFilters: ErrorLogFilters = {
  search: '',
  businessName: '',
  storeId: '',
  businessTypeId: '',
  statusGroup: '',
  statusCode: '',
  method: '',
  startDate: '',
  endDate: '',
  page: 1,
  limit: defaultPageSize,
}

const statusCodes = [400, 401, 403, 404, 409, 422, 429, 500, 502, 503]
const methods = ['GET', 'POST', 'PUT', 'PATCH', 'DELETE']
const localTime = (iso: string) => new Date(iso).toLocaleString()

function Row({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <div className="flex justify-between gap-4 py-1 text-sm">
      <dt className="text-muted-foreground">{label}</dt>
      <dd className="break-all text-right font-medium">{children}</dd>
    </div>
  )
}

function Section({ title, children }: { title: string; children: React.ReactNode }) {
  return (
    <section aria-label={title} className="space-y-2">
      <h3 className="text-sm font-semibold uppercase tracking-wide text-muted-foreground">{title}</h3>
      {children}
    </section>
  )
}

function DetailPanel({ entry, onClose }: { entry: ErrorLogEntry; onClose: () => void }) {
  const context = entry.userId || entry.storeId || entry.businessName
  const request = hasKeys(entry.requestBody) || hasKeys(entry.queryParams)
  return (
    <div className="fixed inset-0 z-50">
      <div data-testid="panel-backdrop" className="absolute inset-0 bg-black/40" onClick={onClose} />
      <aside
        role="dialog"
        aria-label="Error Detail"
        className="absolute inset-y-0 right-0 flex w-full max-w-xl flex-col overflow-y-auto bg-background p-6 text-foreground shadow-xl"
      >
        <div className="mb-4 flex items-center justify-between">
          <h2 className="text-lg font-semibold">Error Detail</h2>
          <Button variant="ghost" size="icon" aria-label="Close" onClick={onClose}>
            <XIcon className="size-4" aria-hidden />
          </Button>
        </div>
        <div className="space-y-5">
          <Section title="Overview">
            <dl>
              <Row label="Timestamp">{localTime(entry.createdAt)}</Row>
              <Row label="Method">{entry.method}</Row>
              <Row label="Endpoint">
                <code>{entry.endpoint}</code>
              </Row>
              <Row label="Status">{entry.statusCode}</Row>
              <Row label="IP Address">{entry.ipAddress || '—'}</Row>
            </dl>
          </Section>
          <Section title="Error Message">
            <p className="rounded-md bg-red-50 p-3 text-sm text-red-800 dark:bg-red-950/50 dark:text-red-200">{entry.errorMessage}</p>
          </Section>
          {context && (
            <Section title="User & Business Context">
              <dl>
                <Row label="Business">{entry.businessName || '—'}</Row>
                <Row label="Business Type">{entry.businessTypeName || '—'}</Row>
                <Row label="Store ID">{entry.businessStoreId || '—'}</Row>
                <Row label="User ID">{entry.userId || '—'}</Row>
                {!entry.businessName && entry.storeId && <Row label="Business UUID">{entry.storeId}</Row>}
              </dl>
            </Section>
          )}
          {request && (
            <Section title="Request">
              {hasKeys(entry.queryParams) && (
                <div>
                  <p className="text-xs font-medium">Query Params</p>
                  <pre className="overflow-x-auto rounded-md bg-muted p-3 text-xs">{maskedJson(entry.queryParams)}</pre>
                </div>
              )}
              {hasKeys(entry.requestBody) && (
                <div>
                  <p className="text-xs font-medium">Body</p>
                  <pre className="overflow-x-auto rounded-md bg-muted p-3 text-xs">{maskedJson(entry.requestBody)}</pre>
                </div>
              )}
            </Section>
          )}
          {entry.stackTrace && (
            <Section title="Stack Trace">
              <pre className="max-h-64 overflow-auto rounded-md bg-muted p-3 text-xs">{entry.stackTrace}</pre>
            </Section>
          )}
          {entry.userAgent && (
            <Section title="Client">
              <dl>
                <Row label="User Agent">{entry.userAgent}</Row>
              </dl>
            </Section>
          )}
        </div>
      </aside>
    </div>
  )
}

export default function ErrorLogsPage() {
  const dispatch = useAppDispatch()
  const { logs, pagination, loading } = useAppSelector(selectErrorLogs)
  const types = useAppSelector(selectBusinessTypes)
  const [filters, setFilters] = React.useState<ErrorLogFilters>(initialFilters)
  const [open, setOpen] = React.useState<ErrorLogEntry | null>(null)
  const [fetched, setFetched] = React.useState(false)
  const [clearCount, setClearCount] = React.useState(0)

  React.useEffect(() => {
    if (types.length === 0) void dispatch(fetchBusinessTypes({ page: 1, limit: 200 }))
    // Loaded once, when none are held.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [dispatch])
  React.useEffect(() => {
    void dispatch(fetchErrorLogs(filters)).then(() => setFetched(true))
  }, [dispatch, filters])

  const change = (key: keyof ErrorLogFilters, value: string) => setFilters((f) => changedFilters(f, key, value))
  const anySet = (['search', 'statusCode', 'statusGroup', 'method', 'startDate', 'endDate', 'businessName', 'businessTypeId'] as const).some(
    (k) => filters[k] !== '',
  )

  return (
    <div className="space-y-6 p-6">
      <div>
        <h1 className="flex items-center gap-2 text-2xl font-semibold text-foreground">
          <AlertTriangleIcon className="size-6 text-red-600" aria-hidden /> Error Logs
        </h1>
        <p className="mt-1 text-sm text-muted-foreground">Monitor all unhandled exceptions across the platform</p>
      </div>

      <div className="flex flex-wrap items-center gap-3">
        <SearchInput
          className="min-w-64 flex-1"
          placeholder="Search error, endpoint, user ID…"
          clearTrigger={clearCount}
          onSearch={(text) => text !== filters.search && change('search', text)}
        />
        <Input
          aria-label="Business name"
          placeholder="Business name…"
          className="w-48"
          value={filters.businessName}
          onChange={(e) => change('businessName', e.target.value)}
        />
        <select aria-label="Business type" className={nativeSelect} value={filters.businessTypeId} onChange={(e) => change('businessTypeId', e.target.value)}>
          <option value="">All Business Types</option>
          {types.map((t) => (
            <option key={t.id} value={t.id}>
              {t.name}
            </option>
          ))}
        </select>
        <select aria-label="Status group" className={nativeSelect} value={filters.statusGroup} onChange={(e) => change('statusGroup', e.target.value)}>
          <option value="">All Status Groups</option>
          <option value="400">4xx Client Error</option>
          <option value="500">5xx Server Error</option>
        </select>
        <select aria-label="Status code" className={nativeSelect} value={filters.statusCode} onChange={(e) => change('statusCode', e.target.value)}>
          <option value="">All Status Codes</option>
          {statusCodes.map((c) => (
            <option key={c} value={String(c)}>
              {c}
            </option>
          ))}
        </select>
        <select aria-label="Method" className={nativeSelect} value={filters.method} onChange={(e) => change('method', e.target.value)}>
          <option value="">All Methods</option>
          {methods.map((m) => (
            <option key={m} value={m}>
              {m}
            </option>
          ))}
        </select>
        <Input type="date" aria-label="Start date" className="w-40" value={filters.startDate} onChange={(e) => change('startDate', e.target.value)} />
        <Input type="date" aria-label="End date" className="w-40" value={filters.endDate} onChange={(e) => change('endDate', e.target.value)} />
        {anySet && (
          <Button
            variant="outline"
            onClick={() => {
              setFilters(initialFilters)
              setClearCount((n) => n + 1)
            }}
          >
            Clear
          </Button>
        )}
      </div>
      {pagination && <p className="text-sm text-muted-foreground">{errorsTotalText(pagination.total)}</p>}

      <div className="rounded-lg border border-border bg-card text-card-foreground">
        {loading ? (
          <div className="flex justify-center p-10" role="status" aria-label="Loading error logs">
            <Loader2Icon className="size-6 animate-spin text-muted-foreground" aria-hidden />
          </div>
        ) : logs.length === 0 ? (
          <div className="p-10 text-center">
            <p className="font-medium">No error logs found</p>
            <p className="text-sm text-muted-foreground">Errors will appear here automatically when they occur</p>
          </div>
        ) : (
          <Table>
            <TableHeader>
              <TableRow className="hover:bg-transparent">
                {['Timestamp', 'Method', 'Endpoint', 'Status', 'Business', 'Error', ''].map((h) => (
                  <TableHead key={h} className="text-xs font-medium uppercase tracking-wider text-muted-foreground">
                    {h}
                  </TableHead>
                ))}
              </TableRow>
            </TableHeader>
            <TableBody>
              {logs.map((e) => (
                <TableRow key={e.id} className="cursor-pointer" onClick={() => setOpen(e)}>
                  <TableCell className="whitespace-nowrap text-sm">{localTime(e.createdAt)}</TableCell>
                  <TableCell>
                    <span className={`rounded px-2 py-0.5 text-xs font-medium ${methodColour(e.method)}`}>{e.method}</span>
                  </TableCell>
                  <TableCell className="max-w-64 truncate">
                    <code className="text-xs">{e.endpoint}</code>
                  </TableCell>
                  <TableCell>
                    <span className={`rounded px-2 py-0.5 text-xs font-medium ${statusColour(e.statusCode)}`}>{e.statusCode}</span>
                  </TableCell>
                  <TableCell className="text-sm">
                    {e.businessName ? (
                      <>
                        {e.businessName}
                        <span className="block text-xs text-muted-foreground">{e.businessTypeName}</span>
                      </>
                    ) : (
                      <span className="italic text-muted-foreground">Platform</span>
                    )}
                  </TableCell>
                  <TableCell className="max-w-72 truncate text-sm">{e.errorMessage}</TableCell>
                  <TableCell>
                    <ChevronRightIcon className="size-4 text-muted-foreground" aria-hidden />
                  </TableCell>
                </TableRow>
              ))}
            </TableBody>
          </Table>
        )}
        {fetched && pagination && (
          <TablePagination
            page={pagination.page}
            totalPages={Math.max(1, pagination.totalPages)}
            onPageChange={(page) => setFilters((f) => ({ ...f, page }))}
            limit={filters.limit}
            onLimitChange={(v) => setFilters((f) => ({ ...f, limit: Number(v), page: 1 }))}
            pageSizeOptions={pageSizeOptions}
          />
        )}
      </div>
      {open && <DetailPanel entry={open} onClose={() => setOpen(null)} />}
    </div>
  )
}
