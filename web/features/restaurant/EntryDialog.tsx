// What the menu and tables pages share: the add/edit dialog of one entry, which saves it (a POST when new,
// a PATCH when edited) and closes, and the confirmed delete of one entry.
import * as React from 'react'
import { toast } from 'sonner'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { useRemoval } from '@ui/use-removal'
import { request, restaurantPath } from './restaurantRequests'

type Collection = 'menu' | 'tables'

const entryPath = (collection: Collection, id: string) => restaurantPath(`${collection}/${encodeURIComponent(id)}`)

interface EntryDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  onSaved: () => void
  collection: Collection
  /** The entry being edited, or null for a new one. */
  editingId: string | null
  title: string
  /** Read by screen readers only. */
  description: string
  /** The last word of the save button. */
  noun: string
  savedText: string
  failure: string
  /** Whether the fields are complete enough to save. */
  ready: boolean
  /** The body to send, or null when the fields are refused (the page has said why). */
  makeBody: () => Record<string, unknown> | null
  children: React.ReactNode
}

export function EntryDialog(props: EntryDialogProps) {
  const { open, onOpenChange, editingId } = props
  const [saving, setSaving] = React.useState(false)

  const submit = async (event: React.FormEvent) => {
    event.preventDefault()
    if (!props.ready || saving) return
    const body = props.makeBody()
    if (!body) return
    setSaving(true)
    const answer = editingId
      ? await request(entryPath(props.collection, editingId), props.failure, 'PATCH', body)
      : await request(restaurantPath(props.collection), props.failure, 'POST', body)
    setSaving(false)
    if (!answer.ok) {
      toast.error(answer.error)
      return
    }
    toast.success(props.savedText)
    onOpenChange(false)
    props.onSaved()
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>{props.title}</DialogTitle>
          <DialogDescription className="sr-only">{props.description}</DialogDescription>
        </DialogHeader>
        <form className="grid gap-4" onSubmit={(e) => void submit(e)}>
          {props.children}
          <DialogFooter>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancel
            </Button>
            <Button type="submit" disabled={saving || !props.ready}>
              {`${saving ? 'Saving...' : editingId ? 'Update' : 'Add'} ${props.noun}`}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  )
}

interface EntryRemovalOptions<T> {
  collection: Collection
  title: string
  /** The entry's name in the question; the entry is null while the dialog closes. */
  label: (entry: T | null) => React.ReactNode
  failure: string
  /** After the server deleted it; the dialog is closing. */
  onRemoved: (entry: T) => void
}

/** Asks before deleting an entry; a refusal is toasted and leaves the question open. */
export function useEntryRemoval<T extends { id: string }>({ collection, title, label, failure, onRemoved }: EntryRemovalOptions<T>) {
  const [deleting, setDeleting] = React.useState(false)
  return useRemoval<T>({
    title,
    describe: (entry) => (
      <>
        Are you sure you want to delete <strong>{label(entry)}</strong>? This action cannot be undone.
      </>
    ),
    busy: deleting,
    remove: async (entry) => {
      setDeleting(true)
      const answer = await request(entryPath(collection, entry.id), failure, 'DELETE')
      setDeleting(false)
      if (!answer.ok) {
        toast.error(answer.error)
        return false
      }
      onRemoved(entry)
      return true
    },
    keepOnFailure: true,
  })
}
