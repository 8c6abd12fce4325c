import { act, renderHook, waitFor } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { completedNotice, onHoldNotice } from './chatModel'
import { changeUser, channel, mockRest, resetChannel } from '@core/firebase/testChannel'
import { useGuestChat } from './useGuestChat'
import { useGuestChatInbox } from './useGuestChatInbox'
import { useSupportChat } from './useSupportChat'
import { useSupportChatInbox } from './useSupportChatInbox'
import { useSupportUnreadCount } from './useSupportUnreadCount'

vi.mock('@core/firebase/firebase', async (importOriginal) => {
  const actual = await importOriginal<typeof import('@core/firebase/firebase')>()
  const fake = await import('@core/firebase/testChannel')
  return {
    ...actual,
    documents: fake.documentsProxy,
    onFirebaseUserChange: fake.onUserChange,
    firebaseIdToken: async () => 'visitor-token',
    anonymousUserId: fake.anonymousSignIn({ uid: 'anon-late', isAnonymous: true }),
  }
})

const visitor = { uid: 'anon-1', isAnonymous: true }
const agentUser = { uid: 'agent-1', isAnonymous: false }

afterEach(() => vi.restoreAllMocks())

describe('useGuestChat', () => {
  beforeEach(() => resetChannel(visitor))

  it('resumes the session the server returns for the identity', async () => {
    const store = channel.store
    await store.set('guest_conversations/s1', { guestUid: 'anon-1', guestName: 'Ann', isReadByGuest: false })
    store.setTime(1000)
    await store.add('guest_conversations/s1/messages', { content: 'hi', senderRole: 'guest', senderName: 'Ann', timestamp: { __op: 'serverTime' } })
    store.setTime(2000)
    await store.add('guest_conversations/s1/messages', { content: 'hello', senderRole: 'support-staff', senderName: 'Sky', timestamp: { __op: 'serverTime' } })
    const calls = mockRest({ 'GET /support/guest-session/by-uid/anon-1': [200, { data: { sessionId: 's1', name: 'Ann' } }] })

    const { result } = renderHook(() => useGuestChat())
    await waitFor(() => expect(result.current.validating).toBe(false))
    expect(result.current.sessionId).toBe('s1')
    expect(result.current.guestName).toBe('Ann')
    await waitFor(() => expect(result.current.messages.map((m) => m.content)).toEqual(['hi', 'hello']))
    // After a reload, unread by the visitor: the reply after its own last message counts.
    expect(result.current.unreadCount).toBe(1)
    expect(calls[0]!.headers.get('X-Firebase-Identity')).toBe('visitor-token')
    expect(calls[0]!.headers.has('Authorization')).toBe(false)

    act(() => result.current.markRead())
    expect(result.current.unreadCount).toBe(0)
    await waitFor(() => expect(store.peek('guest_conversations/s1')?.isReadByGuest).toBe(true))
    await act(async () => {
      await store.add('guest_conversations/s1/messages', { content: 'more', senderRole: 'support-staff', senderName: 'Sky', timestamp: 3000 })
    })
    await waitFor(() => expect(result.current.unreadCount).toBe(1))
  })

  it.each([
    ['a failed look-up', [500, { message: 'down' }]],
    ['no open session', [200, { data: null, message: 'No open session' }]],
  ] as const)('stays without a session after %s', async (_name, answer) => {
    mockRest({ 'GET /support/guest-session/by-uid/anon-1': [answer[0], answer[1]] })
    const { result } = renderHook(() => useGuestChat())
    await waitFor(() => expect(result.current.validating).toBe(false))
    expect(result.current.sessionId).toBeNull()
  })

  it('stays idle for a signed-in identity', async () => {
    resetChannel({ uid: 'user-9', isAnonymous: false })
    const calls = mockRest({})
    const { result } = renderHook(() => useGuestChat())
    await waitFor(() => expect(result.current.validating).toBe(false))
    let started = true
    await act(async () => {
      started = await result.current.startSession('Ann', 'ann@example.com')
    })
    expect(started).toBe(false)
    expect(calls).toHaveLength(0)
  })

  it('starts a session, sends, reopens a completed chat, announces and ends', async () => {
    const store = channel.store
    const calls = mockRest({
      'POST /support/guest-session': [200, { data: { sessionId: 's2' } }],
      'POST /support/guest-notify': [200, { data: {} }],
      'POST /support/guest-session/s2/end': [200, { data: {} }],
    })
    const { result } = renderHook(() => useGuestChat())
    await waitFor(() => expect(result.current.validating).toBe(false))
    let ok = false
    await act(async () => {
      ok = await result.current.startSession('Ann', 'ann@example.com')
    })
    expect(ok).toBe(true)
    expect(calls.find((c) => c.path === '/support/guest-session')?.body).toEqual({ name: 'Ann', email: 'ann@example.com', guestUid: 'anon-1' })
    await waitFor(() =>
      expect(store.peek('guest_conversations/s2')).toMatchObject({
        sessionId: 's2',
        guestName: 'Ann',
        guestEmail: 'ann@example.com',
        guestUid: 'anon-1',
        lastMessage: '',
        lastMessageAt: null,
        isReadByGuest: true,
        isReadBySupport: false,
        createdAt: store.now,
      }),
    )

    let sent = true
    await act(async () => {
      sent = await result.current.sendMessage('   ')
    })
    expect(sent).toBe(false)

    await act(async () => {
      await store.update('guest_conversations/s2', { status: 'completed', isReadBySupport: true })
    })
    await act(async () => {
      sent = await result.current.sendMessage('  Where is my order?  ')
    })
    expect(sent).toBe(true)
    expect(store.peek('guest_conversations/s2')).toMatchObject({ lastMessage: 'Where is my order?', isReadBySupport: false, status: 'open' })
    await waitFor(() => expect(result.current.messages).toHaveLength(1))
    expect(result.current.messages[0]).toMatchObject({ content: 'Where is my order?', senderName: 'Ann', senderRole: 'guest' })
    await waitFor(() => expect(calls.some((c) => c.path === '/support/guest-notify')).toBe(true))
    const notice = calls.find((c) => c.path === '/support/guest-notify')!
    expect(notice.body).toEqual({ sessionId: 's2', guestName: 'Ann', messagePreview: 'Where is my order?' })
    expect(notice.headers.get('X-Firebase-Identity')).toBe('visitor-token')

    act(() => result.current.endSession())
    expect(result.current).toMatchObject({ sessionId: null, guestName: '', messages: [], unreadCount: 0 })
    await waitFor(() => expect(calls.some((c) => c.path === '/support/guest-session/s2/end' && c.method === 'POST')).toBe(true))
  })

  it('a start ahead of the anonymous sign-in waits for the visitor identity', async () => {
    resetChannel(null)
    const calls = mockRest({ 'POST /support/guest-session': [200, { data: { sessionId: 's5' } }] })
    const { result } = renderHook(() => useGuestChat())
    await waitFor(() => expect(result.current.validating).toBe(false))
    let ok = false
    await act(async () => {
      ok = await result.current.startSession('Lee', 'lee@example.com')
    })
    expect(ok).toBe(true)
    expect(calls.find((c) => c.path === '/support/guest-session')?.body).toEqual({
      name: 'Lee',
      email: 'lee@example.com',
      guestUid: 'anon-late',
    })
    await waitFor(() => expect(channel.store.peek('guest_conversations/s5')).toMatchObject({ guestUid: 'anon-late' }))
  })

  it('merges into the conversation when the server resumes a session', async () => {
    const store = channel.store
    await store.set('guest_conversations/s3', { guestUid: 'anon-1', guestName: 'Old', lastMessage: 'kept', isReadByGuest: false })
    mockRest({ 'POST /support/guest-session': [200, { data: { sessionId: 's3', isNew: false } }] })
    const { result } = renderHook(() => useGuestChat())
    await waitFor(() => expect(result.current.validating).toBe(false))
    await act(async () => {
      await result.current.startSession('Ann', 'ann@example.com')
    })
    await waitFor(() =>
      expect(store.peek('guest_conversations/s3')).toEqual({ guestUid: 'anon-1', guestName: 'Ann', lastMessage: 'kept', isReadByGuest: true }),
    )
  })

  it('fails a send the store refuses and logs it', async () => {
    mockRest({ 'POST /support/guest-session': [200, { data: { sessionId: 's4' } }] })
    const log = vi.spyOn(console, 'error').mockImplementation(() => {})
    const { result } = renderHook(() => useGuestChat())
    await waitFor(() => expect(result.current.validating).toBe(false))
    await act(async () => {
      await result.current.startSession('Ann', 'ann@example.com')
    })
    channel.store.failNext(Object.assign(new Error('refused'), { code: 'permission-denied' }))
    let sent = true
    await act(async () => {
      sent = await result.current.sendMessage('hello')
    })
    expect(sent).toBe(false)
    expect(log).toHaveBeenCalledWith('[GuestChat] sendMessage error:', 'permission-denied refused')
  })
})

