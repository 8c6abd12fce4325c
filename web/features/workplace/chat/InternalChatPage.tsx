// "/admin/chat": live one-to-one and group conversations between the people of the business.
import * as React from 'react'
import { Loader2Icon, MessageSquarePlusIcon, PaperclipIcon, Trash2Icon, UsersIcon, XIcon } from 'lucide-react'
import { toast } from 'sonner'
import { apiFetch } from '@core/api'
import { useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { ChatInput } from '@ui/chat/ChatInput'
import { inlineMarkupHtml } from '@ui/chat/markup'
import { DeleteDialog } from '@ui/delete-dialog'
import { cn } from '@ui/utils'
import { ChatAvatar } from './ChatAvatar'
import { NewChatDialog, NewGroupDialog } from './ChatDialogs'
import {
  conversationTitle,
  isUnread,
  mayCreateGroups,
  otherParticipant,
  readDirectory,
  replyTargetOf,
  type Conversation,
  type DirectoryEntry,
  type ReplyTarget,
} from './chatModel'
import { MessageItem } from './MessageItem'
import { useInternalChat } from './useInternalChat'

const deleteText =
  'This will permanently delete the entire conversation and all its messages for everyone. This action cannot be undone.'

function useDirectory(): DirectoryEntry[] {
  const [directory, setDirectory] = React.useState<DirectoryEntry[]>([])
  React.useEffect(() => {
    let active = true
    apiFetch('/admin/internal-chat/directory')
      .then(async (response) => {
        if (!response.ok) return
        const body = await response.json()
        if (active) setDirectory(readDirectory(body?.data))
      })
      .catch(() => {})
    return () => {
      active = false
    }
  }, [])
  return directory
}

export default function InternalChatPage() {
  const user = useAppSelector((s) => s.auth.user)
  const userId = user ? String(user.id) : ''
  const userName = user?.name ?? ''
  const chat = useInternalChat(userId, userName)
  const directory = useDirectory()
  const [text, setText] = React.useState('')
  const [reply, setReply] = React.useState<ReplyTarget | null>(null)
  const [dialog, setDialog] = React.useState<'chat' | 'group' | null>(null)
  const [removing, setRemoving] = React.useState<Conversation | null>(null)
  const [deleting, setDeleting] = React.useState(false)
  const fileInput = React.useRef<HTMLInputElement>(null)
  const end = React.useRef<HTMLDivElement>(null)
  const canGroup = user?.role === 'admin' || mayCreateGroups(user?.permissionCodes)

  const selected = chat.conversations.find((c) => c.id === chat.selectedId) ?? null
  const people = React.useMemo(() => new Map(directory.map((p) => [p.id, p])), [directory])

  React.useEffect(() => {
    end.current?.scrollIntoView?.({ behavior: 'smooth', block: 'end' })
  }, [chat.messages.length])

  const select = (id: string) => {
    if (id !== chat.selectedId) setReply(null)
    chat.selectConversation(id)
  }

  // A chosen file goes at once with the current reply; the typed text stays for its own message.
  const send = (file: File | null) => {
    const typed = file ? '' : text
    const quoting = reply
    if (!typed.trim() && !file) return
    if (!file) setText('')
    setReply(null)
    chat.sendMessage(typed, file, quoting).catch(() => toast.error(file ? 'Failed to send attachment' : 'Failed to send message'))
  }

  const pictureOf = (conversation: Conversation) => {
    if (conversation.type === 'group') return null
    const other = otherParticipant(conversation, userId)
    if (!other) return null
    return people.get(other)?.avatarUrl ?? conversation.participantAvatars[other] ?? null
  }

  const peerOnline = (conversation: Conversation) => {
    const other = conversation.type === 'direct' ? otherParticipant(conversation, userId) : undefined
    return !!other && chat.isOnline(other)
  }

  const removeConversation = async () => {
    if (!removing) return
    setDeleting(true)
    try {
      await chat.deleteConversation(removing.id)
      setRemoving(null)
    } catch {
      toast.error('Failed to delete — you may not have permission to remove this conversation.')
    } finally {
      setDeleting(false)
    }
  }

  return (
    // The page ends above the shell's floating chat launcher, which would cover the send button.
    <div className="flex h-[calc(100vh-12rem)] min-h-[480px] overflow-hidden rounded-lg border bg-white">
      <aside className="flex w-80 shrink-0 flex-col border-r" aria-label="Conversations">
        <div className="flex items-center justify-between gap-2 border-b p-4">
          <h1 className="text-lg font-semibold">Team Chat</h1>
          <div className="flex gap-2">
            <Button size="sm" variant="outline" onClick={() => chat.ready && setDialog('chat')}>
              <MessageSquarePlusIcon />
              Chat
            </Button>
            {canGroup && (
              <Button size="sm" variant="outline" onClick={() => chat.ready && setDialog('group')}>
                <UsersIcon />
                Group
              </Button>
            )}
          </div>
        </div>
        <div className="flex-1 overflow-y-auto">
          {chat.loading ? (
            <p className="flex items-center justify-center gap-2 p-6 text-sm text-muted-foreground">
              <Loader2Icon className="size-4 animate-spin" />
              Connecting…
            </p>
          ) : chat.conversations.length === 0 ? (
            <p className="p-6 text-center text-sm text-muted-foreground">No conversations yet. Start one!</p>
          ) : (
            <ul>
              {chat.conversations.map((c) => {
                const unread = isUnread(c, userId)
                return (
                  <li key={c.id} className={cn('group relative border-b', c.id === chat.selectedId && 'bg-blue-50')}>
                    <button
                      type="button"
                      onClick={() => select(c.id)}
                      data-unread={unread || undefined}
                      className="flex w-full items-center gap-3 px-4 py-3 pr-10 text-left hover:bg-muted/60"
                    >
                      <ChatAvatar colourKey={c.id} name={conversationTitle(c, userId)} picture={pictureOf(c)} group={c.type === 'group'} online={peerOnline(c)} />
                      <span className="min-w-0 flex-1">
                        <span className={cn('block truncate text-sm', unread ? 'font-bold' : 'font-medium')}>{conversationTitle(c, userId)}</span>
                        <span
                          className={cn('block truncate text-xs', unread ? 'font-bold text-gray-900' : 'text-muted-foreground')}
                          dangerouslySetInnerHTML={{ __html: c.lastMessage ? inlineMarkupHtml(c.lastMessage.replace(/\n/g, ' ')) : 'No messages yet' }}
                        />
                      </span>
                      {unread && <span data-testid="unread-dot" aria-label="Unread" className="size-2.5 shrink-0 rounded-full bg-blue-600" />}
                    </button>
                    <button
                      type="button"
                      title="Delete conversation"
                      aria-label="Delete conversation"
                      onClick={() => setRemoving(c)}
                      className="absolute right-2 top-1/2 -translate-y-1/2 rounded p-1 text-muted-foreground opacity-0 hover:bg-muted group-hover:opacity-100 focus:opacity-100"
                    >
                      <Trash2Icon className="size-4" />
                    </button>
                  </li>
                )
              })}
            </ul>
          )}
        </div>
      </aside>

      <section className="flex min-w-0 flex-1 flex-col bg-gray-50" aria-label="Conversation">
        {!selected ? (
          <p className="m-auto text-sm text-muted-foreground">Select a conversation to start chatting</p>
        ) : (
          <>
            <header className="flex items-center gap-3 border-b bg-white px-4 py-3">
              <ChatAvatar colourKey={selected.id} name={conversationTitle(selected, userId)} picture={pictureOf(selected)} group={selected.type === 'group'} online={peerOnline(selected)} />
              <div className="min-w-0 flex-1">
                <h2 className="truncate text-sm font-semibold">{conversationTitle(selected, userId)}</h2>
                <p className="text-xs text-muted-foreground" data-testid="conversation-status">
                  {selected.type === 'group' ? `${selected.participantIds.length} members` : peerOnline(selected) ? 'Online' : 'Offline'}
                </p>
              </div>
              <button
                type="button"
                title="Delete conversation"
                aria-label="Delete conversation"
                onClick={() => setRemoving(selected)}
                className="rounded p-1.5 text-muted-foreground hover:bg-muted"
              >
                <Trash2Icon className="size-4" />
              </button>
            </header>
            <div className="flex-1 overflow-y-auto p-4">
              {chat.messagesLoading ? (
                <p className="text-center text-sm text-muted-foreground">Loading messages…</p>
              ) : (
                <ol className="space-y-3" aria-label="Messages">
                  {chat.messages.map((m) => (
                    <MessageItem
                      key={m.id}
                      message={m}
                      own={m.senderId === userId}
                      showSender={selected.type === 'group'}
                      userId={userId}
                      onReply={() => setReply(replyTargetOf(m))}
                      onReact={(emoji) => chat.toggleReaction(m.id, emoji).catch(() => toast.error('Failed to react to message'))}
                      onDelete={() => chat.deleteMessage(m.id).catch(() => toast.error('Failed to delete message'))}
                      onQuoteClick={(id) => document.getElementById(`message-${id}`)?.scrollIntoView?.({ behavior: 'smooth', block: 'center' })}
                    />
                  ))}
                </ol>
              )}
              <div ref={end} />
            </div>
            <footer className="border-t bg-white p-3">
              {reply && (
                <div className="mb-2 flex items-center gap-2 rounded border-l-4 border-blue-400 bg-blue-50 px-3 py-1.5 text-xs">
                  <span className="min-w-0 flex-1 truncate">
                    Replying to <strong>{reply.senderName}</strong>: {reply.text}
                  </span>
                  <button type="button" aria-label="Cancel reply" onClick={() => setReply(null)} className="rounded p-0.5 hover:bg-blue-100">
                    <XIcon className="size-3.5" />
                  </button>
                </div>
              )}
              <div className="flex items-end gap-2">
                <input
                  ref={fileInput}
                  type="file"
                  hidden
                  data-testid="attachment-input"
                  accept="image/*,.pdf,.doc,.docx,.xls,.xlsx"
                  onChange={(e) => {
                    const file = e.target.files?.[0] ?? null
                    e.target.value = ''
                    if (file) send(file)
                  }}
                />
                <Button
                  type="button"
                  variant="ghost"
                  size="icon"
                  aria-label="Attach file"
                  title="Attach file"
                  disabled={chat.sending}
                  onClick={() => fileInput.current?.click()}
                >
                  <PaperclipIcon />
                </Button>
                <div className="min-w-0 flex-1">
                  <ChatInput value={text} onChange={setText} onSend={() => send(null)} />
                </div>
              </div>
            </footer>
          </>
        )}
      </section>

      <NewChatDialog
        open={dialog === 'chat'}
        onOpenChange={(open) => !open && setDialog(null)}
        directory={directory}
        isOnline={chat.isOnline}
        onChoose={(person) => {
          setDialog(null)
          setReply(null)
          chat.createDirectConversation(person).catch(() => toast.error('Failed to start the conversation'))
        }}
      />
      <NewGroupDialog
        open={dialog === 'group'}
        onOpenChange={(open) => !open && setDialog(null)}
        directory={directory}
        onCreate={async (name, members) => {
          setReply(null)
          await chat.createGroupConversation(name, members)
        }}
      />
      <DeleteDialog
        open={!!removing}
        onOpenChange={(open) => !open && !deleting && setRemoving(null)}
        onConfirm={removeConversation}
        loading={deleting}
        title={removing?.type === 'group' ? 'Delete Group' : 'Delete Conversation'}
        description={deleteText}
      />
    </div>
  )
}
