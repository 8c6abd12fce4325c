import { act, renderHook, waitFor } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { changeUser, channel, mockRest, resetChannel } from '@core/firebase/testChannel'
import type { DirectoryEntry } from './chatModel'
import { useInternalChat } from './useInternalChat'

vi.mock('@core/firebase/firebase', async (importOriginal) => {
  const actual = await importOriginal<typeof import('@core/firebase/firebase')>()
  const fake = await import('@core/firebase/testChannel')
  return { ...actual, documents: fake.documentsProxy, onFirebaseUserChange: fake.onUserChange }
})

const me = { uid: 'u1', isAnonymous: false }
const bea: DirectoryEntry = { id: 'u2', fullName: 'Bea Staff', email: 'bea@x.test', avatarUrl: null, designation: null, isAdmin: false }
const cal: DirectoryEntry = { id: 'u3', fullName: 'Cal Manager', email: 'cal@x.test', avatarUrl: '/p.png', designation: 'Manager', isAdmin: false }
const chats = 'internal_chat_conversations'

async function seedDirect(id: string, others: string[], extra: Record<string, unknown> = {}) {
  await channel.store.set(`${chats}/${id}`, {
    type: 'direct',
    participantIds: ['u1', ...others],
    participantNames: { u1: 'Ann Owner', u2: 'Bea Staff' },
    lastMessage: '',
    readBy: ['u1'],
    ...extra,
  })
}

async function openChat() {
  const hook = renderHook(() => useInternalChat('u1', 'Ann Owner'))
  await waitFor(() => expect(hook.result.current.loading).toBe(false))
  return hook
}

afterEach(() => {
  vi.restoreAllMocks()
  vi.useRealTimers()
})

