// "/admin/social-media/messages": the business's WhatsApp conversations from the server beside the sample
// Facebook and Instagram conversations, each shown to the holders of its platform's code.
import * as React from 'react'
import { MessageSquareIcon, RefreshCwIcon, SendIcon } from 'lucide-react'
import { toast } from 'sonner'
import { selectUser } from '@core/auth/authSlice'
import { useAppSelector } from '@core/store'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import { Input } from '@ui/input'
import { SearchInput } from '@ui/search-input'
import { Textarea } from '@ui/textarea'
import { cn } from '@ui/utils'
import { SampleNotice } from './SampleNotice'
import { sampleConversations, type SampleConversation } from './socialSamples'
import {
  clockTime,
  filterButtons,
  relativeTime,
  samplesShown,
  sendsOnKey,
  unreadOf,
  whatsappShown,
  type MessageFilter,
  type WhatsAppConversation,
  type WhatsAppMessage,
} from './socialRules'
import { fetchConversations, fetchMessages, markRead, sendMessage } from './whatsappApi'

function WhatsAppThread({
  conversation,
  onRead,
}: {
  conversation: WhatsAppConversation
  onRead: (phone: string) => void
}) {
  const phone = conversation.contactPhone
  const [messages, setMessages] = React.useState<WhatsAppMessage[]>([])
  const [loading, setLoading] = React.useState(true)
  const [text, setText] = React.useState('')
  const [sending, setSending] = React.useState(false)
  const end = React.useRef<HTMLDivElement>(null)

  React.useEffect(() => {
    let live = true
    setLoading(true)
    setMessages([])
    fetchMessages(phone)
      .then((list) => live && setMessages(list))
      .catch(() => {})
      .finally(() => live && setLoading(false))
    markRead(phone)
      .then(() => live && onRead(phone))
      .catch(() => {})
    return () => {
      live = false
    }
    // onRead is the page's stable setter wrapper; a new phone is a new thread.
  }, [phone])

  React.useEffect(() => {
    end.current?.scrollIntoView?.({ behavior: 'smooth' })
  }, [messages])

  const send = async () => {
    const message = text.trim()
    if (!message || sending) return
    setSending(true)
    setText('')
    const outcome = await sendMessage(phone, message)
    setSending(false)
    if (outcome.sent) {
      setMessages((list) => [
        ...list,
        { id: crypto.randomUUID(), body: message, direction: 'outbound', createdAt: new Date().toISOString(), type: 'text' },
      ])
    } else {
      setText(message)
      toast.error(outcome.message)
    }
  }

  return (
    <div className="flex h-full flex-col">
      <div className="border-b border-border p-4">
        <p className="font-semibold text-foreground">{conversation.contactName || phone}</p>
        <p className="flex items-center gap-2 text-xs text-muted-foreground">
          {phone}
          <Badge variant="outline" className="border-emerald-200 bg-emerald-50 text-emerald-700">
            WhatsApp
          </Badge>
        </p>
      </div>
      <div className="flex-1 space-y-2 overflow-y-auto p-4" aria-label="Messages">
        {loading ? (
          <p className="text-sm text-muted-foreground">Loading messages...</p>
        ) : messages.length === 0 ? (
          <p className="text-sm text-muted-foreground">No messages yet</p>
        ) : (
          messages.map((m) => (
            <div key={m.id} className={cn('flex', m.direction === 'outbound' ? 'justify-end' : 'justify-start')}>
              <div className={cn('max-w-[75%] rounded-lg px-3 py-2 text-sm', m.direction === 'outbound' ? 'bg-primary text-primary-foreground' : 'bg-muted')}>
                <p className="whitespace-pre-wrap">{m.body}</p>
                <p className="mt-1 text-[10px] opacity-70">{clockTime(m.createdAt)}</p>
              </div>
            </div>
          ))
        )}
        <div ref={end} />
      </div>
      <div className="flex items-end gap-2 border-t border-border p-3">
        <Textarea
          rows={1}
          aria-label="Message"
          placeholder="Type a message... (Enter to send)"
          value={text}
          onChange={(e) => setText(e.target.value)}
          onKeyDown={(e) => {
            if (sendsOnKey(e.key, e.shiftKey)) {
              e.preventDefault()
              void send()
            }
          }}
        />
        <Button size="icon" aria-label="Send" disabled={sending} onClick={() => void send()}>
          <SendIcon />
        </Button>
      </div>
    </div>
  )
}

function SampleThread({ conversation }: { conversation: SampleConversation }) {
  const [text, setText] = React.useState('')
  return (
    <div className="flex h-full flex-col">
      <div className="border-b border-border p-4">
        <p className="font-semibold text-foreground">{conversation.userName}</p>
        <p className="text-xs text-muted-foreground">{conversation.platform}</p>
      </div>
      <div className="flex-1 space-y-2 overflow-y-auto p-4">
        {conversation.messages.map((m, i) => (
          <div key={i} className={cn('flex', m.sender === 'me' ? 'justify-end' : 'justify-start')}>
            <div className={cn('max-w-[75%] rounded-lg px-3 py-2 text-sm', m.sender === 'me' ? 'bg-primary text-primary-foreground' : 'bg-muted')}>
              <p>{m.text}</p>
              <p className="mt-1 text-[10px] opacity-70">{m.time}</p>
            </div>
          </div>
        ))}
      </div>
      <div className="flex items-center gap-2 border-t border-border p-3">
        <Input aria-label="Message" placeholder="Type a message..." value={text} onChange={(e) => setText(e.target.value)} />
        <Button size="icon" aria-label="Send" onClick={() => setText('')}>
          <SendIcon />
        </Button>
      </div>
    </div>
  )
}

