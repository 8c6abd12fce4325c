import { describe, expect, it } from 'vitest'
import {
  canWriteAsSupport,
  countsSupportUnread,
  guestUnread,
  inboxUnread,
  messagePreview,
  readGuestConversation,
  readMessage,
  readSupportConversation,
  seesSupportChats,
  startFormError,
  statusNotice,
  visibleToAgent,
  type ChatMessage,
} from './chatModel'

const doc = (data: Record<string, unknown>, id = 'c1') => ({ id, path: `x/${id}`, data })

describe('reading the chat documents', () => {
  it('gives the defaults for absent fields', () => {
    const guest = readGuestConversation(doc({}))
    expect(guest).toMatchObject({
      sessionId: 'c1',
      guestName: 'Guest',
      guestEmail: '',
      lastMessage: '',
      lastMessageAt: null,
      isReadBySupport: false,
      status: 'open',
    })
    expect(guest.createdAt).toBeInstanceOf(Date)
    const support = readSupportConversation(doc({}))
    expect(support).toMatchObject({
      customerEmail: '',
      lastMessage: '',
      isReadBySupport: false,
      isReadByCustomer: true,
      status: 'open',
      assignedToId: null,
      assignedToName: null,
      lastMessageAt: null,
      isDeletedByCustomer: false,
    })
  })

  it('reads stored times as dates and a pending message time as now', () => {
    const at = Date.UTC(2026, 2, 3, 10, 30)
    expect(readSupportConversation(doc({ lastMessageAt: at, status: 'onhold' }))).toMatchObject({
      lastMessageAt: new Date(at),
      status: 'onhold',
    })
    const before = Date.now()
    const pending = readMessage(doc({ content: 'hi', timestamp: null, senderRole: 'guest' }))
    expect(pending.timestamp.getTime()).toBeGreaterThanOrEqual(before)
    expect(readMessage(doc({ content: 'x', timestamp: at, senderId: 'u1' }))).toMatchObject({ timestamp: new Date(at), senderId: 'u1' })
    expect(readGuestConversation(doc({ status: 'bogus' })).status).toBe('open')
  })
})

const message = (senderRole: string, id: string): ChatMessage => ({ id, content: id, senderName: '', senderRole, timestamp: new Date(0) })

describe('unread rules', () => {
  const thread = [message('guest', 'a'), message('support-staff', 'b'), message('guest', 'c'), message('super-admin', 'd'), message('support-staff', 'e')]
  it.each([
    ['seen none of the replies', 0, true, 3],
    ['seen two replies', 2, true, 1],
    ['seen all', 3, false, 0],
    ['after a reload, unread: replies after the last own message', null, false, 2],
    ['after a reload, read', null, true, 0],
  ])('visitor badge: %s', (_name, seen, isReadByGuest, expected) => {
    expect(guestUnread(thread, seen, isReadByGuest)).toBe(expected)
  })

  it('inboxes count unread conversations that are not completed', () => {
    expect(
      inboxUnread([
        { isReadBySupport: false, status: 'open' },
        { isReadBySupport: false, status: 'onhold' },
        { isReadBySupport: false, status: 'completed' },
        { isReadBySupport: true, status: 'open' },
      ]),
    ).toBe(2)
  })
})

describe('agent rights', () => {
  const unassigned = { assignedToId: null }
  const mine = { assignedToId: 'a1' }
  const other = { assignedToId: 'a2' }
  it.each([
    // role, codes, conversation, sees, writes
    ['super-admin', [], other, true, true],
    ['support-staff', ['chat_support'], unassigned, true, true],
    ['support-staff', ['chat_support'], mine, true, true],
    ['support-staff', ['chat_support'], other, false, false],
    ['support-staff', ['view_customers'], unassigned, true, false],
    ['support-staff', ['view_customers'], mine, true, false],
  ] as const)('%s %j on %j: visible %s, writable %s', (role, codes, conversation, sees, writes) => {
    const agent = { id: 'a1', role, codes: [...codes] }
    expect(visibleToAgent(agent, conversation)).toBe(sees)
    expect(canWriteAsSupport(agent, conversation)).toBe(writes)
  })

  it.each([
    ['super-admin', [], 'a1', true],
    ['support-staff', ['chat_support'], 'a1', true],
    ['support-staff', ['view_customers'], 'a1', true],
    ['support-staff', ['sa_dashboard'], 'a1', false],
    ['super-admin', [], '', false],
  ])('%s %j (id %j) listens to owner chats: %s', (role, codes, id, expected) => {
    expect(seesSupportChats({ id, role, codes })).toBe(expected)
  })

  it.each([
    [{ role: 'super-admin' }, true],
    [{ role: 'support-staff', permissionCodes: ['chat_support'] }, true],
    [{ role: 'support-staff', permissionCodes: ['view_customers'] }, false],
    [{ role: 'admin', permissionCodes: ['chat_support'] }, false],
    [null, false],
  ])('sidebar counter for %j: %s', (user, expected) => {
    expect(countsSupportUnread(user)).toBe(expected)
  })
})

describe('texts', () => {
  it('adds a notice for on hold and completed only', () => {
    expect(statusNotice('onhold')).toMatch(/^⏸️ This conversation has been placed on hold/)
    expect(statusNotice('completed')).toMatch(/^✅ This conversation has been marked as completed/)
    expect(statusNotice('open')).toBeNull()
  })

  it.each([
    ['', 'a@b.co', 'Please fill in both fields.'],
    ['Ann', '   ', 'Please fill in both fields.'],
    ['Ann', 'ann@example', 'Please enter a valid email.'],
    ['Ann', 'ann@@example.com', 'Please enter a valid email.'],
    ['Ann', 'an n@example.com', 'Please enter a valid email.'],
    ['Ann', ' ann@example.com ', null],
  ])('start form %j %j → %j', (name, email, expected) => {
    expect(startFormError(name, email)).toBe(expected)
  })

  it('previews the first 100 characters', () => {
    expect(messagePreview('é'.repeat(150))).toBe('é'.repeat(100))
    expect(messagePreview('short')).toBe('short')
  })
})
