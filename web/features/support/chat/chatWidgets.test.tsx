import { act, render, screen, waitFor } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { toast } from 'sonner'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import { signIn } from '@core/testing'
import type { User } from '@core/types'
import ChatSupportBadge from './ChatSupportBadge'
import { Composer } from './ChatParts'
import GuestChatWidget from './GuestChatWidget'
import SupportChatWidget from './SupportChatWidget'
import supportChatUiReducer, { requestOpenChat } from './supportChatUiSlice'
import { channel, mockRest, resetChannel } from '@core/firebase/testChannel'

vi.mock('@core/firebase/firebase', async (importOriginal) => {
  const actual = await importOriginal<typeof import('@core/firebase/firebase')>()
  const fake = await import('@core/firebase/testChannel')
  return { ...actual, documents: fake.documentsProxy, onFirebaseUserChange: fake.onUserChange, firebaseIdToken: async () => 'visitor-token' }
})
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn() } }))

afterEach(() => {
  vi.restoreAllMocks()
  vi.mocked(toast.error).mockReset()
})

describe('Composer', () => {
  it('sends on Shift+Enter, breaks the line on Enter and empties the box at once', async () => {
    const sent: string[] = []
    render(<Composer onSend={async (text) => void sent.push(text)} />)
    const box = screen.getByPlaceholderText('Type a message… (Shift+Enter to send)')
    expect(screen.getByRole('button', { name: 'Send' })).toBeDisabled()
    await userEvent.type(box, 'first{Enter}second')
    expect(box).toHaveValue('first\nsecond')
    expect(sent).toEqual([])
    await userEvent.type(box, '{Shift>}{Enter}{/Shift}')
    expect(sent).toEqual(['first\nsecond'])
    expect(box).toHaveValue('')
    await userEvent.type(box, '   {Shift>}{Enter}{/Shift}')
    expect(sent).toHaveLength(1)
    expect(screen.getByText('Enter = new line · Shift+Enter = send')).toBeInTheDocument()
  })

  it.each([
    ['a false answer, with the toast', async () => false, true],
    ['a rejection, without the toast', async () => Promise.reject(new Error('422')), false],
  ])('puts the text back after %s', async (_name, onSend, withToast) => {
    render(<Composer onSend={onSend} failureToast={withToast} />)
    const box = screen.getByRole('textbox', { name: 'Message' })
    await userEvent.type(box, 'lost?')
    await userEvent.click(screen.getByRole('button', { name: 'Send' }))
    await waitFor(() => expect(box).toHaveValue('lost?'))
    if (withToast) expect(toast.error).toHaveBeenCalledWith('Failed to send message. Please try again.')
    else expect(toast.error).not.toHaveBeenCalled()
  })

  it('shows message text as text, never as markup', async () => {
    resetChannel({ uid: 'owner-1', isAnonymous: false })
    await channel.store.set('support_conversations/c1', { customerId: '7' })
    await channel.store.set('support_conversations/c1/messages/m1', { content: '<img src=x onerror=alert(1)>', senderRole: 'super-admin', senderName: 'Sky', timestamp: 1 })
    renderOwner({ role: 'admin', id: 7 })
    await userEvent.click(await screen.findByRole('button', { name: /Contact Us/ }))
    expect(await screen.findByText('<img src=x onerror=alert(1)>')).toBeInTheDocument()
    expect(document.querySelector('img')).toBeNull()
  })
})

function renderOwner(user: Partial<User> & Pick<User, 'role'>) {
  signIn(user)
  const store = createStoreWith({ admin: { supportChatUi: supportChatUiReducer } })
  render(
    <Provider store={store}>
      <SupportChatWidget />
    </Provider>,
  )
  return store
}

describe('SupportChatWidget', () => {
  beforeEach(() => resetChannel({ uid: 'owner-1', isAnonymous: false }))

  it.each(['cashier', 'super-admin', 'support-staff'] as const)('draws nothing for a %s', (role) => {
    renderOwner({ role, id: 3 })
    expect(screen.queryByRole('button', { name: /Contact Us/ })).not.toBeInTheDocument()
  })

  it('opens on requestOpenChat and sends the pending message', async () => {
    mockRest({ 'POST /support/notify': [200, { data: {} }] })
    const store = renderOwner({ role: 'admin', id: 7, name: 'Olive', businessName: 'Olive Shop' })
    await screen.findByRole('button', { name: /Contact Us/ })
    act(() => {
      store.dispatch(requestOpenChat('I need a refund'))
    })
    expect(await screen.findByRole('region', { name: 'Support Chat' })).toBeInTheDocument()
    await waitFor(() => expect(store.getState().admin.supportChatUi.pendingMessage).toBeNull())
    await waitFor(() => expect(screen.getByText('I need a refund')).toBeInTheDocument())
    const [path] = channel.store.paths().filter((p) => /^support_conversations\/[^/]+$/.test(p))
    expect(channel.store.peek(path!)).toMatchObject({ customerId: '7', customerName: 'Olive', businessName: 'Olive Shop' })
  })

  it('shows the 0/1 badge and ends the chat after the confirmation', async () => {
    await channel.store.set('support_conversations/c1', { customerId: '7', isReadByCustomer: false })
    await channel.store.set('support_conversations/c1/messages/m1', { content: 'Answer', senderRole: 'super-admin', senderName: 'Sky', timestamp: 1 })
    renderOwner({ role: 'admin', id: 7 })
    expect(await screen.findByTestId('chat-unread')).toHaveTextContent('1')
    await userEvent.click(screen.getByRole('button', { name: /Contact Us/ }))
    expect(await screen.findByText('Answer')).toBeInTheDocument()
    await waitFor(() => expect(channel.store.peek('support_conversations/c1')?.isReadByCustomer).toBe(true))
    await userEvent.click(screen.getByRole('button', { name: 'Close & delete chat' }))
    expect(screen.getByText('Closing will permanently delete your chat history. Continue?')).toBeInTheDocument()
    await userEvent.click(screen.getByRole('button', { name: 'Yes, delete' }))
    await waitFor(() => expect(screen.queryByRole('region', { name: 'Support Chat' })).not.toBeInTheDocument())
    expect(channel.store.paths()).toEqual(['support_conversations/c1'])
    expect(channel.store.peek('support_conversations/c1')).toMatchObject({ isDeletedByCustomer: true, status: 'completed' })
    await userEvent.click(screen.getByRole('button', { name: /Contact Us/ }))
    expect(await screen.findByText('Our support team is here to help')).toBeInTheDocument()
  })
})