describe('useSupportChat', () => {
  beforeEach(() => resetChannel({ uid: 'owner-1', isAnonymous: false }))

  it('creates the conversation with the first message and announces it', async () => {
    const store = channel.store
    const calls = mockRest({ 'POST /support/notify': [200, { data: {} }] })
    const { result } = renderHook(() => useSupportChat('owner-1', 'Olive Owner', 'Olive Shop'))
    await waitFor(() => expect(result.current.loading).toBe(false))
    expect(result.current.conversationId).toBeNull()

    await act(async () => {
      await result.current.sendMessage(' ')
    })
    expect(store.paths()).toEqual([])

    await act(async () => {
      await result.current.sendMessage('Printer does not work')
    })
    const id = result.current.conversationId!
    expect(id).toBeTruthy()
    expect(store.peek(`support_conversations/${id}`)).toMatchObject({
      customerId: 'owner-1',
      customerName: 'Olive Owner',
      businessName: 'Olive Shop',
      assignedToId: null,
      assignedToName: null,
      lastMessage: 'Printer does not work',
      isReadByCustomer: true,
      isReadBySupport: false,
    })
    await waitFor(() => expect(result.current.messages).toHaveLength(1))
    expect(result.current.messages[0]).toMatchObject({ senderId: 'owner-1', senderRole: 'admin', senderName: 'Olive Owner' })
    await waitFor(() => expect(calls.some((c) => c.path === '/support/notify')).toBe(true))
    expect(calls.find((c) => c.path === '/support/notify')!.body).toEqual({
      senderRole: 'admin',
      customerName: 'Olive Owner',
      customerId: 'owner-1',
      assignedToId: null,
      messagePreview: 'Printer does not work',
      conversationId: id,
    })
  })

  it('counts 0 or 1 unread, reopens a completed chat and skips chats the owner ended', async () => {
    const store = channel.store
    await store.set('support_conversations/old', { customerId: 'owner-1', isDeletedByCustomer: true, isReadByCustomer: false })
    await store.set('support_conversations/c1', { customerId: 'owner-1', isReadByCustomer: false, status: 'completed', assignedToId: 'agent-7' })
    await store.set('support_conversations/foreign', { customerId: 'owner-2', isReadByCustomer: false })
    const calls = mockRest({ 'POST /support/notify': [200, { data: {} }] })
    const { result } = renderHook(() => useSupportChat('owner-1', 'Olive Owner', ''))
    await waitFor(() => expect(result.current.conversationId).toBe('c1'))
    expect(result.current.unreadCount).toBe(1)
    act(() => result.current.markRead())
    await waitFor(() => expect(result.current.unreadCount).toBe(0))
    expect(store.peek('support_conversations/c1')?.isReadByCustomer).toBe(true)

    await act(async () => {
      await result.current.sendMessage('Again')
    })
    expect(store.peek('support_conversations/c1')).toMatchObject({ status: 'open', isReadBySupport: false, lastMessage: 'Again' })
    await waitFor(() => expect(calls.find((c) => c.path === '/support/notify')?.body).toMatchObject({ assignedToId: 'agent-7', conversationId: 'c1' }))
  })

  it('ends the chat: messages deleted, conversation completed and hidden; the next message starts anew', async () => {
    const store = channel.store
    await store.set('support_conversations/c1', { customerId: 'owner-1', isReadByCustomer: true })
    await store.set('support_conversations/c1/messages/m1', { content: 'a', senderRole: 'admin', timestamp: 1 })
    await store.set('support_conversations/c1/messages/m2', { content: 'b', senderRole: 'super-admin', timestamp: 2 })
    mockRest({ 'POST /support/notify': [200, { data: {} }] })
    const { result } = renderHook(() => useSupportChat('owner-1', 'Olive Owner', ''))
    await waitFor(() => expect(result.current.messages).toHaveLength(2))
    await act(async () => {
      await result.current.deleteConversation()
    })
    expect(store.paths()).toEqual(['support_conversations/c1'])
    expect(store.peek('support_conversations/c1')).toMatchObject({
      isDeletedByCustomer: true,
      status: 'completed',
      lastMessage: 'Chat ended by customer',
      isReadByCustomer: true,
      isReadBySupport: true,
    })
    await waitFor(() => expect(result.current.conversationId).toBeNull())
    expect(result.current.messages).toEqual([])

    await act(async () => {
      await result.current.sendMessage('New question')
    })
    const next = result.current.conversationId
    expect(next).not.toBe('c1')
    expect(store.peek(`support_conversations/${next}`)?.lastMessage).toBe('New question')
  })
})

