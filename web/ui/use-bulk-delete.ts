import * as React from 'react'
import { toast } from 'sonner'
import { apiFetch } from '@core/api'
import type { RowKey } from './data-table'

export interface BulkDeleteOptions {
  /** The collection's bulk address, e.g. "/admin/customers/bulk" (DELETE {ids}). */
  path: string
  /** The success toast for `count` deleted rows. */
  doneText: (count: number) => string
  /** Runs after a successful delete, before the toast (clear the selection, reload). */
  onDeleted: (ids: RowKey[]) => void
  /** The refusal text of a failed answer; "Bulk delete failed" when it gives none. */
  refusal?: (response: Response) => Promise<string | null | undefined>
}

export interface BulkDelete {
  /** The ids waiting for confirmation; null while no confirmation is open. */
  pendingIds: RowKey[] | null
  ask: (ids: RowKey[]) => void
  cancel: () => void
  busy: boolean
  confirm: () => Promise<void>
}

/** A table's bulk delete: ask for the selected ids, then DELETE them in one request on confirmation. */
export function useBulkDelete({ path, doneText, onDeleted, refusal }: BulkDeleteOptions): BulkDelete {
  const [pendingIds, setPendingIds] = React.useState<RowKey[] | null>(null)
  const [busy, setBusy] = React.useState(false)

  const confirm = async () => {
    const ids = pendingIds
    if (!ids) return
    setBusy(true)
    try {
      const res = await apiFetch(path, { method: 'DELETE', body: JSON.stringify({ ids }) })
      if (!res.ok) {
        toast.error((refusal ? await refusal(res) : null) || 'Bulk delete failed')
        return
      }
      onDeleted(ids)
      toast.success(doneText(ids.length))
    } catch {
      toast.error('Bulk delete failed')
    } finally {
      setBusy(false)
      setPendingIds(null)
    }
  }

  return { pendingIds, ask: setPendingIds, cancel: () => setPendingIds(null), busy, confirm }
}
