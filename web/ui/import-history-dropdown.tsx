import * as React from 'react'
import { useDispatch, useSelector } from 'react-redux'
import type { ThunkDispatch, UnknownAction } from '@reduxjs/toolkit'
import { ChevronDownIcon, HistoryIcon } from 'lucide-react'
import { toast } from 'sonner'
import { Button } from './button'
import { DeleteDialog } from './delete-dialog'
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from './dropdown-menu'
import {
  deleteImportBatch,
  fetchImportBatches,
  selectImportBatches,
  selectImportBatchesDeleting,
  selectImportBatchesLoading,
  type ImportBatch,
  type ImportBatchesRootState,
} from './importBatchesSlice'

export interface ImportHistoryDropdownProps {
  /** "products", "customers", "sales" */
  module: string
  /** Called after a batch was deleted, so that the page reloads its list. */
  onBatchDeleted?: () => void
}

const plural = (count: number, word: string) => `${count} ${word}${count === 1 ? '' : 's'}`

export function ImportHistoryDropdown({ module, onBatchDeleted }: ImportHistoryDropdownProps) {
  const dispatch = useDispatch<ThunkDispatch<ImportBatchesRootState, unknown, UnknownAction>>()
  const batches = useSelector(selectImportBatches)
  const loading = useSelector(selectImportBatchesLoading)
  const deleting = useSelector(selectImportBatchesDeleting)
  const [open, setOpen] = React.useState(false)
  // The batch stays set while the dialog fades out, so its text does not change on the way.
  const [target, setTarget] = React.useState<ImportBatch | null>(null)
  const [confirming, setConfirming] = React.useState(false)

  const onOpenChange = (next: boolean) => {
    setOpen(next)
    if (next) void dispatch(fetchImportBatches(module))
  }

  const askDelete = (batch: ImportBatch) => {
    setOpen(false)
    setTarget(batch)
    setConfirming(true)
  }

  const confirmDelete = async () => {
    const batch = target
    if (!batch) return
    setConfirming(false)
    const result = await dispatch(deleteImportBatch(batch.id))
    if (deleteImportBatch.fulfilled.match(result)) {
      toast.success(`Import batch deleted — ${plural(batch.rowCount, 'record')} removed`)
      onBatchDeleted?.()
      void dispatch(fetchImportBatches(module))
    } else {
      toast.error('Failed to delete import batch')
    }
  }

  return (
    <>
      <DropdownMenu open={open} onOpenChange={onOpenChange}>
        <DropdownMenuTrigger asChild>
          <Button variant="outline" data-slot="import-history-trigger">
            <HistoryIcon />
            History
            <ChevronDownIcon className="opacity-60" />
          </Button>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="end" className="w-80 p-0">
          <div className="flex items-center justify-between px-3 py-2">
            <span className="text-sm font-semibold text-foreground">Import History</span>
            {!loading && (
              <span className="text-xs text-muted-foreground">
                {batches.length}
                {batches.length === 1 ? ' batch' : ' batches'}
              </span>
            )}
          </div>
          <DropdownMenuSeparator className="mx-0 my-0" />
          <div className="max-h-72 overflow-y-auto p-2">
            {loading ? (
              <div className="space-y-2" aria-label="Loading import history">
                <div className="h-10 animate-pulse rounded bg-muted" />
                <div className="h-10 animate-pulse rounded bg-muted" />
              </div>
            ) : batches.length === 0 ? (
              <p className="py-4 text-center text-sm text-muted-foreground">No imports yet.</p>
            ) : (
              <ul className="space-y-1">
                {batches.map((batch) => (
                  <li
                    key={batch.id}
                    className="flex items-center justify-between gap-2 rounded-md px-2 py-1.5 hover:bg-accent"
                  >
                    <div className="min-w-0">
                      <p className="truncate text-sm font-medium text-foreground">
                        {batch.filename || `${module} import`}
                      </p>
                      <p className="text-xs text-muted-foreground">
                        {plural(batch.rowCount, 'row')} · {new Date(batch.createdAt).toLocaleString()}
                      </p>
                    </div>
                    {/* A menu item, so that the arrow keys reach it. */}
                    <DropdownMenuItem
                      disabled={deleting}
                      className="shrink-0 cursor-pointer px-3 font-medium text-red-600 focus:bg-red-50 focus:text-red-700 dark:text-red-400 dark:focus:bg-red-950/40 dark:focus:text-red-300"
                      onSelect={() => askDelete(batch)}
                    >
                      Delete
                    </DropdownMenuItem>
                  </li>
                ))}
              </ul>
            )}
          </div>
          <DropdownMenuSeparator className="mx-0 my-0" />
          <p className="px-3 py-2 text-xs text-muted-foreground">
            Deleting a batch removes all records from that import.
          </p>
        </DropdownMenuContent>
      </DropdownMenu>
      <DeleteDialog
        open={confirming}
        onOpenChange={setConfirming}
        onConfirm={confirmDelete}
        title="Delete Import Batch"
        description={`This will soft-delete all ${plural(target?.rowCount ?? 0, 'record')} imported in this batch.`}
        loading={deleting}
      />
    </>
  )
}
