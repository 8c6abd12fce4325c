// "/super-admin/customer-support": the operator console. Business owners' and visitors' chats side by
// side in two tabs; each chat gets a status, an agent and, from here, a support ticket.
import * as React from 'react'
import { CheckIcon, CircleIcon, Loader2Icon, MoreVerticalIcon, PauseIcon, TicketIcon, UserIcon } from 'lucide-react'
import { toast } from 'sonner'
import { apiFetch } from '@core/api'
import { selectUser } from '@core/auth/authSlice'
import { fetchPlatformTeam, selectPlatformTeam } from '@core/platformTeam/platformTeamSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { ChatInput } from '@ui/chat/ChatInput'
import { ChatMessageBubble } from '@ui/chat/ChatMessageBubble'
import { conversationStatusColors, conversationStatusLabels, type ConversationStatus } from '@ui/constants'
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuSeparator, DropdownMenuTrigger } from '@ui/dropdown-menu'
import { FilterChips } from '@ui/filter-chips'
import { useSingleFlight } from '@ui/use-single-flight'
import { cn } from '@ui/utils'
import type { ChatMessage } from '../chat/chatModel'
import { useGuestChatInbox } from '../chat/useGuestChatInbox'
import { useSupportChatInbox } from '../chat/useSupportChatInbox'
import { CreateTicketDialog } from '../tickets/CreateTicketDialog'
import { draftFromGuestChat, draftFromOwnerChat, emptyTicketDraft, ticketChatMessage, ticketCreateBody, ticketRefOf, type TicketDraft } from '../tickets/ticketDraft'
import { useScreenshotUpload } from '../tickets/useScreenshotUpload'
import {
  ageText,
  byStatus,
  guestChatRoleLabel,
  operatorDot,
  ownerChatRoleLabel,
  statusFilterLabels,
  statusFilters,
  unreadLine,
  type StatusFilter,
} from './consoleRules'

type Tab = 'owners' | 'guests'

const statusChoices: { value: ConversationStatus; label: string; colour: string; Icon: typeof CircleIcon }[] = [
  { value: 'open', label: 'Open', colour: 'bg-green-100 text-green-800', Icon: CircleIcon },
  { value: 'onhold', label: 'On Hold', colour: 'bg-yellow-100 text-yellow-800', Icon: PauseIcon },
  { value: 'completed', label: 'Completed', colour: 'bg-gray-100 text-gray-800', Icon: CheckIcon },
]

function StatusControl({ status, onChange }: { status: ConversationStatus; onChange: (s: ConversationStatus) => void }) {
  const current = statusChoices.find((c) => c.value === status) ?? statusChoices[0]!
  return (
    <DropdownMenu>
      <DropdownMenuTrigger
        aria-label={`Status: ${current.label}`}
        className={cn('flex items-center gap-1 rounded-full px-2.5 py-1 text-xs font-medium', current.colour)}
      >
        <current.Icon className="size-3" aria-hidden />
        {current.label}
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">
        {statusChoices.map((c) => (
          <DropdownMenuItem key={c.value} onSelect={() => onChange(c.value)}>
            <c.Icon className="size-3.5" aria-hidden />
            {c.label}
          </DropdownMenuItem>
        ))}
      </DropdownMenuContent>
    </DropdownMenu>
  )
}

function StatusPill({ status }: { status: ConversationStatus }) {
  return (
    <span className={cn('rounded-full px-2 py-0.5 text-[10px] font-medium', conversationStatusColors[status] ?? conversationStatusColors.open)}>
      {conversationStatusLabels[status] ?? conversationStatusLabels.open}
    </span>
  )
}

interface RowView {
  id: string
  title: string
  subtitle: string
  lastMessage: string
  lastMessageAt: Date | null
  status: ConversationStatus
  dot: boolean
  assignee?: string | null
}