type Chosen = { kind: 'whatsapp'; phone: string } | { kind: 'sample'; id: string } | null

export default function SocialMessagesPage() {
  const user = useAppSelector(selectUser)
  const [conversations, setConversations] = React.useState<WhatsAppConversation[]>([])
  const [loading, setLoading] = React.useState(false)
  const [search, setSearch] = React.useState('')
  const [filter, setFilter] = React.useState<MessageFilter>('All')
  const [chosen, setChosen] = React.useState<Chosen>(null)

  const load = React.useCallback(async () => {
    setLoading(true)
    try {
      setConversations(await fetchConversations())
    } catch {
      setConversations([])
    } finally {
      setLoading(false)
    }
  }, [])
  React.useEffect(() => {
    void load()
  }, [load])

  const onRead = React.useCallback((phone: string) => {
    setConversations((list) => list.map((c) => (c.contactPhone === phone ? { ...c, unreadCount: '0' } : c)))
  }, [])

  const buttons = filterButtons(user)
  const whatsapp = whatsappShown(user, filter, conversations, search)
  const samples = samplesShown(user, filter, sampleConversations, search)
  const chosenWhatsApp = chosen?.kind === 'whatsapp' ? conversations.find((c) => c.contactPhone === chosen.phone) : undefined
  const chosenSample = chosen?.kind === 'sample' ? sampleConversations.find((c) => c.id === chosen.id) : undefined

  return (
    <div className="space-y-4 p-6">
      <div>
        <h1 className="text-2xl font-semibold text-foreground">Messages</h1>
        {buttons.some((b) => b === 'FB' || b === 'IG') && <SampleNotice />}
      </div>
      <div className="grid min-h-[32rem] gap-4 rounded-lg border border-border bg-card lg:grid-cols-[20rem_1fr]">
        <div className="flex flex-col border-b border-border lg:border-b-0 lg:border-r">
          <div className="space-y-2 p-3">
            <div className="flex items-center gap-2">
              <SearchInput className="flex-1" placeholder="Search messages..." delay={200} onSearch={setSearch} />
              <Button variant="outline" size="icon" title="Refresh WhatsApp" aria-label="Refresh WhatsApp" disabled={loading} onClick={() => void load()}>
                <RefreshCwIcon />
              </Button>
            </div>
            <div className="flex gap-1" role="group" aria-label="Platforms">
              {buttons.map((f) => (
                <Button key={f} size="sm" variant={filter === f ? 'default' : 'outline'} aria-pressed={filter === f} onClick={() => setFilter(f)}>
                  {f}
                </Button>
              ))}
            </div>
          </div>
          <ul className="flex-1 overflow-y-auto" aria-label="Conversations">
            {whatsapp.map((c) => (
              <li key={`wa-${c.contactPhone}`}>
                <button
                  type="button"
                  className={cn('w-full border-b border-border p-3 text-left hover:bg-accent', chosen?.kind === 'whatsapp' && chosen.phone === c.contactPhone && 'bg-accent')}
                  onClick={() => setChosen({ kind: 'whatsapp', phone: c.contactPhone })}
                >
                  <div className="flex items-center justify-between gap-2">
                    <span className="font-medium">{c.contactName || c.contactPhone}</span>
                    {unreadOf(c) > 0 && (
                      <Badge aria-label={`${unreadOf(c)} unread`} className="bg-emerald-600 text-white">
                        {unreadOf(c)}
                      </Badge>
                    )}
                  </div>
                  <p className="truncate text-sm text-muted-foreground">{c.lastMessage}</p>
                  <p className="text-xs text-muted-foreground">
                    {relativeTime(c.lastMessageAt)} · {c.contactPhone}
                  </p>
                </button>
              </li>
            ))}
            {samples.map((c) => (
              <li key={c.id}>
                <button
                  type="button"
                  className={cn('w-full border-b border-border p-3 text-left hover:bg-accent', chosen?.kind === 'sample' && chosen.id === c.id && 'bg-accent')}
                  onClick={() => setChosen({ kind: 'sample', id: c.id })}
                >
                  <div className="flex items-center justify-between gap-2">
                    <span className="font-medium">{c.userName}</span>
                    {c.unread > 0 && <Badge>{c.unread}</Badge>}
                  </div>
                  <p className="truncate text-sm text-muted-foreground">{c.lastMessage}</p>
                  <p className="text-xs text-muted-foreground">
                    {c.time} · {c.platform}
                  </p>
                </button>
              </li>
            ))}
            {whatsapp.length === 0 && samples.length === 0 && <li className="p-6 text-center text-sm text-muted-foreground">No conversations</li>}
          </ul>
        </div>
        <div className="min-h-[24rem]">
          {chosenWhatsApp ? (
            <WhatsAppThread key={chosenWhatsApp.contactPhone} conversation={chosenWhatsApp} onRead={onRead} />
          ) : chosenSample ? (
            <SampleThread key={chosenSample.id} conversation={chosenSample} />
          ) : (
            <div className="flex h-full flex-col items-center justify-center gap-2 p-6 text-center">
              <MessageSquareIcon className="size-10 text-muted-foreground" />
              <p className="font-semibold text-foreground">Select a conversation</p>
              <p className="text-sm text-muted-foreground">Choose a conversation from the list to start messaging</p>
            </div>
          )}
        </div>
      </div>
    </div>
  )
}