describe('GuestChatWidget', () => {
  beforeEach(() => resetChannel({ uid: 'anon-1', isAnonymous: true }))

  const renderGuest = () =>
    render(
      <Provider store={createStoreWith()}>
        <GuestChatWidget />
      </Provider>,
    )

  it('checks the start form and reports a failed start', async () => {
    mockRest({ 'POST /support/guest-session': [500, { message: 'down' }] })
    renderGuest()
    const launcher = await screen.findByRole('button', { name: /Contact Us/ })
    await waitFor(() => expect(launcher).toBeEnabled())
    await userEvent.click(launcher)
    const name = screen.getByLabelText('Your Name *')
    const email = screen.getByLabelText('Email Address *')
    await waitFor(() => expect(name).toHaveFocus())
    const table = [
      ['', '', 'Please fill in both fields.'],
      ['Ann', 'ann@example', 'Please enter a valid email.'],
      ['Ann', 'ann@example.com', 'Failed to start chat. Please try again.'],
    ]
    for (const [typedName, typedEmail, expected] of table) {
      await userEvent.clear(name)
      await userEvent.clear(email)
      if (typedName) await userEvent.type(name, typedName)
      if (typedEmail) await userEvent.type(email, typedEmail)
      await userEvent.click(screen.getByRole('button', { name: 'Start Chat' }))
      expect(await screen.findByRole('alert')).toHaveTextContent(expected!)
    }
  })

  it('starts a chat, shows the reply with a badge once minimised, and deletes on confirmation', async () => {
    const calls = mockRest({
      'GET /support/guest-session/by-uid/anon-1': [200, { data: null, message: 'No open session' }],
      'POST /support/guest-session': [200, { data: { sessionId: 's1', isNew: true } }],
      'POST /support/guest-notify': [200, { data: {} }],
      'POST /support/guest-session/s1/end': [200, { data: {} }],
    })
    renderGuest()
    const launcher = await screen.findByRole('button', { name: /Contact Us/ })
    await waitFor(() => expect(launcher).toBeEnabled())
    await userEvent.click(launcher)
    // The form focuses its name field a moment after opening; typing before that would lose keys to it.
    await waitFor(() => expect(screen.getByLabelText('Your Name *')).toHaveFocus())
    await userEvent.type(screen.getByLabelText('Your Name *'), 'Ann')
    await userEvent.type(screen.getByLabelText('Email Address *'), 'ann@example.com')
    await userEvent.click(screen.getByRole('button', { name: 'Start Chat' }))
    expect(await screen.findByText("We're here to help")).toBeInTheDocument()
    await userEvent.type(screen.getByRole('textbox', { name: 'Message' }), 'Hello{Shift>}{Enter}{/Shift}')
    expect(await screen.findByText('Hello')).toBeInTheDocument()

    await act(async () => {
      await channel.store.add('guest_conversations/s1/messages', { content: 'Hi Ann', senderName: 'Sky', senderRole: 'support-staff', timestamp: Date.now() + 1000 })
    })
    expect(await screen.findByText('Hi Ann')).toBeInTheDocument()
    expect(screen.getByText('Sky')).toBeInTheDocument()
    await userEvent.click(screen.getByRole('button', { name: 'Minimize' }))
    expect(await screen.findByTestId('chat-unread')).toHaveTextContent('1')

    await userEvent.click(screen.getByRole('button', { name: /Contact Us/ }))
    expect(await screen.findByText('Hi Ann')).toBeInTheDocument()
    await userEvent.click(screen.getByRole('button', { name: 'Close & delete chat' }))
    await userEvent.click(screen.getByRole('button', { name: 'Yes, delete' }))
    await waitFor(() => expect(calls.some((c) => c.path === '/support/guest-session/s1/end')).toBe(true))
    await userEvent.click(screen.getByRole('button', { name: /Contact Us/ }))
    expect(screen.getByLabelText('Your Name *')).toHaveValue('')
  })
})

describe('ChatSupportBadge', () => {
  it.each([
    [0, false, null],
    [2, false, '2'],
    [120, false, '99+'],
    [2, true, ''],
  ])('with %i unread chats (collapsed %s) shows %j', async (count, collapsed, text) => {
    resetChannel({ uid: 'sa', isAnonymous: false })
    for (let i = 0; i < count; i++) await channel.store.set(`guest_conversations/g${i}`, { isReadBySupport: false })
    signIn({ role: 'super-admin', id: 'sa' })
    render(
      <Provider store={createStoreWith()}>
        <ChatSupportBadge collapsed={collapsed} />
      </Provider>,
    )
    if (text === null) {
      await act(async () => {})
      expect(screen.queryByTestId('chat-support-badge')).not.toBeInTheDocument()
    } else {
      expect(await screen.findByTestId('chat-support-badge')).toHaveTextContent(text)
    }
  })
})
