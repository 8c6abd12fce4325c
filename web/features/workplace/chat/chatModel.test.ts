import { describe, expect, it } from 'vitest'
import {
  conversationTitle,
  findDirect,
  isOnlineAt,
  isUnread,
  mayCreateGroups,
  messagePreview,
  readConversation,
  readTeamMessage,
  replyTargetOf,
  type Conversation,
} from './chatModel'

const conversation = (fields: Record<string, unknown>, id = 'c1'): Conversation =>
  readConversation({ id, path: `internal_chat_conversations/${id}`, data: fields })

describe('team chat rules', () => {
  it.each([
    ['no message yet', { lastSenderId: null, readBy: [] }, false],
    ['own last message', { lastSenderId: 'me', readBy: [] }, false],
    ['another sent it, not yet read', { lastSenderId: 'bea', readBy: ['bea'] }, true],
    ['another sent it, read', { lastSenderId: 'bea', readBy: ['bea', 'me'] }, false],
  ])('unread: %s', (_what, fields, expected) => {
    expect(isUnread(conversation(fields), 'me')).toBe(expected)
  })

  it('finds only a direct conversation holding both people', () => {
    const list = [
      conversation({ type: 'group', participantIds: ['me', 'bea'] }, 'g'),
      conversation({ type: 'direct', participantIds: ['me', 'cal'] }, 'd1'),
      conversation({ type: 'direct', participantIds: ['bea', 'me'] }, 'd2'),
    ]
    expect(findDirect(list, 'me', 'bea')?.id).toBe('d2')
    expect(findDirect(list, 'me', 'dan')).toBeUndefined()
  })

  it.each([
    ['a group by its name', { type: 'group', name: 'Floor' }, 'Floor'],
    ['a group without one', { type: 'group' }, 'Group'],
    ['a direct chat by the other person', { type: 'direct', participantIds: ['me', 'bea'], participantNames: { me: 'Me', bea: 'Bea' } }, 'Bea'],
    ['a direct chat without the name', { type: 'direct', participantIds: ['me', 'bea'] }, 'Unknown'],
  ])('title: %s', (_what, fields, expected) => {
    expect(conversationTitle(conversation(fields), 'me')).toBe(expected)
  })

  it.each([
    ['text wins', 'Hi', { name: 'a.png', type: 'image/png' }, 'Hi'],
    ['an image alone', '', { name: 'a.png', type: 'image/png' }, '📷 Photo'],
    ['another file alone', '', { name: 'rota.pdf', type: 'application/pdf' }, '📎 rota.pdf'],
  ])('preview: %s', (_what, text, file, expected) => {
    expect(messagePreview(text, file)).toBe(expected)
  })

  it.each([
    ['the owner (no codes)', [], true],
    ['codes missing', undefined, true],
    ['a holder of the group code', ['internal_chat', 'internal_chat_groups'], true],
    ['chat only', ['internal_chat'], false],
  ])('group button: %s', (_what, codes, expected) => {
    expect(mayCreateGroups(codes)).toBe(expected)
  })

  it('is online under a minute after the last presence', () => {
    expect(isOnlineAt(undefined, 1000)).toBe(false)
    expect(isOnlineAt(1000, 60_999)).toBe(true)
    expect(isOnlineAt(1000, 61_000)).toBe(false)
  })

  it('reads missing fields as defaults and quotes a photo as "Photo"', () => {
    const c = conversation({})
    expect(c).toMatchObject({ type: 'direct', name: null, participantIds: [], lastMessage: '', lastMessageAt: null, lastSenderId: null, readBy: [] })
    const before = Date.now()
    const m = readTeamMessage({ id: 'm1', path: 'x/m1', data: { attachmentUrl: '/u/k.png', attachmentType: 'image', createdAt: null } })
    expect(m.text).toBe('')
    expect(m.createdAt.getTime()).toBeGreaterThanOrEqual(before)
    expect(replyTargetOf(m)).toEqual({ id: 'm1', senderName: '', text: 'Photo' })
    expect(replyTargetOf({ ...m, attachmentType: 'file' }).text).toBe('Attachment')
  })
})
