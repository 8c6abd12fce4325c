// The support side of the business owners' chats: the conversations the agent may see, the selected
// one's messages, and the writes the agent's role, codes and the assignment allow.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react'
import { documents, serverTime } from '@core/firebase/firebase'
import type { ConversationStatus } from '@ui/constants'
import {
  canWriteAsSupport,
  inboxUnread,
  messagePreview,
  messagesOf,
  readSupportConversation,
  seesSupportChats,
  supportConversations,
  visibleToAgent,
  type Agent,
  type ChatMessage,
  type SupportConversation,
} from './chatModel'
import { announce } from './chatRequests'
import { useFirebaseUser } from '@core/firebase/useFirebaseUser'
import { changeConversationStatus, useSelectedConversation } from './inbox'

export interface SupportChatInbox {
  conversations: SupportConversation[]
  selectedId: string | null
  messages: ChatMessage[]
  loading: boolean
  unreadCount: number
  selectConversation(id: string): void
  sendMessage(text: string): Promise<void>
  sendMessageToConversation(id: string, text: string): Promise<void>
  claimConversation(id: string): Promise<void>
  reassignConversation(id: string, agentId: string | null, agentName: string | null): Promise<void>
  updateConversationStatus(id: string, status: ConversationStatus): Promise<void>
}

export function useSupportChatInbox(agentId: string, agentName: string, agentRole: string, agentCodes: string[]): SupportChatInbox {
  const firebaseUser = useFirebaseUser()
  const codesKey = agentCodes.join(',')
  const agent: Agent = useMemo(() => ({ id: agentId, role: agentRole, codes: codesKey ? codesKey.split(',') : [] }), [agentId, agentRole, codesKey])
  const [all, setAll] = useState<SupportConversation[]>([])
  const { selectedId, messages, selectConversation } = useSelectedConversation(supportConversations)
  const [loading, setLoading] = useState(true)
  const conversations = useMemo(() => all.filter((c) => visibleToAgent(agent, c)), [all, agent])

  const latest = useRef({ agent, agentName, conversations, selectedId })
  latest.current = { agent, agentName, conversations, selectedId }

  const listens = !!firebaseUser && seesSupportChats(agent)
  useEffect(() => {
    if (!listens) {
      setAll([])
      if (firebaseUser !== undefined) setLoading(false)
      return
    }
    setLoading(true)
    return documents.onQuery(
      supportConversations,
      { orderBy: { field: 'lastMessageAt', direction: 'desc' } },
      (docs) => {
        setAll(docs.map(readSupportConversation))
        setLoading(false)
      },
      () => setLoading(false),
    )
  }, [listens, firebaseUser])

  /** The visible conversation the agent may write to, or null. */
  const writable = (id: string): SupportConversation | null => {
    const { agent: current, conversations: visible } = latest.current
    const conversation = visible.find((c) => c.id === id)
    return conversation && canWriteAsSupport(current, conversation) ? conversation : null
  }

  const writeMessage = async (conversation: SupportConversation, content: string) => {
    const { agent: current, agentName: name } = latest.current
    await documents.add(messagesOf(supportConversations, conversation.id), {
      senderId: current.id,
      senderName: name,
      senderRole: current.role,
      content,
      timestamp: serverTime(),
    })
    await documents.update(`${supportConversations}/${conversation.id}`, {
      lastMessage: content,
      lastMessageAt: serverTime(),
      isReadByCustomer: false,
      isReadBySupport: true,
    })
  }

  const sendMessageToConversation = useCallback(async (id: string, text: string) => {
    const content = text.trim()
    const conversation = writable(id)
    if (!content || !conversation) return
    await writeMessage(conversation, content)
  }, [])

  const sendMessage = useCallback(async (text: string) => {
    const id = latest.current.selectedId
    const content = text.trim()
    const conversation = id ? writable(id) : null
    if (!content || !conversation) return
    await writeMessage(conversation, content)
    announce('/support/notify', {
      senderRole: latest.current.agent.role,
      customerName: conversation.customerName,
      customerId: conversation.customerId,
      assignedToId: conversation.assignedToId,
      messagePreview: messagePreview(content),
      conversationId: conversation.id,
    })
  }, [])

  const claimConversation = useCallback(async (id: string) => {
    const conversation = writable(id)
    const me = latest.current.agent.id
    if (!conversation || (conversation.assignedToId !== null && conversation.assignedToId !== me)) return
    await documents.update(`${supportConversations}/${id}`, {
      assignedToId: me,
      assignedToName: latest.current.agentName,
    })
  }, [])

  const reassignConversation = useCallback(async (id: string, toId: string | null, toName: string | null) => {
    if (!writable(id)) return
    await documents.update(`${supportConversations}/${id}`, { assignedToId: toId, assignedToName: toName })
  }, [])

  const updateConversationStatus = useCallback(async (id: string, status: ConversationStatus) => {
    const conversation = writable(id)
    if (!conversation) return
    await changeConversationStatus(`${supportConversations}/${id}`, status, (notice) => writeMessage(conversation, notice))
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
    claimConversation,
    reassignConversation,
    updateConversationStatus,
  }
}
