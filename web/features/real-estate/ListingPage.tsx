// The frame of the agency's listing pages: the title with the filter toggle and the add button (or the
// page's own actions), the filter panel with its Clear button, the table and its pager; and the request
// outcome toasts, the select-and-search filter and the reference column they share.
import * as React from 'react'
import { FilterIcon, PlusIcon } from 'lucide-react'
import { toast } from 'sonner'
import { toastRefusal } from '@ui/refusal-toast'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn, type RowKey } from '@ui/data-table'
import { Input } from '@ui/input'
import { PageHeader } from '@ui/page-header'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { TablePagination } from '@ui/table-pagination'

const PAGE_SIZES = [10, 20, 50]
const ALL = 'all'

export interface Paging {
  page: number
  limit: number
  setPage: (page: number) => void
  /** A new page size starts again from page 1. */
  setLimit: (limit: number) => void
}

export function usePaging(initialLimit = 20): Paging {
  const [page, setPage] = React.useState(1)
  const [limit, setLimitOnly] = React.useState(initialLimit)
  const setLimit = React.useCallback((next: number) => {
    setLimitOnly(next)
    setPage(1)
  }, [])
  return { page, limit, setPage, setLimit }
}

/**
 * Awaits a request; when it goes through, toasts `done` (a text, or one made from the answer) and then
 * calls `after`; when it fails, toasts `failure`.
 */
export async function reportOutcome<T>(run: () => Promise<T>, done: string | ((value: T) => string), failure: string, after: () => void) {
  let value: T
  try {
    value = await run()
  } catch (reason) {
    toastRefusal(failure, reason)
    return
  }
  toast.success(typeof done === 'string' ? done : done(value))
  after()
}

interface ListingPageProps<T> {
  title: string
  subtitle: string
  /** The add button, when the page adds records. */
  addLabel?: string
  onAdd?: () => void
  /** Buttons of the page shown beside Filter in place of the add button. */
  actions?: React.ReactNode
  /** The filter panel's controls, shown while the Filter button is pressed. */
  filters: React.ReactNode
  /** Whether any filter is set: offers Clear. */
  filtered: boolean
  onClearFilters: () => void
  columns: DataTableColumn<T>[]
  rows: T[]
  loading: boolean
  emptyMessage: string
  keyOf: (row: T) => RowKey
  paging: Paging
  total: number
  /** The page's dialogs. */
  children?: React.ReactNode
}

export function ListingPage<T>(props: ListingPageProps<T>) {
  const { paging, rows } = props
  const [showFilters, setShowFilters] = React.useState(false)
  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title={props.title}
        line={props.subtitle}
        action={
          <div className="flex items-center gap-2">
            <Button variant="outline" aria-pressed={showFilters} onClick={() => setShowFilters((v) => !v)}>
              <FilterIcon /> Filter
            </Button>
            {props.onAdd && (
              <Button onClick={props.onAdd}>
                <PlusIcon /> {props.addLabel}
              </Button>
            )}
            {props.actions}
          </div>
        }
      />

      {showFilters && (
        <div className="flex flex-wrap items-center gap-3 rounded-lg border border-border bg-card p-4">
          {props.filters}
          {props.filtered && (
            <Button variant="ghost" onClick={props.onClearFilters}>
              Clear
            </Button>
          )}
        </div>
      )}

      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={props.columns}
          data={rows}
          loading={props.loading && rows.length === 0}
          emptyMessage={props.emptyMessage}
          keyExtractor={props.keyOf}
        />
      </div>
      <TablePagination
        page={paging.page}
        totalPages={Math.max(1, Math.ceil(props.total / paging.limit))}
        onPageChange={paging.setPage}
        limit={paging.limit}
        onLimitChange={(v) => paging.setLimit(Number(v))}
        pageSizeOptions={PAGE_SIZES}
      />
      {props.children}
    </div>
  )
}

/** A filter's select: `allLabel` stands for no choice (the empty value). */
export function FilterSelect({
  label,
  allLabel,
  options,
  value,
  onChange,
  className,
}: {
  label: string
  allLabel: string
  options: readonly string[]
  value: string
  onChange: (value: string) => void
  className: string
}) {
  return (
    <Select value={value || ALL} onValueChange={(v) => onChange(v === ALL ? '' : v)}>
      <SelectTrigger className={className} aria-label={label}>
        <SelectValue />
      </SelectTrigger>
      <SelectContent>
        <SelectItem value={ALL}>{allLabel}</SelectItem>
        {options.map((o) => (
          <SelectItem key={o} value={o}>
            {o}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  )
}

/** One select filter and a search text; changing either goes back to page 1. */
export function useChoiceAndSearch(setPage: (page: number) => void) {
  const [choice, setChoiceOnly] = React.useState('')
  const [search, setSearchOnly] = React.useState('')
  const setChoice = (v: string) => {
    setChoiceOnly(v)
    setPage(1)
  }
  const setSearch = (v: string) => {
    setSearchOnly(v)
    setPage(1)
  }
  const clear = () => {
    setChoiceOnly('')
    setSearchOnly('')
    setPage(1)
  }
  return { choice, search, setChoice, setSearch, clear, filtered: choice !== '' || search !== '' }
}

/** The controls of a select filter and a search box, over the state of useChoiceAndSearch. */
export function ChoiceAndSearchFilters({
  filters,
  label,
  allLabel,
  options,
  selectClassName,
  placeholder,
}: {
  filters: ReturnType<typeof useChoiceAndSearch>
  label: string
  allLabel: string
  options: readonly string[]
  selectClassName: string
  placeholder: string
}) {
  return (
    <>
      <FilterSelect label={label} allLabel={allLabel} options={options} value={filters.choice} onChange={filters.setChoice} className={selectClassName} />
      <Input className="w-72" aria-label="Search" placeholder={placeholder} value={filters.search} onChange={(e) => filters.setSearch(e.target.value)} />
    </>
  )
}

/** The table column of a record's reference number. */
export function referenceColumn<T extends { referenceNumber: string }>(): DataTableColumn<T> {
  return { header: 'Ref #', render: (r) => <span className="font-mono text-xs">{r.referenceNumber}</span> }
}
