// What both support inboxes do alike: the conversation the agent has open, and a status change.
import { useCallback, useEffect, useState } from 'react'
import { documents, serverTime } from '@core/firebase/firebase'
import type { ConversationStatus } from '@ui/constants'
import { messagesOf, readMessage, statusNotice, type ChatMessage } from './chatModel'

/** The open conversation's id, its messages oldest first (followed live), and choosing one, which marks it read by support. */

export function useSelectedConversation(collection: string) {
  const [selectedId, setSelectedId] = useState<string | null>(null)
  const [messages, setMessages] = useState<ChatMessage[]>([])

  useEffect(() => {
    if (!selectedId) {
      setMessages([])
      return
    }
    return documents.onQuery(
      messagesOf(collection, selectedId),
      { orderBy: { field: 'timestamp', direction: 'asc' } },
      (docs) => setMessages(docs.map(readMessage)),
      () => {},
    )
  }, [collection, selectedId])

  const selectConversation = useCallback(
    (id: string) => {
      setSelectedId(id)
      documents.update(`${collection}/${id}`, { isReadBySupport: true }).catch(() => {})
    },
    [collection],
  )

  return { selectedId, messages, selectConversation }
}

/** Sets a conversation's status (stamping a completion) and then posts the status's notice, if it has one. */
export async function changeConversationStatus(path: string, status: ConversationStatus, post: (notice: string) => Promise<void>) {
  await documents.update(path, {
    status,
    ...(status === 'completed' ? { completedAt: serverTime() } : {}),
  })
  const notice = statusNotice(status)
  if (notice) await post(notice)
}