describe('useGuestChatInbox', () => {
  beforeEach(() => resetChannel(agentUser))

  it('lists by last message, counts unread open chats and adds notices for on hold and completed only', async () => {
    const store = channel.store
    await store.set('guest_conversations/a', { guestName: 'A', lastMessageAt: 10, isReadBySupport: false })
    await store.set('guest_conversations/b', { guestName: 'B', lastMessageAt: 30, isReadBySupport: false, status: 'completed' })
    await store.set('guest_conversations/c', { guestName: 'C', lastMessageAt: 20, isReadBySupport: false })
    const { result } = renderHook(() => useGuestChatInbox('Sky Support', 'support-staff'))
    await waitFor(() => expect(result.current.conversations.map((c) => c.sessionId)).toEqual(['b', 'c', 'a']))
    expect(result.current.unreadCount).toBe(2)

    act(() => result.current.selectConversation('a'))
    await waitFor(() => expect(result.current.unreadCount).toBe(1))

    const table = [
      ['open', null],
      ['onhold', onHoldNotice],
      ['completed', completedNotice],
    ] as const
    for (const [status, notice] of table) {
      const before = store.paths().filter((p) => p.startsWith('guest_conversations/c/messages/')).length
      await act(async () => {
        await result.current.updateConversationStatus('c', status)
      })
      const texts = store.paths().filter((p) => p.startsWith('guest_conversations/c/messages/')).map((p) => store.peek(p)!.content)
      expect(texts.length).toBe(before + (notice ? 1 : 0))
      if (notice) {
        expect(texts).toContain(notice)
        expect(store.peek('guest_conversations/c')).toMatchObject({ status, lastMessage: notice, isReadByGuest: false, isReadBySupport: true })
      } else {
        expect(store.peek('guest_conversations/c')?.status).toBe('open')
      }
    }
    expect(store.peek('guest_conversations/c')?.completedAt).toBe(store.now)
  })
})

