import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { toast } from 'sonner'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { DocumentError } from '@core/firebase/backend'
import { changeUser, channel, mockRest, resetChannel } from '@core/firebase/testChannel'
import { createStoreWith } from '@core/store'
import { signIn } from '@core/testing'
import type { User } from '@core/types'
import InternalChatPage from './InternalChatPage'

vi.mock('@core/firebase/firebase', async (importOriginal) => {
  const actual = await importOriginal<typeof import('@core/firebase/firebase')>()
  const fake = await import('@core/firebase/testChannel')
  return { ...actual, documents: fake.documentsProxy, onFirebaseUserChange: fake.onUserChange }
})
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn() } }))

const chats = 'internal_chat_conversations'
const directory = [
  { id: '2', fullName: 'Bea Staff', email: 'bea@shop.test', avatarUrl: null, designation: null, isAdmin: false },
  { id: '3', fullName: 'Cal Manager', email: 'cal@shop.test', avatarUrl: null, designation: 'Floor Manager', isAdmin: false },
]

function renderPage(user: Partial<User> & Pick<User, 'role'>) {
  signIn({ id: 1, name: 'Ann Owner', ...user })
  mockRest({ 'GET /admin/internal-chat/directory': [200, { data: directory }] })
  return render(
    <Provider store={createStoreWith()}>
      <InternalChatPage />
    </Provider>,
  )
}

async function seed() {
  await channel.store.set(`${chats}/d1`, {
    type: 'direct',
    participantIds: ['1', '2'],
    participantNames: { '1': 'Ann Owner', '2': 'Bea Staff' },
    lastMessage: 'See you',
    lastMessageAt: 2000,
    lastSenderId: '2',
    readBy: ['2'],
  })
  await channel.store.set(`${chats}/g1`, {
    type: 'group',
    name: 'Shop floor',
    createdBy: '1',
    participantIds: ['1', '2', '3'],
    lastMessage: 'Group created',
    lastMessageAt: 1000,
    readBy: ['1'],
  })
  await channel.store.set(`${chats}/d1/messages/m1`, { senderId: '2', senderName: 'Bea Staff', text: '**a** and _b_ <i>x</i>', createdAt: 1500 })
}

afterEach(() => {
  vi.restoreAllMocks()
  vi.mocked(toast.error).mockReset()
  localStorage.clear()
})

