// The visitor's side of the support chat: its session, the conversation and its messages.
import { useCallback, useEffect, useRef, useState } from 'react'
import { anonymousUserId, documents, serverTime } from '@core/firebase/firebase'
import type { ConversationStatus } from '@ui/constants'
import {
  guestConversations,
  guestUnread,
  maxMessageLength,
  messagePreview,
  messagesOf,
  readMessage,
  readStatus,
  supportMessageCount,
  type ChatMessage,
} from './chatModel'
import { announce, guestRequest } from './chatRequests'
import { useFirebaseUser } from '@core/firebase/useFirebaseUser'

export interface GuestChat {
  sessionId: string | null
  guestName: string
  messages: ChatMessage[]
  unreadCount: number
  validating: boolean
  startSession(name: string, email: string): Promise<boolean>
  sendMessage(text: string): Promise<boolean>
  markRead(): void
  endSession(): void
}

function errorText(error: unknown): string {
  const e = error as { code?: unknown; status?: unknown; message?: unknown }
  return `${String(e?.code ?? e?.status ?? '')} ${String(e?.message ?? error)}`.trim()
}

async function readData(response: Response): Promise<Record<string, unknown> | null> {
  const body = (await response.json().catch(() => null)) as { data?: unknown } | null
  return body && body.data && typeof body.data === 'object' ? (body.data as Record<string, unknown>) : null
}

export function useGuestChat(): GuestChat {
  const firebaseUser = useFirebaseUser()
  const guestUid = firebaseUser && firebaseUser.isAnonymous ? firebaseUser.uid : null
  const [sessionId, setSessionId] = useState<string | null>(null)
  const [guestName, setGuestName] = useState('')
  const [messages, setMessages] = useState<ChatMessage[]>([])
  const [status, setStatus] = useState<ConversationStatus>('open')
  const [isReadByGuest, setIsReadByGuest] = useState(true)
  // Support messages counted when the chat was last open; null until then.
  const [seen, setSeen] = useState<number | null>(null)
  const [validating, setValidating] = useState(true)

  // The conversation write of the last start, which a first message must not overtake.
  const startWrite = useRef<Promise<unknown>>(Promise.resolve())
  const latest = useRef({ sessionId, guestName, guestUid, status, messages })
  latest.current = { sessionId, guestName, guestUid, status, messages }

  // Look up the identity's open session.
  useEffect(() => {
    if (firebaseUser === undefined) return
    if (!guestUid) {
      setValidating(false)
      return
    }
    let active = true
    setValidating(true)
    guestRequest(`/support/guest-session/by-uid/${encodeURIComponent(guestUid)}`)
      .then(async (response) => {
        if (!response.ok) return
        const data = await readData(response)
        if (!active || !data || typeof data.sessionId !== 'string') return
        setSessionId(data.sessionId)
        setGuestName(typeof data.name === 'string' ? data.name : '')
        setSeen(null)
      })
      .catch(() => {})
      .finally(() => active && setValidating(false))
    return () => {
      active = false
    }
  }, [firebaseUser, guestUid])

  // The conversation document and its messages.
  useEffect(() => {
    if (!sessionId) return
    const stopDocument = documents.onDocument(
      `${guestConversations}/${sessionId}`,
      (doc) => {
        setStatus(doc ? readStatus(doc.data.status) : 'open')
        setIsReadByGuest(doc ? doc.data.isReadByGuest !== false : true)
      },
      () => {},
    )
    const stopMessages = documents.onQuery(
      messagesOf(guestConversations, sessionId),
      { orderBy: { field: 'timestamp', direction: 'asc' } },
      (docs) => setMessages(docs.map(readMessage)),
      (error) => console.error('[GuestChat] Firestore listen error:', errorText(error)),
    )
    return () => {
      stopDocument()
      stopMessages()
    }
  }, [sessionId])

  const startSession = useCallback(async (name: string, email: string) => {
    // A visitor quick to start may be ahead of the anonymous sign-in of the page's start: it is waited for.
    const uid = latest.current.guestUid ?? (await anonymousUserId())
    if (!uid) return false
    let id: string
    let isNew: boolean
    try {
      const response = await guestRequest('/support/guest-session', { method: 'POST', body: { name, email, guestUid: uid } })
      if (!response.ok) return false
      const data = await readData(response)
      if (!data || typeof data.sessionId !== 'string') return false
      id = data.sessionId
      isNew = data.isNew !== false
    } catch {
      return false
    }
    setSessionId(id)
    setGuestName(name)
    setMessages([])
    setSeen(null)
    const path = `${guestConversations}/${id}`
    const write = isNew
      ? documents.set(path, {
          sessionId: id,
          guestName: name,
          guestEmail: email,
          guestUid: uid,
          lastMessage: '',
          lastMessageAt: null,
          isReadByGuest: true,
          isReadBySupport: false,
          createdAt: serverTime(),
        })
      : documents.set(path, { guestName: name, guestUid: uid, isReadByGuest: true }, { merge: true })
    startWrite.current = write.catch(() => {})
    return true
  }, [])

  const sendMessage = useCallback(async (text: string) => {
    const { sessionId: id, guestName: name, guestUid: uid, status: current } = latest.current
    const content = text.trim()
    if (!id || !uid || !content) return false
    if (Array.from(content).length > maxMessageLength) return false
    await startWrite.current
    try {
      await documents.add(messagesOf(guestConversations, id), {
        content,
        senderName: name,
        senderRole: 'guest',
        timestamp: serverTime(),
      })
      await documents.set(
        `${guestConversations}/${id}`,
        {
          lastMessage: content,
          lastMessageAt: serverTime(),
          isReadBySupport: false,
          guestUid: uid,
          ...(current === 'completed' ? { status: 'open' } : {}),
        },
        { merge: true },
      )
    } catch (error) {
      console.error('[GuestChat] sendMessage error:', errorText(error))
      return false
    }
    announce('/support/guest-notify', { sessionId: id, guestName: name, messagePreview: messagePreview(content) })
    return true
  }, [])

  const markRead = useCallback(() => {
    const id = latest.current.sessionId
    setSeen(supportMessageCount(latest.current.messages))
    if (!id) return
    documents.set(`${guestConversations}/${id}`, { isReadByGuest: true }, { merge: true }).catch(() => {})
  }, [])

  const endSession = useCallback(() => {
    const id = latest.current.sessionId
    if (id) guestRequest(`/support/guest-session/${encodeURIComponent(id)}/end`, { method: 'POST' }).catch(() => {})
    setSessionId(null)
    setGuestName('')
    setMessages([])
    setSeen(null)
    setStatus('open')
    setIsReadByGuest(true)
  }, [])

  return {
    sessionId,
    guestName,
    messages,
    unreadCount: guestUnread(messages, seen, isReadByGuest),
    validating,
    startSession,
    sendMessage,
    markRead,
    endSession,
  }
}
