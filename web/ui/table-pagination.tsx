import { Button } from './button'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from './select'
import { cn } from './utils'

export type PageListEntry = number | 'ellipsis'

/**
 * The page buttons: every page up to 7 pages; beyond that the first, the neighbours of the current
 * page and the last, with an ellipsis for each gap.
 */
export function pageList(page: number, totalPages: number): PageListEntry[] {
  if (totalPages <= 7) return Array.from({ length: Math.max(totalPages, 0) }, (_, i) => i + 1)
  const pages: PageListEntry[] = [1]
  if (page > 3) pages.push('ellipsis')
  for (let p = Math.max(2, page - 1); p <= Math.min(totalPages - 1, page + 1); p++) pages.push(p)
  if (page < totalPages - 2) pages.push('ellipsis')
  pages.push(totalPages)
  return pages
}

export interface TablePaginationProps {
  /** Counts from 1. */
  page: number
  totalPages: number
  onPageChange: (page: number) => void
  limit?: number | string
  /** Receives the chosen size as text. */
  onLimitChange?: (limit: string) => void
  pageSizeOptions?: number[]
  className?: string
}

export function TablePagination({
  page,
  totalPages,
  onPageChange,
  limit,
  onLimitChange,
  pageSizeOptions,
  className,
}: TablePaginationProps) {
  const showSizeChooser =
    limit !== undefined && limit !== null && onLimitChange !== undefined && (pageSizeOptions?.length ?? 0) > 0
  const showPages = totalPages > 1
  if (!showPages && !showSizeChooser) return null

  return (
    <div
      data-slot="table-pagination"
      className={cn('flex flex-wrap items-center justify-between gap-3 py-3 text-sm text-foreground', className)}
    >
      {showSizeChooser ? (
        <div className="flex items-center gap-2">
          <span className="text-muted-foreground">Rows per page:</span>
          <Select value={String(limit)} onValueChange={(value) => onLimitChange?.(value)}>
            <SelectTrigger size="sm" aria-label="Rows per page" className="w-20">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              {pageSizeOptions!.map((size) => (
                <SelectItem key={size} value={String(size)}>
                  {size}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </div>
      ) : (
        <div />
      )}
      {showPages && (
        <nav aria-label="Pagination" className="flex items-center gap-1">
          <Button variant="outline" size="sm" disabled={page <= 1} onClick={() => onPageChange(page - 1)}>
            Previous
          </Button>
          {pageList(page, totalPages).map((entry, i) =>
            entry === 'ellipsis' ? (
              <span key={`gap-${i}`} className="px-2 text-muted-foreground" aria-hidden="true">
                …
              </span>
            ) : (
              <Button
                key={entry}
                variant={entry === page ? 'default' : 'outline'}
                size="sm"
                className="min-w-8"
                aria-current={entry === page ? 'page' : undefined}
                onClick={() => onPageChange(entry)}
              >
                {entry}
              </Button>
            ),
          )}
          <Button variant="outline" size="sm" disabled={page >= totalPages} onClick={() => onPageChange(page + 1)}>
            Next
          </Button>
        </nav>
      )}
    </div>
  )
}
