// The support side of the visitor chats: every visitor conversation, the selected one's messages and
// the agent's writes.
import { useCallback, useEffect, useRef, useState } from 'react'
import { documents, serverTime } from '@core/firebase/firebase'
import type { ConversationStatus } from '@ui/constants'
import {
  guestConversations,
  inboxUnread,
  messagesOf,
  readGuestConversation,
  readMessage,
  statusNotice,
  type ChatMessage,
  type GuestConversation,
} from './chatModel'
import { useFirebaseUser } from './useFirebaseUser'

export interface GuestChatInbox {
  conversations: GuestConversation[]
  selectedId: string | null
  messages: ChatMessage[]
  loading: boolean
  unreadCount: number
  selectConversation(id: string): void
  sendMessage(text: string, senderName: string, senderRole: string): Promise<void>
  sendMessageToConversation(id: string, text: string, senderName: string, senderRole: string): Promise<void>
  updateConversationStatus(id: string, status: ConversationStatus): Promise<void>
}

function errorText(error: unknown): string {
  const e = error as { code?: unknown; status?: unknown; message?: unknown }
  return `${String(e?.code ?? e?.status ?? '')} ${String(e?.message ?? error)}`.trim()
}

/** Adds a support message to a visitor conversation and marks it unread for the visitor. */
async function writeSupportMessage(id: string, content: string, senderName: string, senderRole: string) {
  await documents.add(messagesOf(guestConversations, id), { content, senderName, senderRole, timestamp: serverTime() })
  await documents.update(`${guestConversations}/${id}`, {
    lastMessage: content,
    lastMessageAt: serverTime(),
    isReadByGuest: false,
    isReadBySupport: true,
  })
}

export function useGuestChatInbox(agentName: string, agentRole: string): GuestChatInbox {
  const firebaseUser = useFirebaseUser()
  const [conversations, setConversations] = useState<GuestConversation[]>([])
  const [selectedId, setSelectedId] = useState<string | null>(null)
  const [messages, setMessages] = useState<ChatMessage[]>([])
  const [loading, setLoading] = useState(true)
  const latest = useRef({ selectedId, agentName, agentRole })
  latest.current = { selectedId, agentName, agentRole }

  useEffect(() => {
    if (!firebaseUser) return
    setLoading(true)
    return documents.onQuery(
      guestConversations,
      { orderBy: { field: 'lastMessageAt', direction: 'desc' } },
      (docs) => {
        setConversations(docs.map(readGuestConversation))
        setLoading(false)
      },
      (error) => {
        console.error('[GuestDashboard] Firestore error:', errorText(error))
        setLoading(false)
      },
    )
  }, [firebaseUser])

  useEffect(() => {
    if (!selectedId) {
      setMessages([])
      return
    }
    return documents.onQuery(
      messagesOf(guestConversations, selectedId),
      { orderBy: { field: 'timestamp', direction: 'asc' } },
      (docs) => setMessages(docs.map(readMessage)),
      () => {},
    )
  }, [selectedId])

  const selectConversation = useCallback((id: string) => {
    setSelectedId(id)
    documents.update(`${guestConversations}/${id}`, { isReadBySupport: true }).catch(() => {})
  }, [])

  const sendMessageToConversation = useCallback(async (id: string, text: string, senderName: string, senderRole: string) => {
    const content = text.trim()
    if (!content) return
    await writeSupportMessage(id, content, senderName, senderRole)
  }, [])

  const sendMessage = useCallback(
    async (text: string, senderName: string, senderRole: string) => {
      const id = latest.current.selectedId
      if (id) await sendMessageToConversation(id, text, senderName, senderRole)
    },
    [sendMessageToConversation],
  )

  const updateConversationStatus = useCallback(async (id: string, status: ConversationStatus) => {
    await documents.update(`${guestConversations}/${id}`, {
      status,
      ...(status === 'completed' ? { completedAt: serverTime() } : {}),
    })
    const notice = statusNotice(status)
    if (notice) await writeSupportMessage(id, notice, latest.current.agentName, latest.current.agentRole)
  }, [])

  return {
    conversations,
    selectedId,
    messages,
    loading,
    unreadCount: inboxUnread(conversations),
    selectConversation,
    sendMessage,
    sendMessageToConversation,
    updateConversationStatus,
  }
}