describe('useInternalChat', () => {
  beforeEach(() => resetChannel(me))

  it('reads and writes nothing until the identity is the signed-in user', async () => {
    resetChannel({ uid: 'someone-else', isAnonymous: false })
    await seedDirect('c1', ['u2'])
    const { result } = renderHook(() => useInternalChat('u1', 'Ann Owner'))
    await act(async () => {})
    expect(result.current.ready).toBe(false)
    expect(result.current.loading).toBe(true)
    expect(result.current.conversations).toEqual([])
    await act(() => result.current.createDirectConversation(bea))
    expect(channel.store.paths()).toEqual([`${chats}/c1`])

    act(() => changeUser(me))
    await waitFor(() => expect(result.current.conversations.map((c) => c.id)).toEqual(['c1']))
    expect(result.current.ready).toBe(true)
    expect(channel.store.peek('internal_chat_presence/u1')?.lastSeenAt).toBe(channel.store.now)
  })

  it('lists the conversations the user is in, newest first and those without a time last', async () => {
    await seedDirect('old', ['u2'], { lastMessageAt: 1000 })
    await seedDirect('none', ['u3'])
    await seedDirect('new', ['u3'], { lastMessageAt: 5000 })
    await channel.store.set(`${chats}/theirs`, { type: 'direct', participantIds: ['u2', 'u3'], lastMessageAt: 9000 })
    const { result } = await openChat()
    expect(result.current.conversations.map((c) => c.id)).toEqual(['new', 'old', 'none'])
  })

  it('sends a photo with a reply: uploads first, previews "📷 Photo", and notifies the others of a group', async () => {
    await channel.store.set(`${chats}/g1`, { type: 'group', name: 'Floor', participantIds: ['u1', 'u2', 'u3'], readBy: ['u1', 'u2'] })
    const calls = mockRest({
      'POST /upload': [200, { data: { key: 'k1.png', url: 'http://host/api/v1/uploads/k1.png' } }],
      'POST /admin/internal-chat/notify': [200, { data: { sent: 2 } }],
    })
    const { result } = await openChat()
    act(() => result.current.selectConversation('g1'))
    const photo = new File(['png'], 'shelf.png', { type: 'image/png' })
    await act(() => result.current.sendMessage('  ', photo, { id: 'm0', senderName: 'Bea Staff', text: 'x'.repeat(200) }))

    const [messagePath] = channel.store.paths().filter((p) => p.startsWith(`${chats}/g1/messages/`))
    expect(channel.store.peek(messagePath!)).toMatchObject({
      senderId: 'u1',
      senderName: 'Ann Owner',
      text: '',
      attachmentUrl: 'http://host/api/v1/uploads/k1.png',
      attachmentType: 'image',
      attachmentName: 'shelf.png',
      replyToId: 'm0',
      replyToSenderName: 'Bea Staff',
      replyToText: 'x'.repeat(120),
      createdAt: channel.store.now,
    })
    expect(channel.store.peek(`${chats}/g1`)).toMatchObject({ lastMessage: '📷 Photo', lastSenderId: 'u1', readBy: ['u1'] })
    const notify = calls.find((c) => c.path === '/admin/internal-chat/notify')
    expect(notify?.body).toEqual({
      recipientIds: ['u2', 'u3'],
      senderName: 'Ann Owner',
      messagePreview: '📷 Photo',
      conversationId: 'g1',
      conversationName: 'Floor',
    })
    expect(calls[0]?.path).toBe('/upload')
    expect(result.current.sending).toBe(false)
  })

  it('cuts the notice preview to 100 characters, leaves the name out for a direct chat and a file previews its name', async () => {
    await seedDirect('c1', ['u2'])
    const calls = mockRest({
      'POST /upload': [200, { data: { url: '/api/v1/uploads/k2.pdf' } }],
      'POST /admin/internal-chat/notify': [200, {}],
    })
    const { result } = await openChat()
    act(() => result.current.selectConversation('c1'))
    await act(() => result.current.sendMessage('é'.repeat(150), null, null))
    await act(() => result.current.sendMessage('', new File(['%PDF'], 'rota.pdf', { type: 'application/pdf' }), null))
    const notices = calls.filter((c) => c.path === '/admin/internal-chat/notify').map((c) => c.body as Record<string, unknown>)
    expect(notices[0]).toEqual({ recipientIds: ['u2'], senderName: 'Ann Owner', messagePreview: 'é'.repeat(100), conversationId: 'c1' })
    expect(notices[1]?.messagePreview).toBe('📎 rota.pdf')
    expect(channel.store.peek(`${chats}/c1`)?.lastMessage).toBe('📎 rota.pdf')
  })

  it.each([
    ['an answer without a url', [200, { data: {} }], 'File upload failed'],
    ['a refusal', [413, { message: 'File is too large (at most 10240 KB)' }], 'File is too large (at most 10240 KB)'],
  ] as const)('stores nothing when the upload fails: %s', async (_what, answer, message) => {
    await seedDirect('c1', ['u2'])
    mockRest({ 'POST /upload': answer as [number, unknown] })
    const { result } = await openChat()
    act(() => result.current.selectConversation('c1'))
    await expect(result.current.sendMessage('hi', new File(['x'], 'a.png', { type: 'image/png' }), null)).rejects.toThrow(message)
    expect(channel.store.paths()).not.toContainEqual(expect.stringContaining('/messages/'))
    await waitFor(() => expect(result.current.sending).toBe(false))
  })

  it('reopens an existing direct chat and otherwise creates one with both names and the co-worker’s picture', async () => {
    await seedDirect('c1', ['u2'])
    const { result } = await openChat()
    await act(() => result.current.createDirectConversation(bea))
    expect(result.current.selectedId).toBe('c1')
    expect(channel.store.paths().filter((p) => p.split('/').length === 2 && p.startsWith(chats))).toHaveLength(1)

    await act(() => result.current.createDirectConversation(cal))
    const id = result.current.selectedId!
    expect(id).not.toBe('c1')
    expect(channel.store.peek(`${chats}/${id}`)).toMatchObject({
      type: 'direct',
      name: null,
      participantIds: ['u1', 'u3'],
      participantNames: { u1: 'Ann Owner', u3: 'Cal Manager' },
      participantAvatars: { u3: '/p.png' },
      createdBy: 'u1',
      lastMessage: '',
      lastSenderId: null,
      readBy: ['u1'],
    })

    await act(() => result.current.createGroupConversation(' Floor ', [bea, cal]))
    expect(channel.store.peek(`${chats}/${result.current.selectedId}`)).toMatchObject({
      type: 'group',
      name: 'Floor',
      participantIds: ['u1', 'u2', 'u3'],
      lastMessage: 'Group created',
      participantAvatars: { u2: null, u3: '/p.png' },
    })
  })

  it('marks the open conversation read, toggles its own reaction and deletes with the messages', async () => {
    await seedDirect('c1', ['u2'], { lastSenderId: 'u2', readBy: ['u2'] })
    await channel.store.set(`${chats}/c1/messages/m1`, { senderId: 'u2', text: 'hi', createdAt: 1, reactions: { '👍': ['u2'] } })
    const { result } = await openChat()
    act(() => result.current.selectConversation('c1'))
    await waitFor(() => expect(result.current.messages).toHaveLength(1))
    expect(channel.store.peek(`${chats}/c1`)?.readBy).toEqual(['u2', 'u1'])

    await act(() => result.current.toggleReaction('m1', '👍'))
    await waitFor(() => expect(result.current.messages[0]?.reactions['👍']).toEqual(['u2', 'u1']))
    await act(() => result.current.toggleReaction('m1', '👍'))
    await waitFor(() => expect(result.current.messages[0]?.reactions['👍']).toEqual(['u2']))

    await act(() => result.current.deleteConversation('c1'))
    expect(result.current.selectedId).toBeNull()
    expect(channel.store.paths()).toEqual(['internal_chat_presence/u1'])
  })

  it('listens again after an error, waiting a second more each time, at most five times', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] })
    await seedDirect('c1', ['u2'])
    const spy = vi.spyOn(channel.store, 'onQuery')
    const failing = (_p: string, _q: unknown, _l: unknown, onError?: (e: Error) => void) => {
      queueMicrotask(() => onError?.(new Error('offline')))
      return () => {}
    }
    spy.mockImplementation(failing as never)
    const { result } = renderHook(() => useInternalChat('u1', 'Ann Owner'))
    await act(async () => {})
    const conversationCalls = () => spy.mock.calls.filter(([path]) => path === chats).length
    expect(conversationCalls()).toBe(1)
    for (let attempt = 1; attempt <= 5; attempt++) {
      await act(async () => vi.advanceTimersByTime(1000 * attempt - 1))
      expect(conversationCalls()).toBe(attempt)
      await act(async () => vi.advanceTimersByTime(1))
      expect(conversationCalls()).toBe(attempt + 1)
    }
    await act(async () => vi.advanceTimersByTime(60_000))
    expect(conversationCalls()).toBe(6)
    expect(result.current.loading).toBe(false)
  })

  it('shows a person online while the last presence is under a minute old at the last tick', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] })
    vi.setSystemTime(channel.store.now)
    await channel.store.set('internal_chat_presence/u2', { lastSeenAt: channel.store.now - 40_000 })
    const { result } = renderHook(() => useInternalChat('u1', 'Ann Owner'))
    await act(async () => {})
    expect(result.current.isOnline('u2')).toBe(true)
    expect(result.current.isOnline('u3')).toBe(false)
    await act(async () => vi.advanceTimersByTime(15_000))
    expect(result.current.isOnline('u2')).toBe(true)
    await act(async () => vi.advanceTimersByTime(15_000))
    expect(result.current.isOnline('u2')).toBe(false)
  })
})
