// "/super-admin/support-tickets": the tickets the support team recorded, filtered by status and priority,
// edited and removed here.
import * as React from 'react'
import { ImageIcon, Loader2Icon, PencilIcon, Trash2Icon, UserIcon } from 'lucide-react'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { fetchPlatformTeam, selectPlatformTeam } from '@core/platformTeam/platformTeamSlice'
import { ticketPriorityColors, ticketStatusColors, type TicketPriority, type TicketStatus } from '@ui/constants'
import { DeleteDialog } from '@ui/delete-dialog'
import { FilterChips } from '@ui/filter-chips'
import { PageHeader } from '@ui/page-header'
import { cn } from '@ui/utils'
import { CreateTicketDialog } from './CreateTicketDialog'
import {
  deleteSupportTicket,
  fetchSupportTickets,
  selectSupportTickets,
  selectSupportTicketsLoading,
  selectSupportTicketsSaving,
  updateSupportTicket,
  type SupportTicket,
} from './supportTicketsSlice'
import {
  draftFromTicket,
  emptyTicketDraft,
  matchesTicketFilters,
  ticketCountText,
  ticketEditChanges,
  ticketStatusLabel,
  type TicketDraft,
  type TicketPriorityFilter,
  type TicketStatusFilter,
} from './ticketDraft'
import { useScreenshotUpload } from './useScreenshotUpload'

const statusOptions: readonly TicketStatusFilter[] = ['all', 'open', 'in_progress', 'resolved', 'closed']
const priorityOptions: readonly TicketPriorityFilter[] = ['all', 'low', 'medium', 'high']
const capitalised = (s: string) => s.charAt(0).toUpperCase() + s.slice(1)

function TicketCard({ ticket, onEdit, onDelete }: { ticket: SupportTicket; onEdit: () => void; onDelete: () => void }) {
  const date = ticket.insertedDate ? new Date(ticket.insertedDate) : null
  return (
    <li aria-label={ticket.ticketRef} className="flex gap-4 rounded-lg border border-border bg-card p-4">
      {ticket.imageUrl ? (
        <button type="button" aria-label="Open screenshot" onClick={() => window.open(ticket.imageUrl ?? '', '_blank', 'noopener,noreferrer')}>
          <img src={ticket.imageUrl} alt="" className="size-14 shrink-0 rounded-md border border-border object-cover" />
        </button>
      ) : (
        <div className="flex size-14 shrink-0 items-center justify-center rounded-md bg-muted text-muted-foreground">
          <ImageIcon className="size-5" aria-hidden />
        </div>
      )}
      <div className="min-w-0 flex-1 space-y-2">
        <div className="flex items-start gap-2">
          <div className="min-w-0 flex-1">
            <code className="rounded bg-muted px-1.5 py-0.5 text-xs">{ticket.ticketRef}</code>
            <h3 className="mt-1 font-medium text-foreground">{ticket.title}</h3>
            {ticket.description && <p className="line-clamp-2 text-sm text-muted-foreground">{ticket.description}</p>}
          </div>
          <button type="button" aria-label="Edit ticket" title="Edit ticket" onClick={onEdit} className="rounded p-1.5 text-muted-foreground hover:bg-accent">
            <PencilIcon className="size-4" />
          </button>
          <button type="button" aria-label="Delete ticket" title="Delete ticket" onClick={onDelete} className="rounded p-1.5 text-red-600 hover:bg-red-50 dark:hover:bg-red-950/40">
            <Trash2Icon className="size-4" />
          </button>
        </div>
        <div className="flex flex-wrap items-center gap-2 text-xs text-muted-foreground">
          <span className={cn('rounded-full px-2 py-0.5 font-medium', ticketStatusColors[ticket.status as TicketStatus] ?? 'bg-gray-100 text-gray-800')}>
            {ticketStatusLabel(ticket.status)}
          </span>
          <span className={cn('rounded-full px-2 py-0.5 font-medium', ticketPriorityColors[ticket.priority as TicketPriority] ?? 'bg-gray-100 text-gray-800')}>
            {ticket.priority}
          </span>
          {ticket.assignedToName && (
            <span className="flex items-center gap-1">
              <UserIcon className="size-3.5" aria-hidden />
              {ticket.assignedToName}
            </span>
          )}
          {ticket.conversationId && <span>From {ticket.conversationType === 'guest' ? 'Guest Chat' : 'Business Chat'}</span>}
          {date && (
            <span>
              {date.toLocaleDateString()} by {ticket.createdByName}
            </span>
          )}
        </div>
      </div>
    </li>
  )
}

