// Team chat: the user's conversations, the open one's messages and everyone's presence, live from the
// document store, and every operation the page offers on them.
import { useCallback, useEffect, useRef, useState } from 'react'
import { apiFetch, errorMessage, uploadFile } from '@core/api'
import {
  arrayRemove,
  arrayUnion,
  documents,
  serverTime,
  type DocumentData,
  type DocumentQuery,
  type DocumentSnapshot,
  type Unsubscribe,
} from '@core/firebase/firebase'
import { firstCharacters } from '@core/firebase/fields'
import { useFirebaseUser } from '@core/firebase/useFirebaseUser'
import {
  conversationsCollection,
  findDirect,
  heartbeatMs,
  isOnlineAt,
  isUnread,
  maxListenerRetries,
  messagePreview,
  messagesOf,
  notifyPreviewLength,
  onlineTickMs,
  presenceCollection,
  quoteLength,
  readConversation,
  readTeamMessage,
  retryStepMs,
  sortConversations,
  type Conversation,
  type DirectoryEntry,
  type ReplyTarget,
  type TeamMessage,
} from './chatModel'

export interface InternalChat {
  conversations: Conversation[]
  selectedId: string | null
  messages: TeamMessage[]
  loading: boolean
  messagesLoading: boolean
  sending: boolean
  ready: boolean
  isOnline(userId: string): boolean
  selectConversation(id: string): void
  sendMessage(text: string, file: File | null, replyTo: ReplyTarget | null): Promise<void>
  createDirectConversation(person: DirectoryEntry): Promise<void>
  createGroupConversation(name: string, members: DirectoryEntry[]): Promise<void>
  deleteConversation(id: string): Promise<void>
  deleteMessage(id: string): Promise<void>
  toggleReaction(messageId: string, emoji: string): Promise<void>
}

/**
 * Follows a query; after an error waits 1 s × the attempt and listens again, at most five times, then
 * calls `onGiveUp`. An answer resets the count.
 */
function followQuery(
  collection: string,
  query: DocumentQuery,
  onDocs: (docs: DocumentSnapshot[]) => void,
  onError: (attempt: number) => void,
): Unsubscribe {
  let attempt = 0
  let stop: Unsubscribe | null = null
  let timer: ReturnType<typeof setTimeout> | undefined
  let active = true
  const start = () => {
    stop = documents.onQuery(
      collection,
      query,
      (docs) => {
        attempt = 0
        onDocs(docs)
      },
      () => {
        stop?.()
        stop = null
        if (!active) return
        attempt += 1
        onError(attempt)
        if (attempt <= maxListenerRetries) timer = setTimeout(() => active && start(), retryStepMs * attempt)
      },
    )
  }
  start()
  return () => {
    active = false
    clearTimeout(timer)
    stop?.()
  }
}

const conversationPath = (id: string) => `${conversationsCollection}/${id}`