describe('useSupportChatInbox', () => {
  beforeEach(async () => {
    resetChannel(agentUser)
    const store = channel.store
    await store.set('support_conversations/free', { customerId: 'o1', customerName: 'O1', lastMessageAt: 30, isReadBySupport: false })
    await store.set('support_conversations/mine', { customerId: 'o2', assignedToId: 'agent-1', lastMessageAt: 20, isReadBySupport: false })
    await store.set('support_conversations/theirs', { customerId: 'o3', assignedToId: 'agent-2', lastMessageAt: 10, isReadBySupport: false })
  })

  const messagesIn = (id: string) => channel.store.paths().filter((p) => p.startsWith(`support_conversations/${id}/messages/`)).length

  it.each([
    ['super-admin', [], ['free', 'mine', 'theirs'], ['free', 'mine', 'theirs']],
    ['support-staff', ['chat_support'], ['free', 'mine'], ['free', 'mine']],
    ['support-staff', ['view_customers'], ['free', 'mine'], []],
  ] as const)('%s %j sees %j and writes to %j', async (role, codes, visible, writable) => {
    mockRest({ 'POST /support/notify': [200, { data: {} }] })
    const { result } = renderHook(() => useSupportChatInbox('agent-1', 'Sky', role, [...codes]))
    await waitFor(() => expect(result.current.conversations.map((c) => c.id)).toEqual(visible))
    expect(result.current.unreadCount).toBe(visible.length)
    for (const id of ['free', 'mine', 'theirs']) {
      await act(async () => {
        await result.current.sendMessageToConversation(id, 'Reply')
        await result.current.updateConversationStatus(id, 'onhold')
      })
      const expected = (writable as readonly string[]).includes(id)
      expect(messagesIn(id)).toBe(expected ? 2 : 0)
      expect(channel.store.peek(`support_conversations/${id}`)?.status).toBe(expected ? 'onhold' : undefined)
    }
  })

  it('claims only unassigned or own chats and sends with the agent as sender', async () => {
    const calls = mockRest({ 'POST /support/notify': [200, { data: {} }] })
    const { result } = renderHook(() => useSupportChatInbox('agent-1', 'Sky', 'super-admin', []))
    await waitFor(() => expect(result.current.conversations).toHaveLength(3))
    await act(async () => {
      await result.current.claimConversation('free')
      await result.current.claimConversation('theirs')
    })
    expect(channel.store.peek('support_conversations/free')).toMatchObject({ assignedToId: 'agent-1', assignedToName: 'Sky' })
    expect(channel.store.peek('support_conversations/theirs')?.assignedToId).toBe('agent-2')

    await act(async () => {
      await result.current.reassignConversation('theirs', null, null)
    })
    expect(channel.store.peek('support_conversations/theirs')).toMatchObject({ assignedToId: null, assignedToName: null })

    act(() => result.current.selectConversation('free'))
    await act(async () => {
      await result.current.sendMessage('On it')
    })
    const sent = channel.store.paths().find((p) => p.startsWith('support_conversations/free/messages/'))!
    expect(channel.store.peek(sent)).toMatchObject({ senderId: 'agent-1', senderName: 'Sky', senderRole: 'super-admin', content: 'On it' })
    expect(channel.store.peek('support_conversations/free')).toMatchObject({ isReadByCustomer: false, isReadBySupport: true, lastMessage: 'On it' })
    await waitFor(() => expect(calls.find((c) => c.path === '/support/notify')?.body).toMatchObject({ senderRole: 'super-admin', customerName: 'O1', conversationId: 'free' }))
  })
})