export default function SupportTicketsPage() {
  const dispatch = useAppDispatch()
  const tickets = useAppSelector(selectSupportTickets)
  const loading = useAppSelector(selectSupportTicketsLoading)
  const saving = useAppSelector(selectSupportTicketsSaving)
  const team = useAppSelector(selectPlatformTeam)
  const [status, setStatus] = React.useState<TicketStatusFilter>('all')
  const [priority, setPriority] = React.useState<TicketPriorityFilter>('all')
  const [editing, setEditing] = React.useState<SupportTicket | null>(null)
  const [draft, setDraft] = React.useState<TicketDraft>(emptyTicketDraft)
  const [removing, setRemoving] = React.useState<SupportTicket | null>(null)
  const [deleting, setDeleting] = React.useState(false)
  const screenshot = useScreenshotUpload(setDraft)

  React.useEffect(() => {
    void dispatch(fetchSupportTickets())
    // The team is loaded once for the assignee picker.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [dispatch])
  React.useEffect(() => {
    if (team.length === 0) void dispatch(fetchPlatformTeam())
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [dispatch])

  const shown = tickets.filter((t) => matchesTicketFilters(t, status, priority))

  const edit = (ticket: SupportTicket) => {
    setDraft(draftFromTicket(ticket))
    setEditing(ticket)
  }
  const save = async () => {
    if (!editing) return
    const result = await dispatch(updateSupportTicket({ id: editing.id, data: ticketEditChanges(draft) }))
    if (updateSupportTicket.fulfilled.match(result)) {
      toast.success('Ticket updated')
      setEditing(null)
    } else {
      toast.error('Failed to update ticket')
    }
  }
  const remove = async () => {
    if (!removing) return
    setDeleting(true)
    const result = await dispatch(deleteSupportTicket(removing.id))
    setDeleting(false)
    if (deleteSupportTicket.fulfilled.match(result)) {
      toast.success('Ticket deleted')
      setRemoving(null)
    } else {
      toast.error('Failed to delete ticket')
    }
  }

  return (
    <div className="space-y-6 p-6">
      <PageHeader title="Support Tickets" line={ticketCountText(tickets.length)} />
      <div className="space-y-3">
        <FilterChips label="Status" options={statusOptions} value={status} onChange={setStatus} text={(o) => (o === 'all' ? 'All' : ticketStatusLabel(o))} />
        <FilterChips label="Priority" options={priorityOptions} value={priority} onChange={setPriority} text={(o) => (o === 'all' ? 'All Priorities' : capitalised(o))} />
      </div>
      {loading ? (
        <div className="flex justify-center py-12">
          <Loader2Icon aria-label="Loading" className="size-6 animate-spin text-blue-600" />
        </div>
      ) : shown.length === 0 ? (
        <div className="rounded-lg border border-dashed border-border py-12 text-center">
          <p className="font-medium text-foreground">No tickets found</p>
          <p className="text-sm text-muted-foreground">Tickets are created from the Chat Support page</p>
        </div>
      ) : (
        <ul aria-label="Tickets" className="space-y-3">
          {shown.map((t) => (
            <TicketCard key={t.id} ticket={t} onEdit={() => edit(t)} onDelete={() => setRemoving(t)} />
          ))}
        </ul>
      )}
      <CreateTicketDialog
        open={editing !== null}
        onOpenChange={(open) => !open && setEditing(null)}
        draft={draft}
        setDraft={setDraft}
        staffList={team}
        saving={saving}
        imgUploading={screenshot.uploading}
        onImgUpload={(file) => void screenshot.upload(file)}
        onSave={() => void save()}
        mode="edit"
      />
      <DeleteDialog
        open={removing !== null}
        onOpenChange={(open) => !open && setRemoving(null)}
        onConfirm={() => void remove()}
        title="Delete Ticket"
        description="This will permanently remove the ticket. This action cannot be undone."
        loading={deleting}
      />
    </div>
  )
}
