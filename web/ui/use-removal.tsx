// The "delete this?" step of a list: which item is asked about, and its confirmation dialog.
import * as React from 'react'
import { DeleteDialog } from './delete-dialog'

export interface RemovalOptions<T> {
  title: string
  /** The question; the item is null while the dialog closes. */
  describe: (item: T | null) => React.ReactNode
  busy: boolean
  /** Deletes the item; true when it went. */
  remove: (item: T) => Promise<boolean>
  /** After a failed delete the dialog stays open, to try again. */
  keepOnFailure?: boolean
}

export function useRemoval<T>({ title, describe, busy, remove, keepOnFailure = false }: RemovalOptions<T>) {
  const [item, setItem] = React.useState<T | null>(null)

  const confirm = async () => {
    if (!item) return
    const removed = await remove(item)
    if (removed || !keepOnFailure) setItem(null)
  }

  const dialog = (
    <DeleteDialog
      open={!!item}
      onOpenChange={(o) => !o && setItem(null)}
      onConfirm={() => void confirm()}
      loading={busy}
      title={title}
      description={describe(item)}
    />
  )
  return { ask: setItem, dialog }
}