describe('InternalChatPage', () => {
  beforeEach(() => resetChannel({ uid: '1', isAnonymous: false }))

  it('says "Connecting…" and opens no dialog until the identity is the user; no Group button without the code', async () => {
    resetChannel({ uid: 'anon_x', isAnonymous: true })
    renderPage({ role: 'staff', permissionCodes: ['internal_chat'] })
    expect(await screen.findByText('Connecting…')).toBeInTheDocument()
    expect(screen.queryByRole('button', { name: 'Group' })).not.toBeInTheDocument()
    await userEvent.click(screen.getByRole('button', { name: 'Chat' }))
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument()

    act(() => changeUser({ uid: '1', isAnonymous: false }))
    expect(await screen.findByText('No conversations yet. Start one!')).toBeInTheDocument()
    await userEvent.click(screen.getByRole('button', { name: 'Chat' }))
    expect(await screen.findByRole('dialog')).toHaveTextContent('New Chat')
  })

  it('lists conversations with their unread state and shows a conversation’s messages through the markup', async () => {
    await seed()
    renderPage({ role: 'admin', permissionCodes: [] })
    const list = await screen.findByRole('complementary', { name: 'Conversations' })
    await within(list).findByText('Bea Staff')
    const rows = within(list).getAllByRole('listitem')
    expect(rows.map((r) => r.textContent)).toEqual([expect.stringContaining('Bea Staff'), expect.stringContaining('Shop floor')])
    expect(within(rows[0]!).getByTestId('unread-dot')).toBeInTheDocument()
    expect(within(rows[1]!).queryByTestId('unread-dot')).not.toBeInTheDocument()
    expect(screen.getByRole('button', { name: 'Group' })).toBeInTheDocument()
    expect(screen.getByText('Select a conversation to start chatting')).toBeInTheDocument()

    await userEvent.click(within(rows[0]!).getByText('Bea Staff'))
    const bubble = await screen.findByTestId('message-bubble')
    expect(bubble.querySelector('strong')?.textContent).toBe('a')
    expect(bubble.querySelector('em')?.textContent).toBe('b')
    expect(bubble.querySelector('i')).toBeNull()
    expect(bubble).toHaveTextContent('<i>x</i>')
    expect(screen.getByTestId('conversation-status')).toHaveTextContent('Offline')
    await waitFor(() => expect(channel.store.peek(`${chats}/d1`)?.readBy).toEqual(['2', '1']))
    await waitFor(() => expect(within(rows[0]!).queryByTestId('unread-dot')).not.toBeInTheDocument())

    const box = screen.getByRole('textbox', { name: 'Message' })
    await userEvent.click(box)
    await userEvent.keyboard('Thanks')
    await userEvent.keyboard('{Shift>}{Enter}{/Shift}')
    await waitFor(() => expect(screen.getAllByTestId('message-bubble')).toHaveLength(2))
    expect(box.textContent).toBe('')
    expect(channel.store.peek(`${chats}/d1`)).toMatchObject({ lastMessage: 'Thanks', lastSenderId: '1', readBy: ['1'] })
  })

  it('finds co-workers by name or e-mail and reopens the direct chat with one', async () => {
    await seed()
    renderPage({ role: 'admin', permissionCodes: [] })
    await screen.findByText('See you')
    await userEvent.click(screen.getByRole('button', { name: 'Chat' }))
    const dialog = await screen.findByRole('dialog')
    const search = within(dialog).getByPlaceholderText('Search co-workers...')
    await userEvent.type(search, 'CAL@')
    expect(within(dialog).getByText('Cal Manager')).toBeInTheDocument()
    expect(within(dialog).getByText('Floor Manager')).toBeInTheDocument()
    expect(within(dialog).queryByText('Bea Staff')).not.toBeInTheDocument()
    await userEvent.clear(search)
    await userEvent.type(search, 'nobody')
    expect(within(dialog).getByText('No co-workers found.')).toBeInTheDocument()
    await userEvent.clear(search)
    await userEvent.click(within(dialog).getByText('Bea Staff'))
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument())
    expect(await screen.findByTestId('message-bubble')).toHaveTextContent('a and b')
    expect(channel.store.paths().filter((p) => p.split('/').length === 2 && p.startsWith(chats))).toHaveLength(2)
  })

  it('asks for a group name and members before creating a group', async () => {
    renderPage({ role: 'admin', permissionCodes: [] })
    await screen.findByText('No conversations yet. Start one!')
    await userEvent.click(screen.getByRole('button', { name: 'Group' }))
    const dialog = await screen.findByRole('dialog')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Create Group' }))
    expect(toast.error).toHaveBeenLastCalledWith('Group name is required')
    await userEvent.type(within(dialog).getByLabelText('Group Name *'), 'Floor')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Create Group' }))
    expect(toast.error).toHaveBeenLastCalledWith('Add at least one member')
    expect(channel.store.paths().filter((p) => p.startsWith(chats))).toEqual([])
  })

  it('confirms before deleting a group and says so when the store refuses', async () => {
    await seed()
    renderPage({ role: 'admin', permissionCodes: [] })
    const list = await screen.findByRole('complementary', { name: 'Conversations' })
    const group = (await within(list).findByText('Shop floor')).closest('li')!
    fireEvent.click(within(group).getByRole('button', { name: 'Delete conversation' }))
    const dialog = await screen.findByRole('dialog')
    expect(dialog).toHaveTextContent('Delete Group')
    expect(dialog).toHaveTextContent('This will permanently delete the entire conversation and all its messages for everyone.')
    channel.store.failNext(new DocumentError('Not allowed', 403))
    await userEvent.click(within(dialog).getByRole('button', { name: /delete/i }))
    await waitFor(() =>
      expect(toast.error).toHaveBeenCalledWith('Failed to delete — you may not have permission to remove this conversation.'),
    )
    expect(channel.store.peek(`${chats}/g1`)).toBeDefined()
  })
})
