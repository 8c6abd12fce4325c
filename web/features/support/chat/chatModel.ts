// The chats' documents as the hooks read them, the fixed notice texts and the rules the hooks apply.
import type { DocumentData, DocumentSnapshot } from '@core/firebase/firebase'
import { firstCharacters, nullableTextField, textField, timeField } from '@core/firebase/fields'
import type { ConversationStatus } from '@ui/constants'

export const guestConversations = 'guest_conversations'
export const supportConversations = 'support_conversations'
export const messagesOf = (collection: string, id: string) => `${collection}/${id}/messages`

export const onHoldNotice = "⏸️ This conversation has been placed on hold. We'll get back to you as soon as possible."
export const completedNotice =
  '✅ This conversation has been marked as completed. Thank you for reaching out! Feel free to send a new message if you need further assistance.'
export const chatEndedText = 'Chat ended by customer'

/** The notice an agent's status change adds, or null ("open" adds none). */
export function statusNotice(status: ConversationStatus): string | null {
  if (status === 'onhold') return onHoldNotice
  if (status === 'completed') return completedNotice
  return null
}

export interface ChatMessage {
  id: string
  content: string
  senderName: string
  senderRole: string
  timestamp: Date
  senderId?: string
}

export interface GuestConversation {
  sessionId: string
  guestName: string
  guestEmail: string
  guestUid?: string
  lastMessage: string
  lastMessageAt: Date | null
  isReadByGuest: boolean
  isReadBySupport: boolean
  status: ConversationStatus
  createdAt: Date
}

export interface SupportConversation {
  id: string
  customerId: string
  customerName: string
  customerEmail: string
  businessName: string
  assignedToId: string | null
  assignedToName: string | null
  lastMessage: string
  lastMessageAt: Date | null
  isReadByCustomer: boolean
  isReadBySupport: boolean
  status: ConversationStatus
  createdAt: Date
  isDeletedByCustomer: boolean
}

const text = textField
const flag = (value: unknown, fallback: boolean) => (typeof value === 'boolean' ? value : fallback)
const nullableText = nullableTextField

/** A stored time; a pending one (null) reads as `pending`. */
const time = (value: unknown, pending: () => Date | null): Date | null => timeField(value) ?? pending()
const now = () => new Date()
const none = () => null

export function readStatus(value: unknown): ConversationStatus {
  return value === 'onhold' || value === 'completed' ? value : 'open'
}

export function readMessage(doc: DocumentSnapshot): ChatMessage {
  const d = doc.data
  const message: ChatMessage = {
    id: doc.id,
    content: text(d.content),
    senderName: text(d.senderName),
    senderRole: text(d.senderRole),
    timestamp: time(d.timestamp, now) as Date,
  }
  if (typeof d.senderId === 'string') message.senderId = d.senderId
  return message
}

export function readGuestConversation(doc: DocumentSnapshot): GuestConversation {
  const d = doc.data
  return {
    sessionId: doc.id,
    guestName: text(d.guestName, 'Guest'),
    guestEmail: text(d.guestEmail),
    guestUid: typeof d.guestUid === 'string' ? d.guestUid : undefined,
    lastMessage: text(d.lastMessage),
    lastMessageAt: time(d.lastMessageAt, none),
    isReadByGuest: flag(d.isReadByGuest, true),
    isReadBySupport: flag(d.isReadBySupport, false),
    status: readStatus(d.status),
    createdAt: time(d.createdAt, now) as Date,
  }
}

export function readSupportConversation(doc: DocumentSnapshot): SupportConversation {
  const d = doc.data
  return {
    id: doc.id,
    customerId: text(d.customerId),
    customerName: text(d.customerName),
    customerEmail: text(d.customerEmail),
    businessName: text(d.businessName),
    assignedToId: nullableText(d.assignedToId),
    assignedToName: nullableText(d.assignedToName),
    lastMessage: text(d.lastMessage),
    lastMessageAt: time(d.lastMessageAt, none),
    isReadByCustomer: flag(d.isReadByCustomer, true),
    isReadBySupport: flag(d.isReadBySupport, false),
    status: readStatus(d.status),
    createdAt: time(d.createdAt, now) as Date,
    isDeletedByCustomer: d.isDeletedByCustomer === true,
  }
}

/** The first 100 characters of a message, as the announcements carry it. */
export function messagePreview(content: string): string {
  return firstCharacters(content, 100)
}

/** Unread conversations of an inbox: not read by support and not completed. */
export function inboxUnread(conversations: Array<{ isReadBySupport: boolean; status: ConversationStatus }>): number {
  return conversations.filter((c) => !c.isReadBySupport && c.status !== 'completed').length
}

/** Messages not written by the visitor: support replies and notices. */
export function supportMessageCount(messages: ChatMessage[]): number {
  return messages.filter((m) => m.senderRole !== 'guest').length
}

/**
 * The visitor's badge: the support messages beyond the `seen` ones (counted when the chat was last
 * open). Without such a count (after a reload) it counts those after the visitor's last message when the
 * conversation is unread by the visitor, else none.
 */
export function guestUnread(messages: ChatMessage[], seen: number | null, isReadByGuest: boolean): number {
  if (seen !== null) return Math.max(0, supportMessageCount(messages) - seen)
  if (isReadByGuest) return 0
  let last = -1
  messages.forEach((m, i) => {
    if (m.senderRole === 'guest') last = i
  })
  return supportMessageCount(messages.slice(last + 1))
}

/** The agent's roles and codes as the support inboxes judge them. */
export interface Agent {
  id: string
  role: string
  codes: string[]
}

export const isSuperAdmin = (agent: Agent) => agent.role === 'super-admin'

/** May the agent see the business owners' chats at all? */
export function seesSupportChats(agent: Agent): boolean {
  return !!agent.id && (isSuperAdmin(agent) || agent.codes.includes('chat_support') || agent.codes.includes('view_customers'))
}

/** Is the conversation shown to the agent: a super-admin sees all, others the unassigned and their own. */
export function visibleToAgent(agent: Agent, conversation: { assignedToId: string | null }): boolean {
  if (isSuperAdmin(agent)) return true
  return conversation.assignedToId === null || conversation.assignedToId === agent.id
}

/** May the agent write to the conversation (messages, status, claim)? */
export function canWriteAsSupport(agent: Agent, conversation: { assignedToId: string | null }): boolean {
  if (isSuperAdmin(agent)) return true
  return agent.codes.includes('chat_support') && visibleToAgent(agent, conversation)
}

/** May the agent write to visitor chats? */
export function canWriteGuestChats(agent: { role: string; codes: string[] }): boolean {
  return agent.role === 'super-admin' || agent.codes.includes('chat_support')
}

/** Does the sidebar counter run for this user? */
export function countsSupportUnread(user: { role?: string; permissionCodes?: string[] } | null | undefined): boolean {
  if (!user) return false
  if (user.role === 'super-admin') return true
  return user.role === 'support-staff' && (user.permissionCodes ?? []).includes('chat_support')
}

const emailPattern = /^[^\s@]+@[^\s@]+\.[^\s@]+$/

/** The start form's check: the text to show, or null when the fields are good. */
export function startFormError(name: string, email: string): string | null {
  if (!name.trim() || !email.trim()) return 'Please fill in both fields.'
  if (!emailPattern.test(email.trim())) return 'Please enter a valid email.'
  return null
}

/** Longest message the server stores. */
export const maxMessageLength = 10000

export type Fields = DocumentData
