import * as React from 'react'
import { Checkbox } from './checkbox'
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from './table'
import { cn } from './utils'

export type RowKey = string | number

export interface DataTableColumn<T> {
  header: React.ReactNode
  /** Returns the header element instead of header. */
  renderHeader?: () => React.ReactNode
  render: (row: T) => React.ReactNode
  /** Cell classes; also used for the header cell when headerClassName is missing. */
  className?: string
  headerClassName?: string
}

/** The header of a column of row actions: named for screen readers, blank on screen. */
export const actionsHeader = <span className="sr-only">Actions</span>

export interface DataTableProps<T> {
  columns: DataTableColumn<T>[]
  data: T[]
  loading?: boolean
  skeletonRows?: number
  emptyMessage?: string
  keyExtractor: (row: T) => RowKey
  rowClassName?: (row: T) => string | undefined
  selectable?: boolean
  /** Selected keys; may hold keys of rows on other pages. */
  selectedIds?: Set<RowKey>
  onSelectionChange?: (ids: Set<RowKey>) => void
  renderBulkActions?: (ids: RowKey[]) => React.ReactNode
}

/** Width in percent of the skeleton bar of column c in row r: ragged, but the same on every render. */
export function skeletonBarWidth(column: number, row: number): number {
  return 60 + ((column * 17 + row * 11) % 35)
}

export type HeaderCheckState = boolean | 'indeterminate'

/** Header checkbox of the current page: ticked when all its rows are selected, mixed when some are. */
export function headerCheckState(pageKeys: RowKey[], selected: Set<RowKey>): HeaderCheckState {
  const count = pageKeys.filter((key) => selected.has(key)).length
  if (pageKeys.length > 0 && count === pageKeys.length) return true
  return count > 0 ? 'indeterminate' : false
}

/** Selects every row of the page, or when all were selected removes them; other pages' keys stay. */
export function toggleAllOnPage(pageKeys: RowKey[], selected: Set<RowKey>): Set<RowKey> {
  const next = new Set(selected)
  if (headerCheckState(pageKeys, selected) === true) pageKeys.forEach((key) => next.delete(key))
  else pageKeys.forEach((key) => next.add(key))
  return next
}

const emptySelection: Set<RowKey> = new Set()

export function DataTable<T>({
  columns,
  data,
  loading = false,
  skeletonRows = 6,
  emptyMessage = 'No data found.',
  keyExtractor,
  rowClassName,
  selectable = false,
  selectedIds = emptySelection,
  onSelectionChange,
  renderBulkActions,
}: DataTableProps<T>) {
  const pageKeys = data.map(keyExtractor)
  const selectedList = Array.from(selectedIds)

  const toggleRow = (key: RowKey) => {
    const next = new Set(selectedIds)
    if (next.has(key)) next.delete(key)
    else next.add(key)
    onSelectionChange?.(next)
  }

  const header = (
    <TableHeader>
      <TableRow className="hover:bg-transparent">
        {selectable && (
          <TableHead className="w-10">
            <Checkbox
              aria-label="Select all rows"
              checked={loading ? false : headerCheckState(pageKeys, selectedIds)}
              disabled={loading || data.length === 0}
              onCheckedChange={() => onSelectionChange?.(toggleAllOnPage(pageKeys, selectedIds))}
            />
          </TableHead>
        )}
        {columns.map((column, c) => (
          <TableHead
            key={c}
            className={cn(
              'text-xs font-medium uppercase tracking-wider text-muted-foreground',
              column.headerClassName ?? column.className,
            )}
          >
            {column.renderHeader ? column.renderHeader() : column.header}
          </TableHead>
        ))}
      </TableRow>
    </TableHeader>
  )

  const bulkBar = selectable && selectedIds.size > 0 && (
    <div
      data-slot="data-table-bulk-bar"
      className="mb-2 flex flex-wrap items-center gap-3 rounded-md border border-blue-200 bg-blue-50 px-4 py-2 text-sm text-blue-800 dark:border-blue-900 dark:bg-blue-950/40 dark:text-blue-200"
    >
      <span className="font-medium">
        {selectedIds.size}
        {selectedIds.size === 1 ? ' row' : ' rows'} selected
      </span>
      <div className="flex flex-1 flex-wrap items-center gap-2">
        {renderBulkActions ? (
          renderBulkActions(selectedList)
        ) : (
          <span className="text-blue-600 dark:text-blue-300">No actions configured</span>
        )}
      </div>
      <button
        type="button"
        className="text-blue-700 underline-offset-2 hover:underline dark:text-blue-300"
        onClick={() => onSelectionChange?.(new Set())}
      >
        Clear
      </button>
    </div>
  )

  if (loading) {
    return (
      <div data-slot="data-table">
        {bulkBar}
        <Table>
          {header}
          <TableBody>
            {Array.from({ length: skeletonRows }, (_, r) => (
              <TableRow key={r} className="hover:bg-transparent">
                {selectable && <TableCell className="w-10" />}
                {columns.map((_, c) => (
                  <TableCell key={c}>
                    <div
                      data-slot="data-table-skeleton"
                      className="h-4 animate-pulse rounded bg-muted"
                      style={{ width: `${skeletonBarWidth(c, r)}%` }}
                    />
                  </TableCell>
                ))}
              </TableRow>
            ))}
          </TableBody>
        </Table>
      </div>
    )
  }

  if (data.length === 0) {
    return (
      <div data-slot="data-table">
        {bulkBar}
        <div className="py-12 text-center text-sm text-muted-foreground">{emptyMessage}</div>
      </div>
    )
  }

  return (
    <div data-slot="data-table">
      {bulkBar}
      <Table>
        {header}
        <TableBody>
          {data.map((row, i) => {
            const key = pageKeys[i]
            const selected = selectable && selectedIds.has(key)
            return (
              <TableRow
                key={key}
                data-state={selected ? 'selected' : undefined}
                className={cn(selected && 'bg-blue-50 data-[state=selected]:bg-blue-50 dark:bg-blue-950/30 dark:data-[state=selected]:bg-blue-950/30', rowClassName?.(row))}
              >
                {selectable && (
                  <TableCell className="w-10">
                    <Checkbox aria-label="Select row" checked={selected} onCheckedChange={() => toggleRow(key)} />
                  </TableCell>
                )}
                {columns.map((column, c) => (
                  <TableCell key={c} className={column.className}>
                    {column.render(row)}
                  </TableCell>
                ))}
              </TableRow>
            )
          })}
        </TableBody>
      </Table>
    </div>
  )
}
