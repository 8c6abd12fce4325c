import type { ReactNode } from 'react'
import { Trash2Icon } from 'lucide-react'
import { Button } from './button'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from './dialog'

/** A table's bulk action: "Delete <count>", or "Deleting..." while `busy`. */
export function BulkDeleteButton({ count, busy, onClick }: { count: number; busy: boolean; onClick: () => void }) {
  return (
    <Button variant="destructive" size="sm" disabled={busy} onClick={onClick}>
      <Trash2Icon />
      {busy ? 'Deleting...' : `Delete ${count}`}
    </Button>
  )
}

export interface DeleteDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  onConfirm: () => void
  title?: string
  /** Text, or text with emphasised parts. */
  description?: ReactNode
  /** Disables both buttons and shows `loadingLabel` on the confirm button. */
  loading?: boolean
  confirmLabel?: string
  /** The confirm button's text while `loading`. */
  loadingLabel?: string
}

export function DeleteDialog({
  open,
  onOpenChange,
  onConfirm,
  title = 'Confirm Delete',
  description = 'This action cannot be undone.',
  loading = false,
  confirmLabel = 'Delete',
  loadingLabel = 'Deleting...',
}: DeleteDialogProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <div className="flex items-center gap-3">
            <div className="flex size-10 shrink-0 items-center justify-center rounded-full bg-red-100 dark:bg-red-950/50">
              <Trash2Icon className="size-5 text-red-600 dark:text-red-400" aria-hidden="true" />
            </div>
            <DialogTitle>{title}</DialogTitle>
          </div>
          <DialogDescription>{description}</DialogDescription>
        </DialogHeader>
        <DialogFooter>
          <Button variant="outline" disabled={loading} onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button variant="destructive" disabled={loading} onClick={onConfirm}>
            {loading ? loadingLabel : confirmLabel}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
