// The ticket form, for creating a ticket from a chat and for editing one: title, notes, status, priority,
// assignee and a screenshot.
import * as React from 'react'
import { ImagePlusIcon, Loader2Icon, XIcon } from 'lucide-react'
import type { PlatformTeamMember } from '@core/platformTeam/platformTeamSlice'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Textarea } from '@ui/textarea'
import type { TicketDraft } from './ticketDraft'

export interface CreateTicketDialogProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  draft: TicketDraft
  setDraft: (update: (draft: TicketDraft) => TicketDraft) => void
  staffList: PlatformTeamMember[]
  saving: boolean
  imgUploading: boolean
  onImgUpload: (file: File) => void
  onSave: () => void
  mode?: 'create' | 'edit'
  dialogTitle?: string
  saveLabel?: string
}

const selectClasses = 'h-9 w-full rounded-md border border-input bg-transparent px-3 text-sm'

export function CreateTicketDialog({
  open,
  onOpenChange,
  draft,
  setDraft,
  staffList,
  saving,
  imgUploading,
  onImgUpload,
  onSave,
  mode = 'create',
  dialogTitle,
  saveLabel,
}: CreateTicketDialogProps) {
  const picker = React.useRef<HTMLInputElement>(null)
  const edit = mode === 'edit'
  const set = (key: keyof TicketDraft, value: string) => setDraft((d) => ({ ...d, [key]: value }))
  const assign = (id: string) => {
    const member = staffList.find((m) => m.id === id)
    setDraft((d) => ({ ...d, assignedToId: member?.id ?? '', assignedToName: member?.name ?? '' }))
  }

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>{dialogTitle ?? (edit ? 'Edit Ticket' : 'Create Support Ticket')}</DialogTitle>
        </DialogHeader>
        <div className="grid gap-4">
          <div className="grid gap-2">
            <Label htmlFor="ticket-title">Title *</Label>
            <Input id="ticket-title" value={draft.title} placeholder="Brief description of the issue" onChange={(e) => set('title', e.target.value)} />
          </div>
          <div className="grid gap-2">
            <Label htmlFor="ticket-issue">Issue</Label>
            <Textarea id="ticket-issue" rows={3} value={draft.description} placeholder="Detailed notes…" onChange={(e) => set('description', e.target.value)} />
          </div>
          <div className="grid grid-cols-2 gap-3">
            <div className="grid gap-2">
              <Label htmlFor="ticket-status">Status</Label>
              <select id="ticket-status" className={selectClasses} value={draft.status} onChange={(e) => set('status', e.target.value)}>
                <option value="open">Open</option>
                <option value="in_progress">In Progress</option>
                <option value="resolved">Resolved</option>
                <option value="closed">Closed</option>
              </select>
            </div>
            <div className="grid gap-2">
              <Label htmlFor="ticket-priority">Priority</Label>
              <select id="ticket-priority" className={selectClasses} value={draft.priority} onChange={(e) => set('priority', e.target.value)}>
                <option value="low">Low</option>
                <option value="medium">Medium</option>
                <option value="high">High</option>
              </select>
            </div>
          </div>
          <div className="grid gap-2">
            <Label htmlFor="ticket-assignee">Assign To</Label>
            <select id="ticket-assignee" className={selectClasses} value={draft.assignedToId} onChange={(e) => assign(e.target.value)}>
              <option value="">— Unassigned —</option>
              {staffList.map((m) => (
                <option key={m.id} value={m.id}>
                  {m.name}
                </option>
              ))}
              {draft.assignedToId && !staffList.some((m) => m.id === draft.assignedToId) && (
                <option value={draft.assignedToId}>{draft.assignedToName || draft.assignedToId}</option>
              )}
            </select>
          </div>
          <div className="grid gap-2">
            <span className="text-sm font-medium">Screenshot / Image</span>
            {draft.imageUrl ? (
              <div className="relative w-fit">
                <img src={draft.imageUrl} alt="Ticket screenshot" className="h-36 rounded-md border border-border object-contain" />
                <button
                  type="button"
                  aria-label="Remove image"
                  onClick={() => set('imageUrl', '')}
                  className="absolute -right-2 -top-2 flex size-6 items-center justify-center rounded-full bg-red-600 text-white shadow"
                >
                  <XIcon className="size-3.5" />
                </button>
              </div>
            ) : (
              <button
                type="button"
                disabled={imgUploading}
                onClick={() => picker.current?.click()}
                className="flex h-20 items-center justify-center gap-2 rounded-md border-2 border-dashed border-border text-sm text-muted-foreground hover:bg-accent disabled:opacity-60"
              >
                {imgUploading ? <Loader2Icon className="size-4 animate-spin" aria-hidden /> : <ImagePlusIcon className="size-4" aria-hidden />}
                Upload image
              </button>
            )}
            <input
              ref={picker}
              type="file"
              accept="image/*"
              aria-label="Choose image"
              className="hidden"
              onChange={(e) => {
                const file = e.target.files?.[0]
                e.target.value = ''
                if (file) onImgUpload(file)
              }}
            />
          </div>
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button disabled={saving || !draft.title.trim()} onClick={onSave}>
            {saving && <Loader2Icon className="size-4 animate-spin" aria-hidden />}
            {saveLabel ?? (edit ? 'Save Changes' : 'Create Ticket')}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
