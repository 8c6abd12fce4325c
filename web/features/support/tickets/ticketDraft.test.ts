import { describe, expect, it } from 'vitest'
import type { GuestConversation, SupportConversation } from '../chat/chatModel'
import {
  draftFromGuestChat,
  draftFromOwnerChat,
  draftFromTicket,
  emptyTicketDraft,
  matchesTicketFilters,
  ticketChatMessage,
  ticketCountText,
  ticketCreateBody,
  ticketEditChanges,
  ticketRefOf,
} from './ticketDraft'
import type { SupportTicket } from './supportTicketsSlice'

const ownerChat: SupportConversation = {
  id: 'c1',
  customerId: 'o1',
  customerName: 'Olive Owner',
  customerEmail: 'olive@shop.test',
  businessName: 'Olive Shop',
  assignedToId: 'a1',
  assignedToName: 'Ann',
  lastMessage: 'hi',
  lastMessageAt: null,
  isReadByCustomer: true,
  isReadBySupport: false,
  status: 'completed',
  createdAt: new Date(0),
  isDeletedByCustomer: false,
}
const guestChat: GuestConversation = {
  sessionId: 's1',
  guestName: 'Vera',
  guestEmail: 'vera@visitor.test',
  lastMessage: '',
  lastMessageAt: null,
  isReadByGuest: true,
  isReadBySupport: true,
  status: 'open',
  createdAt: new Date(0),
}

describe('ticket draft', () => {
  it('fills from an owner chat and from a visitor chat', () => {
    expect(draftFromOwnerChat(ownerChat)).toEqual({
      ...emptyTicketDraft,
      conversationId: 'c1',
      conversationType: 'admin',
      customerId: 'o1',
      customerEmail: 'olive@shop.test',
      customerName: 'Olive Owner',
    })
    expect(draftFromGuestChat(guestChat)).toEqual({
      ...emptyTicketDraft,
      conversationId: 's1',
      conversationType: 'guest',
      customerEmail: 'vera@visitor.test',
      customerName: 'Vera',
    })
    expect(emptyTicketDraft).toMatchObject({ title: '', conversationType: 'admin', status: 'open', priority: 'medium' })
  })

  it('creates with the four fields always and the others only when set', () => {
    expect(ticketCreateBody({ ...emptyTicketDraft, title: 'Printer' })).toEqual({
      title: 'Printer',
      status: 'open',
      priority: 'medium',
      conversationType: 'admin',
    })
    expect(ticketCreateBody({ ...draftFromGuestChat(guestChat), title: 'T', imageUrl: 'http://x/u.png', assignedToId: 'a1', assignedToName: 'Ann' })).toEqual({
      title: 'T',
      status: 'open',
      priority: 'medium',
      conversationType: 'guest',
      conversationId: 's1',
      customerEmail: 'vera@visitor.test',
      customerName: 'Vera',
      imageUrl: 'http://x/u.png',
      assignedToId: 'a1',
      assignedToName: 'Ann',
    })
  })

  it('edits send every field with empty texts as null', () => {
    const ticket: SupportTicket = { id: 't1', ticketRef: 'SUP-00001', title: 'Old', status: 'open', priority: 'high', description: null, customerId: 'o1' }
    const draft = draftFromTicket(ticket)
    expect(draft.customerId).toBe('')
    expect(draft.description).toBe('')
    expect(ticketEditChanges({ ...draft, title: 'New' })).toEqual({
      title: 'New',
      description: null,
      status: 'open',
      priority: 'high',
      imageUrl: null,
      assignedToId: null,
      assignedToName: null,
    })
  })

  it.each([
    [{ data: { ticketRef: 'SUP-00007' } }, 'SUP-00007'],
    [{ ticketRef: 'SUP-00008' }, 'SUP-00008'],
    [{ data: {} }, ''],
    [null, ''],
  ])('reads the reference of %j', (answer, ref) => expect(ticketRefOf(answer)).toBe(ref))

  it('writes the chat message with the reference in bold', () => {
    expect(ticketChatMessage('SUP-00004', 'Printer jams')).toBe(
      '🎫 Support ticket created: **SUP-00004** — Printer jams\nOur team will reach out soon. Please keep this reference number for follow-ups.',
    )
  })

  it.each([
    [0, '0 total tickets'],
    [1, '1 total ticket'],
    [2, '2 total tickets'],
  ])('counts %i', (n, text) => expect(ticketCountText(n)).toBe(text))

  const statuses = ['open', 'in_progress', 'resolved', 'closed'] as const
  const priorities = ['low', 'medium', 'high'] as const
  it('lists a ticket when it matches both the status and the priority chip', () => {
    for (const status of statuses)
      for (const priority of priorities) {
        const t: SupportTicket = { id: 'x', ticketRef: 'SUP-1', title: 'x', status, priority }
        expect(matchesTicketFilters(t, 'all', 'all')).toBe(true)
        for (const s of statuses)
          for (const p of priorities) {
            expect(matchesTicketFilters(t, s, p)).toBe(s === status && p === priority)
            expect(matchesTicketFilters(t, s, 'all')).toBe(s === status)
            expect(matchesTicketFilters(t, 'all', p)).toBe(p === priority)
          }
      }
  })
})
