// Team chat's documents as the page reads them, and the rules it applies to them.
import { nullableTextField as nullableText, textField as text, timeField as time } from '@core/firebase/fields'
import type { DocumentSnapshot } from '@core/firebase/firebase'

export const conversationsCollection = 'internal_chat_conversations'
export const presenceCollection = 'internal_chat_presence'
export const messagesOf = (conversationId: string) => `${conversationsCollection}/${conversationId}/messages`

export const onlineWindowMs = 60_000
export const heartbeatMs = 25_000
export const onlineTickMs = 15_000
export const maxListenerRetries = 5
export const retryStepMs = 1_000
export const quoteLength = 120
export const notifyPreviewLength = 100

export const chatAvatarColours = [
  'bg-blue-100 text-blue-700',
  'bg-purple-100 text-purple-700',
  'bg-emerald-100 text-emerald-700',
  'bg-amber-100 text-amber-700',
  'bg-pink-100 text-pink-700',
  'bg-cyan-100 text-cyan-700',
] as const

export const reactionEmojis = [
  '👍', '❤️', '😂', '😮', '😢', '🙏',
  '🎉', '🔥', '👏', '😍', '😅', '🤔',
  '💯', '✅', '👀', '🙌', '😢', '🚀',
] as const

export interface Conversation {
  id: string
  type: 'direct' | 'group'
  name: string | null
  participantIds: string[]
  participantNames: Record<string, string>
  participantAvatars: Record<string, string | null>
  createdBy: string
  lastMessage: string
  lastMessageAt: Date | null
  lastSenderId: string | null
  readBy: string[]
}

export interface TeamMessage {
  id: string
  senderId: string
  senderName: string
  text: string
  attachmentUrl: string | null
  attachmentType: 'image' | 'file' | null
  attachmentName: string | null
  replyToId: string | null
  replyToSenderName: string | null
  replyToText: string | null
  createdAt: Date
  reactions: Record<string, string[]>
}

export interface DirectoryEntry {
  id: string
  fullName: string
  email: string
  avatarUrl: string | null
  designation: string | null
  isAdmin: boolean
}

export interface ReplyTarget {
  id: string
  senderName: string
  text: string
}

const idList = (value: unknown) => (Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string') : [])

function record<T>(value: unknown, read: (v: unknown) => T | undefined): Record<string, T> {
  const out: Record<string, T> = {}
  if (!value || typeof value !== 'object' || Array.isArray(value)) return out
  for (const [key, v] of Object.entries(value)) {
    const item = read(v)
    if (item !== undefined) out[key] = item
  }
  return out
}

export function readConversation(doc: DocumentSnapshot): Conversation {
  const d = doc.data
  return {
    id: doc.id,
    type: d.type === 'group' ? 'group' : 'direct',
    name: nullableText(d.name),
    participantIds: idList(d.participantIds),
    participantNames: record(d.participantNames, (v) => (typeof v === 'string' ? v : undefined)),
    participantAvatars: record(d.participantAvatars, (v) => (typeof v === 'string' ? v : v === null ? null : undefined)),
    createdBy: text(d.createdBy),
    lastMessage: text(d.lastMessage),
    lastMessageAt: time(d.lastMessageAt),
    lastSenderId: nullableText(d.lastSenderId),
    readBy: idList(d.readBy),
  }
}

export function readTeamMessage(doc: DocumentSnapshot): TeamMessage {
  const d = doc.data
  const type = d.attachmentType === 'image' || d.attachmentType === 'file' ? d.attachmentType : null
  return {
    id: doc.id,
    senderId: text(d.senderId),
    senderName: text(d.senderName),
    text: text(d.text),
    attachmentUrl: nullableText(d.attachmentUrl),
    attachmentType: type,
    attachmentName: nullableText(d.attachmentName),
    replyToId: nullableText(d.replyToId),
    replyToSenderName: nullableText(d.replyToSenderName),
    replyToText: nullableText(d.replyToText),
    createdAt: time(d.createdAt) ?? new Date(),
    reactions: record(d.reactions, (v) => (Array.isArray(v) ? idList(v) : undefined)),
  }
}

/** Newest last message first; conversations without a time last. */
export function sortConversations(list: Conversation[]): Conversation[] {
  return [...list].sort((a, b) => (b.lastMessageAt?.getTime() ?? -Infinity) - (a.lastMessageAt?.getTime() ?? -Infinity))
}

export function isUnread(conversation: Conversation, userId: string): boolean {
  return !!conversation.lastSenderId && conversation.lastSenderId !== userId && !conversation.readBy.includes(userId)
}

/** The direct conversation between the two, if there is one. */
export function findDirect(list: Conversation[], userId: string, otherId: string): Conversation | undefined {
  return list.find((c) => c.type === 'direct' && c.participantIds.includes(userId) && c.participantIds.includes(otherId))
}

export function otherParticipant(conversation: Conversation, userId: string): string | undefined {
  return conversation.participantIds.find((id) => id !== userId)
}

export function conversationTitle(conversation: Conversation, userId: string): string {
  if (conversation.type === 'group') return conversation.name || 'Group'
  const other = otherParticipant(conversation, userId)
  return (other && conversation.participantNames[other]) || 'Unknown'
}

/** The conversation's preview of a sent message: its text, else what its attachment is. */
export function messagePreview(textSent: string, file: { name: string; type: string } | null): string {
  if (textSent) return textSent
  if (!file) return ''
  return file.type.startsWith('image/') ? '📷 Photo' : `📎 ${file.name}`
}

/** What a reply quotes of a message: its text, else "Photo" or "Attachment". */
export function replyTargetOf(message: TeamMessage): ReplyTarget {
  const quoted = message.text || (message.attachmentType === 'image' ? 'Photo' : message.attachmentUrl ? 'Attachment' : '')
  return { id: message.id, senderName: message.senderName, text: quoted }
}

export function isOnlineAt(lastSeenAt: number | undefined, at: number): boolean {
  return lastSeenAt !== undefined && at - lastSeenAt < onlineWindowMs
}

/** The group button is for the owner (no permission codes) and holders of "internal_chat_groups". */
export function mayCreateGroups(permissionCodes: readonly string[] | undefined): boolean {
  return !permissionCodes || permissionCodes.length === 0 || permissionCodes.includes('internal_chat_groups')
}

/** A directory search: name or e-mail, case-insensitive. */
export function matchesPerson(person: DirectoryEntry, search: string): boolean {
  const needle = search.trim().toLowerCase()
  return !needle || person.fullName.toLowerCase().includes(needle) || person.email.toLowerCase().includes(needle)
}

export function readDirectory(data: unknown): DirectoryEntry[] {
  if (!Array.isArray(data)) return []
  return data.flatMap((item) => {
    if (!item || typeof item !== 'object') return []
    const d = item as Record<string, unknown>
    if (d.id === undefined || d.id === null) return []
    return [
      {
        id: String(d.id),
        fullName: text(d.fullName),
        email: text(d.email),
        avatarUrl: nullableText(d.avatarUrl),
        designation: nullableText(d.designation),
        isAdmin: d.isAdmin === true,
      },
    ]
  })
}
