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
  type ChatMessage,
  type GuestConversation,
} from './chatModel'
import { useFirebaseUser } from '@core/firebase/useFirebaseUser'
import { changeConversationStatus, useSelectedConversation } from './inbox'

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
  const { selectedId, messages, selectConversation } = useSelectedConversation(guestConversations)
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
    await changeConversationStatus(`${guestConversations}/${id}`, status, (notice) =>
      writeSupportMessage(id, notice, latest.current.agentName, latest.current.agentRole),
    )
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
