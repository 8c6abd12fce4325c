// The business owner's side of the support chat: its one open conversation and its messages.
import { useCallback, useEffect, useRef, useState } from 'react'
import { documents, serverTime } from '@core/firebase/firebase'
import {
  chatEndedText,
  maxMessageLength,
  messagePreview,
  messagesOf,
  readMessage,
  readSupportConversation,
  supportConversations,
  type ChatMessage,
  type SupportConversation,
} from './chatModel'
import { announce } from './chatRequests'
import { useFirebaseUser } from '@core/firebase/useFirebaseUser'

export interface SupportChat {
  conversationId: string | null
  messages: ChatMessage[]
  unreadCount: number
  loading: boolean
  sendMessage(text: string): Promise<void>
  markRead(): void
  deleteConversation(): Promise<void>
}

export function useSupportChat(customerId: string, customerName: string, businessName: string): SupportChat {
  const firebaseUser = useFirebaseUser()
  const [conversation, setConversation] = useState<SupportConversation | null>(null)
  const [createdId, setCreatedId] = useState<string | null>(null)
  const [messages, setMessages] = useState<ChatMessage[]>([])
  const [loading, setLoading] = useState(true)
  const conversationId = conversation?.id ?? createdId

  const latest = useRef({ conversation, conversationId, firebaseUser, customerId, customerName, businessName, messages })
  latest.current = { conversation, conversationId, firebaseUser, customerId, customerName, businessName, messages }

  useEffect(() => {
    if (!customerId || !firebaseUser) {
      setConversation(null)
      if (firebaseUser !== undefined) setLoading(false)
      return
    }
    setLoading(true)
    return documents.onQuery(
      supportConversations,
      { where: [{ field: 'customerId', op: '==', value: customerId }] },
      (docs) => {
        const found = docs.map(readSupportConversation).find((c) => !c.isDeletedByCustomer) ?? null
        setConversation(found)
        if (found) setCreatedId(null)
        setLoading(false)
      },
      () => setLoading(false),
    )
  }, [customerId, firebaseUser])

  useEffect(() => {
    if (!conversationId) {
      setMessages([])
      return
    }
    return documents.onQuery(
      messagesOf(supportConversations, conversationId),
      { orderBy: { field: 'timestamp', direction: 'asc' } },
      (docs) => setMessages(docs.map(readMessage)),
      () => {},
    )
  }, [conversationId])

  const sendMessage = useCallback(async (text: string) => {
    const state = latest.current
    const content = text.trim()
    if (!content || !state.firebaseUser) return
    if (Array.from(content).length > maxMessageLength) throw new Error('Message is too long')
    let id = state.conversationId
    if (id) {
      await documents.update(`${supportConversations}/${id}`, {
        lastMessage: content,
        lastMessageAt: serverTime(),
        isReadBySupport: false,
        ...(state.conversation?.status === 'completed' ? { status: 'open' } : {}),
      })
    } else {
      id = await documents.add(supportConversations, {
        customerId: state.customerId,
        customerName: state.customerName,
        businessName: state.businessName,
        assignedToId: null,
        assignedToName: null,
        lastMessage: content,
        lastMessageAt: serverTime(),
        isReadByCustomer: true,
        isReadBySupport: false,
        createdAt: serverTime(),
      })
      setCreatedId(id)
    }
    await documents.add(messagesOf(supportConversations, id), {
      senderId: state.customerId,
      senderName: state.customerName,
      senderRole: 'admin',
      content,
      timestamp: serverTime(),
    })
    let assignedToId: string | null = null
    try {
      const stored = await documents.get(`${supportConversations}/${id}`)
      assignedToId = stored ? readSupportConversation(stored).assignedToId : null
    } catch {
      assignedToId = null
    }
    announce('/support/notify', {
      senderRole: 'admin',
      customerName: state.customerName,
      customerId: state.customerId,
      assignedToId,
      messagePreview: messagePreview(content),
      conversationId: id,
    })
  }, [])

  const markRead = useCallback(() => {
    const { conversationId: id, conversation: current } = latest.current
    if (!id) return
    setConversation((c) => (c ? { ...c, isReadByCustomer: true } : c))
    if (current && current.isReadByCustomer) return
    documents.update(`${supportConversations}/${id}`, { isReadByCustomer: true }).catch(() => {})
  }, [])

  const deleteConversation = useCallback(async () => {
    const { conversationId: id, messages: current } = latest.current
    if (!id) {
      setMessages([])
      return
    }
    await Promise.all(current.map((m) => documents.delete(`${messagesOf(supportConversations, id)}/${m.id}`)))
    await documents.update(`${supportConversations}/${id}`, {
      isDeletedByCustomer: true,
      status: 'completed',
      lastMessage: chatEndedText,
      lastMessageAt: serverTime(),
      isReadByCustomer: true,
      isReadBySupport: true,
    })
    setConversation(null)
    setCreatedId(null)
    setMessages([])
  }, [])

  return {
    conversationId,
    messages,
    unreadCount: conversation && !conversation.isReadByCustomer ? 1 : 0,
    loading,
    sendMessage,
    markRead,
    deleteConversation,
  }
}
