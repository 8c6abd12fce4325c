// "/support-staff": the agent console. The business owners' chats the agent may see, split into its own
// and the unassigned pool; the agent takes chats and replies.
import * as React from 'react'
import { Loader2Icon, SendIcon } from 'lucide-react'
import { selectUser } from '@core/auth/authSlice'
import { useAppSelector } from '@core/store'
import { cn } from '@ui/utils'
import type { SupportConversation } from '../chat/chatModel'
import { useSupportChatInbox } from '../chat/useSupportChatInbox'
import { agentCanClaim, agentDot, clockText, replyRefusal } from './consoleRules'

function Section({ title, conversations, selectedId, onSelect }: { title: string; conversations: SupportConversation[]; selectedId: string | null; onSelect: (id: string) => void }) {
  if (conversations.length === 0) return null
  return (
    <section aria-label={title}>
      <h2 className="bg-muted px-3 py-1.5 text-xs font-semibold uppercase text-muted-foreground">{title}</h2>
      <ul>
        {conversations.map((c) => (
          <li key={c.id}>
            <button
              type="button"
              aria-label={c.customerName || 'Customer'}
              aria-current={c.id === selectedId ? 'true' : undefined}
              onClick={() => onSelect(c.id)}
              className={cn('w-full border-b border-border px-3 py-2.5 text-left hover:bg-accent', c.id === selectedId && 'bg-blue-50 dark:bg-blue-950/40')}
            >
              <div className="flex items-center gap-2">
                {agentDot(c) && <span data-testid="unread-dot" aria-label="Unread" className="size-2 shrink-0 rounded-full bg-blue-600" />}
                <span className="min-w-0 flex-1 truncate text-sm font-medium text-foreground">{c.customerName || 'Customer'}</span>
                <span className="shrink-0 text-[10px] text-muted-foreground">{clockText(c.lastMessageAt)}</span>
              </div>
              <p className="truncate text-xs text-muted-foreground">{c.businessName}</p>
              <p className="truncate text-xs text-muted-foreground">{c.lastMessage}</p>
            </button>
          </li>
        ))}
      </ul>
    </section>
  )
}

export default function AgentConsolePage() {
  const user = useAppSelector(selectUser)
  const agentId = user?.id != null ? String(user.id) : ''
  const codes = user?.permissionCodes ?? []
  const inbox = useSupportChatInbox(agentId, user?.name ?? '', user?.role ?? '', codes)
  const [text, setText] = React.useState('')
  const end = React.useRef<HTMLDivElement>(null)

  const mine = inbox.conversations.filter((c) => c.assignedToId === agentId)
  const pool = inbox.conversations.filter((c) => c.assignedToId === null)
  const selected = inbox.conversations.find((c) => c.id === inbox.selectedId) ?? null
  const agent = { id: agentId, codes }
  const refusal = selected ? replyRefusal(agent, selected) : null

  React.useEffect(() => {
    const timer = setTimeout(() => end.current?.scrollIntoView?.({ block: 'end' }), 50)
    return () => clearTimeout(timer)
  }, [inbox.messages.length, inbox.selectedId])

  const send = () => {
    const content = text.trim()
    if (!content) return
    setText('')
    inbox.sendMessage(content).catch(() => {})
  }

  return (
    <div className="flex h-[calc(100vh-8rem)] min-h-[480px] flex-col gap-4 p-6">
      <div>
        <h1 className="text-2xl font-semibold text-foreground">Customer Support</h1>
        <p className="text-sm text-muted-foreground">
          {inbox.unreadCount > 0 ? `${inbox.unreadCount} unread` : 'All caught up'}
          {' · '}
          {mine.length}
          {' assigned to you · '}
          {pool.length}
          {' unassigned'}
        </p>
      </div>
      <div className="flex min-h-0 flex-1 overflow-hidden rounded-lg border border-border bg-card">
        <aside className="w-72 shrink-0 overflow-y-auto border-r border-border">
          {inbox.loading ? (
            <div className="flex justify-center py-8">
              <Loader2Icon aria-label="Loading" className="size-5 animate-spin text-blue-600" />
            </div>
          ) : inbox.conversations.length === 0 ? (
            <p className="p-6 text-center text-sm text-muted-foreground">No conversations available</p>
          ) : (
            <>
              <Section title="My Conversations" conversations={mine} selectedId={inbox.selectedId} onSelect={inbox.selectConversation} />
              <Section title="Unassigned Pool" conversations={pool} selectedId={inbox.selectedId} onSelect={inbox.selectConversation} />
            </>
          )}
        </aside>
        {selected ? (
          <section aria-label="Conversation" className="flex min-w-0 flex-1 flex-col">
            <header className="flex items-center gap-2 border-b border-border px-4 py-3">
              <div className="min-w-0 flex-1">
                <p className="truncate font-medium text-foreground">{selected.customerName}</p>
                <p className="truncate text-xs text-muted-foreground">{selected.businessName}</p>
              </div>
              {agentCanClaim(agent, selected) && (
                <button
                  type="button"
                  onClick={() => void inbox.claimConversation(selected.id).catch(() => {})}
                  className="rounded-md bg-blue-600 px-3 py-1.5 text-xs font-medium text-white hover:bg-blue-700"
                >
                  Take this
                </button>
              )}
              {selected.assignedToId === agentId && <span className="rounded-full bg-green-100 px-2 py-1 text-xs text-green-800">Assigned to you</span>}
            </header>
            <div className="flex-1 space-y-3 overflow-y-auto bg-muted/30 p-4" role="log" aria-label="Messages">
              {inbox.messages.map((m) => {
                const own = m.senderId === agentId
                return (
                  <div key={m.id} className={cn('flex flex-col', own ? 'items-end' : 'items-start')}>
                    <span className="mb-0.5 text-xs text-muted-foreground">
                      {m.senderName} · {m.senderRole === 'admin' ? 'Customer' : 'Support'}
                    </span>
                    <div
                      data-testid="chat-bubble"
                      className={cn(
                        'max-w-[80%] whitespace-pre-wrap break-words rounded-lg px-3 py-2 text-sm',
                        own ? 'bg-blue-600 text-white' : 'border border-border bg-background text-foreground',
                      )}
                    >
                      {m.content}
                    </div>
                    <span className="mt-0.5 text-[10px] text-muted-foreground">{clockText(m.timestamp)}</span>
                  </div>
                )
              })}
              <div ref={end} />
            </div>
            {refusal ? (
              <p className="border-t border-border p-4 text-center text-sm text-muted-foreground">{refusal}</p>
            ) : (
              <div className="flex gap-2 border-t border-border p-3">
                <input
                  aria-label="Reply"
                  value={text}
                  placeholder="Reply to customer..."
                  onChange={(e) => setText(e.target.value)}
                  onKeyDown={(e) => {
                    if (e.key === 'Enter' && !e.shiftKey && !e.nativeEvent.isComposing) {
                      e.preventDefault()
                      send()
                    }
                  }}
                  className="h-10 min-w-0 flex-1 rounded-md border border-input bg-transparent px-3 text-sm outline-none focus:border-blue-500"
                />
                <button
                  type="button"
                  aria-label="Send"
                  disabled={!text.trim()}
                  onClick={send}
                  className="flex size-10 items-center justify-center rounded-md bg-blue-600 text-white hover:bg-blue-700 disabled:opacity-50"
                >
                  <SendIcon className="size-4" />
                </button>
              </div>
            )}
          </section>
        ) : (
          <div className="flex flex-1 items-center justify-center text-sm text-muted-foreground">Select a conversation</div>
        )}
      </div>
    </div>
  )
}