function ConversationList({
  heading,
  rows,
  loading,
  empty,
  filter,
  onFilter,
  selectedId,
  onSelect,
}: {
  heading: string
  rows: RowView[]
  loading: boolean
  empty: string
  filter: StatusFilter
  onFilter: (f: StatusFilter) => void
  selectedId: string | null
  onSelect: (id: string) => void
}) {
  const now = new Date()
  return (
    <aside className="flex w-72 shrink-0 flex-col border-r border-border">
      <div className="space-y-2 border-b border-border p-3">
        <h2 className="text-sm font-semibold text-foreground">{heading}</h2>
        <FilterChips label="Filter by status" options={statusFilters} value={filter} onChange={onFilter} text={(f) => statusFilterLabels[f]} />
      </div>
      <div className="flex-1 overflow-y-auto">
        {loading ? (
          <div className="flex justify-center py-8">
            <Loader2Icon aria-label="Loading" className="size-5 animate-spin text-blue-600" />
          </div>
        ) : rows.length === 0 ? (
          <p className="p-6 text-center text-sm text-muted-foreground">{empty}</p>
        ) : (
          <ul aria-label={heading}>
            {rows.map((r) => (
              <li key={r.id}>
                <button
                  type="button"
                  aria-label={r.title}
                  aria-current={r.id === selectedId ? 'true' : undefined}
                  onClick={() => onSelect(r.id)}
                  className={cn('w-full border-b border-border px-3 py-2.5 text-left hover:bg-accent', r.id === selectedId && 'bg-blue-50 dark:bg-blue-950/40')}
                >
                  <div className="flex items-center gap-2">
                    {r.dot && <span data-testid="unread-dot" aria-label="Unread" className="size-2 shrink-0 rounded-full bg-blue-600" />}
                    <span className="min-w-0 flex-1 truncate text-sm font-medium text-foreground">{r.title}</span>
                    <span className="shrink-0 text-[10px] text-muted-foreground">{ageText(r.lastMessageAt, now)}</span>
                  </div>
                  <p className="truncate text-xs text-muted-foreground">{r.subtitle}</p>
                  <p className="truncate text-xs text-muted-foreground">{r.lastMessage}</p>
                  <div className="mt-1 flex items-center gap-2">
                    <StatusPill status={r.status} />
                    {r.assignee && <span className="truncate text-[10px] text-muted-foreground">→ {r.assignee}</span>}
                  </div>
                </button>
              </li>
            ))}
          </ul>
        )}
      </div>
    </aside>
  )
}

function MessageList({ messages, selectedId, label, isOwn }: { messages: ChatMessage[]; selectedId: string | null; label: (role: string) => string; isOwn: (role: string) => boolean }) {
  const end = React.useRef<HTMLDivElement>(null)
  React.useEffect(() => {
    const timer = setTimeout(() => end.current?.scrollIntoView?.({ block: 'end' }), 50)
    return () => clearTimeout(timer)
  }, [messages.length, selectedId])
  return (
    <div className="flex-1 space-y-3 overflow-y-auto bg-muted/30 p-4" aria-label="Messages" role="log">
      {messages.length === 0 && <p className="text-center text-sm text-muted-foreground">No messages yet</p>}
      {messages.map((m) => (
        <ChatMessageBubble key={m.id} content={m.content} senderName={m.senderName} roleLabel={label(m.senderRole)} timestamp={m.timestamp} isOwn={isOwn(m.senderRole)} />
      ))}
      <div ref={end} />
    </div>
  )
}

function Composer({ status, value, onChange, onSend, placeholder }: { status: ConversationStatus; value: string; onChange: (v: string) => void; onSend: () => void; placeholder: string }) {
  if (status === 'completed') {
    return (
      <p className="border-t border-border p-4 text-center text-sm text-muted-foreground">
        This conversation is <strong>completed</strong>. Change status to reply.
      </p>
    )
  }
  return (
    <div className="border-t border-border p-3">
      <ChatInput value={value} onChange={onChange} onSend={onSend} placeholder={placeholder} />
    </div>
  )
}

function TicketButton({ onClick }: { onClick: () => void }) {
  return (
    <button
      type="button"
      title="Create support ticket from this chat"
      onClick={onClick}
      className="flex items-center gap-1 rounded-md border border-border px-2 py-1 text-xs font-medium hover:bg-accent"
    >
      <TicketIcon className="size-3.5" aria-hidden />
      Ticket
    </button>
  )
}

function Placeholder({ text }: { text: string }) {
  return <div className="flex flex-1 items-center justify-center text-sm text-muted-foreground">{text}</div>
}