export function useInternalChat(userId: string, userName: string): InternalChat {
  const firebaseUser = useFirebaseUser()
  const ready = !!userId && !!firebaseUser && firebaseUser.uid === userId
  const [conversations, setConversations] = useState<Conversation[]>([])
  const [loading, setLoading] = useState(true)
  const [selectedId, setSelectedId] = useState<string | null>(null)
  const [messages, setMessages] = useState<TeamMessage[]>([])
  const [messagesLoading, setMessagesLoading] = useState(false)
  const [sending, setSending] = useState(false)
  const [presence, setPresence] = useState<Record<string, number>>({})
  const [tick, setTick] = useState(() => Date.now())

  const latest = useRef({ conversations, messages, selectedId, userId, userName })
  latest.current = { conversations, messages, selectedId, userId, userName }

  useEffect(() => {
    if (!ready) {
      setConversations([])
      setLoading(true)
      return
    }
    setLoading(true)
    return followQuery(
      conversationsCollection,
      { where: [{ field: 'participantIds', op: 'array-contains', value: userId }] },
      (docs) => {
        setConversations(sortConversations(docs.map(readConversation)))
        setLoading(false)
      },
      (attempt) => attempt > maxListenerRetries && setLoading(false),
    )
  }, [ready, userId])

  useEffect(() => {
    if (!ready || !selectedId) {
      setMessages([])
      setMessagesLoading(false)
      return
    }
    setMessages([])
    setMessagesLoading(true)
    return followQuery(
      messagesOf(selectedId),
      { orderBy: { field: 'createdAt', direction: 'asc' } },
      (docs) => {
        setMessages(docs.map(readTeamMessage))
        setMessagesLoading(false)
      },
      (attempt) => {
        setMessages([])
        if (attempt > maxListenerRetries) setMessagesLoading(false)
      },
    )
  }, [ready, selectedId])

  useEffect(() => {
    if (!ready) return
    const beat = () => {
      documents.set(`${presenceCollection}/${userId}`, { lastSeenAt: serverTime() }, { merge: true }).catch(() => {})
    }
    beat()
    const heartbeat = setInterval(beat, heartbeatMs)
    const clock = setInterval(() => setTick(Date.now()), onlineTickMs)
    const stop = followQuery(
      presenceCollection,
      {},
      (docs) => {
        const seen: Record<string, number> = {}
        for (const doc of docs) {
          const at = doc.data.lastSeenAt
          if (typeof at === 'number' && Number.isFinite(at)) seen[doc.id] = at
        }
        setPresence(seen)
      },
      () => {},
    )
    return () => {
      clearInterval(heartbeat)
      clearInterval(clock)
      stop()
    }
  }, [ready, userId])

  // The open conversation is marked read: on selection, and when a message arrives while it is open.
  const selected = conversations.find((c) => c.id === selectedId)
  const selectedUnread = !!selected && isUnread(selected, userId)
  useEffect(() => {
    if (!ready || !selectedId || !selectedUnread) return
    documents.update(conversationPath(selectedId), { readBy: arrayUnion(userId) }).catch(() => {})
  }, [ready, selectedId, selectedUnread, userId])

  const selectConversation = useCallback((id: string) => setSelectedId(id), [])

  const sendMessage = useCallback(
    async (typed: string, file: File | null, replyTo: ReplyTarget | null) => {
      const { selectedId: id, userId: me, userName: myName, conversations: list } = latest.current
      const body = typed.trim()
      if (!ready || !id || (!body && !file)) return
      setSending(true)
      try {
        const message: DocumentData = { senderId: me, senderName: myName, text: body, createdAt: serverTime() }
        if (file) {
          const response = await uploadFile('/upload', file)
          const answer = await response.json().catch(() => null)
          const url = answer?.data?.url
          if (!response.ok || typeof url !== 'string' || !url) throw new Error(errorMessage(answer, 'File upload failed'))
          message.attachmentUrl = url
          message.attachmentType = file.type.startsWith('image/') ? 'image' : 'file'
          message.attachmentName = file.name
        }
        if (replyTo) {
          message.replyToId = replyTo.id
          message.replyToSenderName = replyTo.senderName
          message.replyToText = firstCharacters(replyTo.text, quoteLength)
        }
        await documents.add(messagesOf(id), message)
        const preview = messagePreview(body, file)
        await documents.update(conversationPath(id), {
          lastMessage: preview,
          lastMessageAt: serverTime(),
          lastSenderId: me,
          readBy: [me],
        })
        const conversation = list.find((c) => c.id === id)
        const recipientIds = (conversation?.participantIds ?? []).filter((p) => p !== me)
        if (conversation && recipientIds.length > 0) {
          apiFetch('/admin/internal-chat/notify', {
            method: 'POST',
            body: JSON.stringify({
              recipientIds,
              senderName: myName,
              messagePreview: firstCharacters(preview, notifyPreviewLength),
              conversationId: id,
              ...(conversation.type === 'group' ? { conversationName: conversation.name } : {}),
            }),
          }).catch(() => {})
        }
      } finally {
        setSending(false)
      }
    },
    [ready],
  )

  const createDirectConversation = useCallback(
    async (person: DirectoryEntry) => {
      const { conversations: list, userId: me, userName: myName } = latest.current
      if (!ready) return
      const existing = findDirect(list, me, person.id)
      if (existing) {
        setSelectedId(existing.id)
        return
      }
      const id = await documents.add(conversationsCollection, {
        type: 'direct',
        name: null,
        participantIds: [me, person.id],
        participantNames: { [me]: myName, [person.id]: person.fullName },
        participantAvatars: { [person.id]: person.avatarUrl ?? null },
        createdBy: me,
        lastMessage: '',
        lastMessageAt: serverTime(),
        lastSenderId: null,
        readBy: [me],
        createdAt: serverTime(),
      })
      setSelectedId(id)
    },
    [ready],
  )

  const createGroupConversation = useCallback(
    async (name: string, members: DirectoryEntry[]) => {
      const { userId: me, userName: myName } = latest.current
      if (!ready) return
      const id = await documents.add(conversationsCollection, {
        type: 'group',
        name: name.trim(),
        participantIds: [me, ...members.map((m) => m.id)],
        participantNames: Object.fromEntries([[me, myName], ...members.map((m) => [m.id, m.fullName])]),
        participantAvatars: Object.fromEntries(members.map((m) => [m.id, m.avatarUrl ?? null])),
        createdBy: me,
        lastMessage: 'Group created',
        lastMessageAt: serverTime(),
        lastSenderId: null,
        readBy: [me],
        createdAt: serverTime(),
      })
      setSelectedId(id)
    },
    [ready],
  )

  const deleteConversation = useCallback(async (id: string) => {
    // The messages go with the conversation in one write.
    await documents.delete(conversationPath(id), { subcollections: ['messages'] })
    setSelectedId((current) => (current === id ? null : current))
  }, [])

  const deleteMessage = useCallback(async (messageId: string) => {
    const id = latest.current.selectedId
    if (!id) return
    await documents.delete(`${messagesOf(id)}/${messageId}`)
  }, [])

  const toggleReaction = useCallback(async (messageId: string, emoji: string) => {
    const { selectedId: id, messages: list, userId: me } = latest.current
    if (!id) return
    const reacted = list.find((m) => m.id === messageId)?.reactions[emoji]?.includes(me) ?? false
    await documents.update(`${messagesOf(id)}/${messageId}`, {
      [`reactions.${emoji}`]: reacted ? arrayRemove(me) : arrayUnion(me),
    })
  }, [])

  const isOnline = useCallback((person: string) => isOnlineAt(presence[person], tick), [presence, tick])

  return {
    conversations,
    selectedId,
    messages,
    loading: !ready || loading,
    messagesLoading,
    sending,
    ready,
    isOnline,
    selectConversation,
    sendMessage,
    createDirectConversation,
    createGroupConversation,
    deleteConversation,
    deleteMessage,
    toggleReaction,
  }
}
