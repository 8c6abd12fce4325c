import { describe, expect, it } from 'vitest'
import type { ConversationStatus } from '@ui/constants'
import {
  agentCanClaim,
  agentCanReply,
  agentDot,
  ageText,
  byStatus,
  guestChatRoleLabel,
  operatorDot,
  ownerChatRoleLabel,
  replyRefusal,
  unreadLine,
} from './consoleRules'

describe('console rules', () => {
  it.each([
    [0, 'All caught up'],
    [1, '1 unread conversation'],
    [2, '2 unread conversations'],
  ])('header line for %i unread', (n, line) => expect(unreadLine(n)).toBe(line))

  const now = new Date(2026, 5, 10, 12, 0, 0)
  const before = (ms: number) => new Date(now.getTime() - ms)
  it.each([
    ['30 s', before(30_000), 'just now'],
    ['59 s', before(59_000), 'just now'],
    ['5 min', before(5 * 60_000), '5m ago'],
    ['3 h', before(3 * 3_600_000), '3h ago'],
    ['two days', before(2 * 86_400_000), before(2 * 86_400_000).toLocaleDateString()],
  ])('age text %s ago', (_name, at, text) => expect(ageText(at, now)).toBe(text))

  it('has no age without a message', () => expect(ageText(null, now)).toBe(''))

  it.each<[string, boolean, ConversationStatus, boolean, boolean]>([
    // name, read by support, status, operator dot, agent dot
    ['unread open', false, 'open', true, true],
    ['unread on hold', false, 'onhold', true, true],
    ['unread completed', false, 'completed', false, true],
    ['read open', true, 'open', false, false],
  ])('blue dot of a %s chat', (_name, isReadBySupport, status, operator, agent) => {
    expect(operatorDot({ isReadBySupport, status })).toBe(operator)
    expect(agentDot({ isReadBySupport, status })).toBe(agent)
  })

  it('filters by status without touching the list', () => {
    const list = [
      { id: 'a', status: 'open' as const },
      { id: 'b', status: 'completed' as const },
      { id: 'c', status: 'onhold' as const },
    ]
    expect(byStatus(list, 'completed').map((c) => c.id)).toEqual(['b'])
    expect(byStatus(list, 'all')).toBe(list)
  })

  it.each([
    ['admin', 'Customer', 'Support'],
    ['super-admin', 'Platform Admin', 'Support'],
    ['support-staff', 'Support', 'Support'],
    ['guest', 'Support', 'Guest'],
  ])('role %s is labelled %s in owner chats and %s in visitor chats', (role, owner, guest) => {
    expect(ownerChatRoleLabel(role)).toBe(owner)
    expect(guestChatRoleLabel(role)).toBe(guest)
  })

  const other = 'This conversation is assigned to another agent'
  const noRight = "You don't have permission to reply"
  it.each<[string, string[], string | null, boolean, string | null, boolean]>([
    // codes, assignee, can reply, refusal, may take
    ['chat agent, unassigned', ['chat_support'], null, true, null, true],
    ['chat agent, own', ['chat_support', 'view_customers'], 'me', true, null, false],
    ['chat agent, another', ['chat_support'], 'you', false, other, false],
    ['reader, unassigned', ['view_customers'], null, false, noRight, false],
    ['reader, own', ['view_customers'], 'me', false, noRight, false],
    ['reader, another', ['view_customers'], 'you', false, other, false],
    ['no codes', [], null, false, noRight, false],
  ])('%s', (_name, codes, assignedToId, reply, refusal, claim) => {
    const agent = { id: 'me', codes }
    expect(agentCanReply(agent, { assignedToId })).toBe(reply)
    expect(replyRefusal(agent, { assignedToId })).toBe(refusal)
    expect(agentCanClaim(agent, { assignedToId })).toBe(claim)
  })
})
