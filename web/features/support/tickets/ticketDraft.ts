// The ticket form's draft: filled from a chat or a stored ticket, and what creating and editing send.
import { ticketStatusLabels, type TicketStatus } from '@ui/constants'
import type { GuestConversation, SupportConversation } from '../chat/chatModel'
import type { SupportTicket, SupportTicketChanges } from './supportTicketsSlice'

export interface TicketDraft {
  conversationId: string
  conversationType: 'admin' | 'guest'
  customerId: string
  customerEmail: string
  customerName: string
  title: string
  description: string
  status: string
  priority: string
  imageUrl: string
  assignedToId: string
  assignedToName: string
}

export const emptyTicketDraft: TicketDraft = {
  conversationId: '',
  conversationType: 'admin',
  customerId: '',
  customerEmail: '',
  customerName: '',
  title: '',
  description: '',
  status: 'open',
  priority: 'medium',
  imageUrl: '',
  assignedToId: '',
  assignedToName: '',
}

export function draftFromOwnerChat(c: SupportConversation): TicketDraft {
  return {
    ...emptyTicketDraft,
    conversationId: c.id,
    conversationType: 'admin',
    customerId: c.customerId,
    customerEmail: c.customerEmail,
    customerName: c.customerName,
  }
}

export function draftFromGuestChat(c: GuestConversation): TicketDraft {
  return { ...emptyTicketDraft, conversationId: c.sessionId, conversationType: 'guest', customerEmail: c.guestEmail, customerName: c.guestName }
}

/** An edit's draft: the ticket's texts (missing ones empty), no customer id. */
export function draftFromTicket(t: SupportTicket): TicketDraft {
  return {
    conversationId: t.conversationId ?? '',
    conversationType: t.conversationType === 'guest' ? 'guest' : 'admin',
    customerId: '',
    customerEmail: t.customerEmail ?? '',
    customerName: t.customerName ?? '',
    title: t.title ?? '',
    description: t.description ?? '',
    status: t.status ?? 'open',
    priority: t.priority ?? 'medium',
    imageUrl: t.imageUrl ?? '',
    assignedToId: t.assignedToId ?? '',
    assignedToName: t.assignedToName ?? '',
  }
}

const optionalKeys = [
  'description',
  'imageUrl',
  'conversationId',
  'assignedToId',
  'assignedToName',
  'customerId',
  'customerEmail',
  'customerName',
] as const

/** POST /support/tickets: title, status, priority and type always, the other fields only when not empty. */
export function ticketCreateBody(d: TicketDraft): Record<string, string> {
  const body: Record<string, string> = { title: d.title, status: d.status, priority: d.priority, conversationType: d.conversationType }
  for (const key of optionalKeys) if (d[key]) body[key] = d[key]
  return body
}

/** PATCH /support/tickets/{id}: the editable fields, each empty text as null. */
export function ticketEditChanges(d: TicketDraft): SupportTicketChanges {
  const orNull = (v: string) => (v === '' ? null : v)
  return {
    title: orNull(d.title),
    description: orNull(d.description),
    status: orNull(d.status),
    priority: orNull(d.priority),
    imageUrl: orNull(d.imageUrl),
    assignedToId: orNull(d.assignedToId),
    assignedToName: orNull(d.assignedToName),
  }
}

/** The reference of a create answer: data.ticketRef, else a top-level ticketRef. */
export function ticketRefOf(answer: unknown): string {
  const a = (answer ?? {}) as { data?: { ticketRef?: unknown }; ticketRef?: unknown }
  const ref = a.data?.ticketRef ?? a.ticketRef
  return typeof ref === 'string' ? ref : ''
}

/** The message a new ticket posts into its chat. */
export function ticketChatMessage(ref: string, title: string): string {
  return `🎫 Support ticket created: **${ref}** — ${title}\nOur team will reach out soon. Please keep this reference number for follow-ups.`
}

export const ticketStatusLabel = (status: string) => ticketStatusLabels[status as TicketStatus] ?? status

/** The tickets page's header line. */
export const ticketCountText = (n: number) => `${n} total ticket${n === 1 ? '' : 's'}`

export type TicketStatusFilter = 'all' | TicketStatus
export type TicketPriorityFilter = 'all' | 'low' | 'medium' | 'high'

export function matchesTicketFilters(t: SupportTicket, status: TicketStatusFilter, priority: TicketPriorityFilter): boolean {
  return (status === 'all' || t.status === status) && (priority === 'all' || t.priority === priority)
}