export default function CustomerSupportPage() {
  const dispatch = useAppDispatch()
  const user = useAppSelector(selectUser)
  const team = useAppSelector(selectPlatformTeam)
  const userId = user?.id != null ? String(user.id) : ''
  const userName = user?.name ?? ''
  const role = user?.role ?? ''
  const codes = user?.permissionCodes ?? []
  const owners = useSupportChatInbox(userId, userName, role, codes)
  const guests = useGuestChatInbox(userName, role)
  const [tab, setTab] = React.useState<Tab>('owners')
  const [reply, setReply] = React.useState('')
  const [ownerFilter, setOwnerFilter] = React.useState<StatusFilter>('all')
  const [guestFilter, setGuestFilter] = React.useState<StatusFilter>('all')
  const [ticketOpen, setTicketOpen] = React.useState(false)
  const [draft, setDraft] = React.useState<TicketDraft>(emptyTicketDraft)
  const screenshot = useScreenshotUpload(setDraft)
  const creating = useSingleFlight()

  React.useEffect(() => {
    if (team.length === 0) void dispatch(fetchPlatformTeam())
    // Loaded once when the page opens without a team list.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [dispatch])

  const senderName = userName || 'Support'
  const senderRole = role || 'support-staff'
  const ownerChat = owners.conversations.find((c) => c.id === owners.selectedId) ?? null
  const guestChat = guests.conversations.find((c) => c.sessionId === guests.selectedId) ?? null

  const switchTab = (next: Tab) => {
    setTab(next)
    setReply('')
  }

  const send = () => {
    const text = reply.trim()
    if (!text) return
    setReply('')
    if (tab === 'owners') owners.sendMessage(text).catch(() => {})
    else guests.sendMessage(text, senderName, senderRole).catch(() => {})
  }

  const openTicket = (next: TicketDraft) => {
    setDraft(next)
    setTicketOpen(true)
  }

  const createTicket = () =>
    void creating.run(async (keyFor) => {
      const title = draft.title.trim()
      if (!title) {
        toast.error('Title is required')
        return false
      }
      const body = ticketCreateBody({ ...draft, title })
      let ref = ''
      try {
        const res = await apiFetch('/support/tickets', {
          method: 'POST',
          body: JSON.stringify(body),
          headers: { 'Idempotency-Key': keyFor(JSON.stringify(body)) },
        })
        const answer: unknown = await res.json().catch(() => null)
        if (!res.ok) {
          toast.error('Failed to create ticket')
          return false
        }
        ref = ticketRefOf(answer)
      } catch {
        toast.error('Failed to create ticket')
        return false
      }
      if (draft.conversationId) {
        const message = ticketChatMessage(ref, title)
        const posted =
          draft.conversationType === 'guest'
            ? guests.sendMessageToConversation(draft.conversationId, message, senderName, senderRole)
            : owners.sendMessageToConversation(draft.conversationId, message)
        await posted.catch(() => {})
      }
      toast.success(`Ticket ${ref} created — confirmation email sent`)
      setTicketOpen(false)
      return true
    })

  const ownerRows: RowView[] = byStatus(owners.conversations, ownerFilter).map((c) => ({
    id: c.id,
    title: c.customerName || 'Customer',
    subtitle: c.businessName,
    lastMessage: c.lastMessage,
    lastMessageAt: c.lastMessageAt,
    status: c.status,
    dot: operatorDot(c),
    assignee: c.assignedToName,
  }))
  const guestRows: RowView[] = byStatus(guests.conversations, guestFilter).map((c) => ({
    id: c.sessionId,
    title: c.guestName,
    subtitle: c.guestEmail,
    lastMessage: c.lastMessage,
    lastMessageAt: c.lastMessageAt,
    status: c.status,
    dot: operatorDot(c),
  }))

  const tabButton = (value: Tab, label: string, unread: number) => (
    <button
      type="button"
      role="tab"
      aria-selected={tab === value}
      onClick={() => switchTab(value)}
      className={cn('flex items-center gap-2 rounded-md px-3 py-1.5 text-sm font-medium', tab === value ? 'bg-blue-600 text-white' : 'bg-muted text-foreground')}
    >
      {label}
      {unread > 0 && (
        <span data-testid="tab-unread" className="rounded-full bg-red-600 px-1.5 text-xs text-white">
          {unread}
        </span>
      )}
    </button>
  )

  return (
    <div className="flex h-[calc(100vh-8rem)] min-h-[480px] flex-col gap-4 p-6">
      <div>
        <h1 className="text-2xl font-semibold text-foreground">Chat Support</h1>
        <p className="text-sm text-muted-foreground">{unreadLine(owners.unreadCount + guests.unreadCount)}</p>
      </div>
      <div role="tablist" aria-label="Chats" className="flex gap-2">
        {tabButton('owners', 'Business Owners', owners.unreadCount)}
        {tabButton('guests', 'Guest Visitors', guests.unreadCount)}
      </div>
      <div className="flex min-h-0 flex-1 overflow-hidden rounded-lg border border-border bg-card">
        {tab === 'owners' ? (
          <>
            <ConversationList
              heading="All Conversations"
              rows={ownerRows}
              loading={owners.loading}
              empty="No conversations"
              filter={ownerFilter}
              onFilter={setOwnerFilter}
              selectedId={owners.selectedId}
              onSelect={owners.selectConversation}
            />
            {ownerChat ? (
              <section aria-label="Conversation" className="flex min-w-0 flex-1 flex-col">
                <header className="flex flex-wrap items-center gap-2 border-b border-border px-4 py-3">
                  <div className="min-w-0 flex-1">
                    <p className="truncate font-medium text-foreground">{ownerChat.customerName}</p>
                    <p className="truncate text-xs text-muted-foreground">{ownerChat.businessName}</p>
                  </div>
                  <StatusControl status={ownerChat.status} onChange={(s) => void owners.updateConversationStatus(ownerChat.id, s).catch(() => {})} />
                  <TicketButton onClick={() => openTicket(draftFromOwnerChat(ownerChat))} />
                  <span className="flex items-center gap-1 rounded-full bg-muted px-2 py-1 text-xs text-muted-foreground">
                    <UserIcon className="size-3" aria-hidden />
                    {ownerChat.assignedToName ? `Assigned to ${ownerChat.assignedToName}` : 'Unassigned'}
                  </span>
                  <DropdownMenu>
                    <DropdownMenuTrigger aria-label="Assign conversation" className="rounded p-1 text-muted-foreground hover:bg-accent">
                      <MoreVerticalIcon className="size-4" />
                    </DropdownMenuTrigger>
                    <DropdownMenuContent align="end">
                      <DropdownMenuItem onSelect={() => void owners.reassignConversation(ownerChat.id, null, null).catch(() => {})}>Unassign</DropdownMenuItem>
                      {team.length > 0 && <DropdownMenuSeparator />}
                      {team.map((m) => (
                        <DropdownMenuItem key={m.id} onSelect={() => void owners.reassignConversation(ownerChat.id, m.id, m.name).catch(() => {})}>
                          {m.name}
                        </DropdownMenuItem>
                      ))}
                    </DropdownMenuContent>
                  </DropdownMenu>
                </header>
                <MessageList messages={owners.messages} selectedId={owners.selectedId} label={ownerChatRoleLabel} isOwn={(r) => r !== 'admin'} />
                <Composer status={ownerChat.status} value={reply} onChange={setReply} onSend={send} placeholder="Reply to customer..." />
              </section>
            ) : (
              <Placeholder text="Select a conversation" />
            )}
          </>
        ) : (
          <>
            <ConversationList
              heading="Guest Conversations"
              rows={guestRows}
              loading={guests.loading}
              empty="No guest chats"
              filter={guestFilter}
              onFilter={setGuestFilter}
              selectedId={guests.selectedId}
              onSelect={guests.selectConversation}
            />
            {guestChat ? (
              <section aria-label="Conversation" className="flex min-w-0 flex-1 flex-col">
                <header className="flex flex-wrap items-center gap-2 border-b border-border px-4 py-3">
                  <div className="min-w-0 flex-1">
                    <p className="truncate font-medium text-foreground">{guestChat.guestName}</p>
                    <p className="truncate text-xs text-muted-foreground">{guestChat.guestEmail}</p>
                  </div>
                  <StatusControl status={guestChat.status} onChange={(s) => void guests.updateConversationStatus(guestChat.sessionId, s).catch(() => {})} />
                  <TicketButton onClick={() => openTicket(draftFromGuestChat(guestChat))} />
                  <span className="rounded-full bg-purple-100 px-2 py-1 text-xs text-purple-800">Guest Visitor</span>
                </header>
                <MessageList messages={guests.messages} selectedId={guests.selectedId} label={guestChatRoleLabel} isOwn={(r) => r !== 'guest'} />
                <Composer status={guestChat.status} value={reply} onChange={setReply} onSend={send} placeholder="Reply to guest..." />
              </section>
            ) : (
              <Placeholder text="Select a guest conversation" />
            )}
          </>
        )}
      </div>
      <CreateTicketDialog
        open={ticketOpen}
        onOpenChange={setTicketOpen}
        draft={draft}
        setDraft={setDraft}
        staffList={team}
        saving={creating.busy}
        imgUploading={screenshot.uploading}
        onImgUpload={(file) => void screenshot.upload(file)}
        onSave={createTicket}
        mode="create"
      />
    </div>
  )
}