describe('useSupportUnreadCount', () => {
  it.each([
    [{ role: 'super-admin' }, 3],
    [{ role: 'support-staff', permissionCodes: ['chat_support'] }, 3],
    [{ role: 'support-staff', permissionCodes: ['view_customers'] }, 0],
  ])('counts unread chats of both kinds, completed included, for %j', async (user, expected) => {
    resetChannel(agentUser)
    const store = channel.store
    await store.set('support_conversations/a', { isReadBySupport: false, status: 'completed' })
    await store.set('support_conversations/b', { isReadBySupport: true })
    await store.set('guest_conversations/c', { isReadBySupport: false })
    await store.set('guest_conversations/d', { isReadBySupport: false })
    const { result } = renderHook(() => useSupportUnreadCount(user))
    if (expected) await waitFor(() => expect(result.current).toBe(expected))
    else {
      await act(async () => {})
      expect(result.current).toBe(0)
      expect(store.listenerCount()).toBe(0)
    }
  })

  it('waits for a Firebase identity', async () => {
    resetChannel(null)
    const { result } = renderHook(() => useSupportUnreadCount({ role: 'super-admin' }))
    await act(async () => {})
    expect(channel.store.listenerCount()).toBe(0)
    await channel.store.set('guest_conversations/c', { isReadBySupport: false })
    act(() => changeUser(agentUser))
    await waitFor(() => expect(result.current).toBe(1))
  })
})
