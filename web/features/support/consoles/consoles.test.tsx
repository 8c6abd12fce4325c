import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { Toaster } from 'sonner'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { channel, mockRest, resetChannel, type Call } from '@core/firebase/testChannel'
import { signIn } from '@core/testing'
import AgentConsolePage from './AgentConsolePage'
import CustomerSupportPage from './CustomerSupportPage'

vi.mock('@core/firebase/firebase', async (importOriginal) => {
  const actual = await importOriginal<typeof import('@core/firebase/firebase')>()
  const fake = await import('@core/firebase/testChannel')
  return { ...actual, documents: fake.documentsProxy, onFirebaseUserChange: fake.onUserChange }
})

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

const team = [{ id: 'sky', name: 'Sky Support', email: 'sky@x.test', permissions: ['chat_support'] }]

function owners(extra: Record<string, Record<string, unknown>> = {}) {
  const chat = (customerName: string, fields: Record<string, unknown>) => ({
    customerId: `id-${customerName}`,
    customerName,
    businessName: `${customerName} Shop`,
    customerEmail: '',
    assignedToId: null,
    assignedToName: null,
    lastMessage: `from ${customerName}`,
    lastMessageAt: 1000,
    isReadBySupport: false,
    isReadByCustomer: true,
    status: 'open',
    ...fields,
  })
  return {
    'support_conversations/c1': chat('Olive', {}),
    'support_conversations/c2': chat('Carl', { status: 'completed', lastMessageAt: 900 }),
    'support_conversations/c3': chat('Mona', { assignedToId: 'me', assignedToName: 'Me Agent', isReadBySupport: true }),
    ...extra,
  }
}

async function seed(docs: Record<string, Record<string, unknown>>) {
  for (const [path, data] of Object.entries(docs)) await channel.store.set(path, data)
}

function show(page: JSX.Element) {
  render(
    <Provider store={createAppStore()}>
      {page}
      <Toaster />
    </Provider>,
  )
}

const row = (name: string) => screen.getByRole('button', { name })
const dotOf = (name: string) => within(row(name)).queryByTestId('unread-dot') !== null
const badges = () => screen.queryAllByTestId('tab-unread').map((b) => b.textContent)

describe('operator console', () => {
  beforeEach(async () => {
    resetChannel({ uid: 'op', isAnonymous: false })
    signIn({ id: 'op', name: 'Olga Operator', role: 'super-admin', permissionCodes: [] })
    await seed({
      ...owners(),
      'guest_conversations/s1': { guestName: 'Vera', guestEmail: 'vera@visitor.test', lastMessage: 'hello', lastMessageAt: 500, isReadBySupport: false, status: 'open' },
    })
  })

  it('counts both inboxes, dots only unread open chats, and keeps the badges under a filter', async () => {
    mockRest({ 'GET /support/staff': [200, { data: team }] })
    show(<CustomerSupportPage />)
    expect(await screen.findByText('2 unread conversations')).toBeTruthy()
    expect(badges()).toEqual(['1', '1'])
    expect(dotOf('Olive')).toBe(true)
    expect(dotOf('Carl')).toBe(false) // completed
    expect(within(row('Mona')).getByText('→ Me Agent')).toBeTruthy()

    await userEvent.click(screen.getByRole('button', { name: 'Done' }))
    expect(within(screen.getByRole('list', { name: 'All Conversations' })).getAllByRole('button').map((b) => b.getAttribute('aria-label'))).toEqual(['Carl'])
    expect(badges()).toEqual(['1', '1'])

    await userEvent.click(screen.getByRole('tab', { name: /Guest Visitors/ }))
    expect(screen.getByText('Select a guest conversation')).toBeTruthy()
    await userEvent.click(row('Vera'))
    await waitFor(() => expect(channel.store.peek('guest_conversations/s1')?.isReadBySupport).toBe(true))
    expect(await screen.findByText('1 unread conversation')).toBeTruthy()
    expect(screen.getByText('Guest Visitor')).toBeTruthy()
  })

  it('shows a completed chat without a composer and changes a status with its notice', async () => {
    mockRest({ 'GET /support/staff': [200, { data: team }] })
    show(<CustomerSupportPage />)
    await userEvent.click(await screen.findByRole('button', { name: 'Carl' }))
    const panel = screen.getByRole('region', { name: 'Conversation' })
    expect(panel.textContent).toContain('This conversation is completed. Change status to reply.')
    expect(within(panel).queryByRole('textbox', { name: 'Message' })).toBeNull()

    await userEvent.click(row('Olive'))
    expect(within(panel).getByRole('textbox', { name: 'Message' })).toBeTruthy()
    await userEvent.click(within(panel).getByRole('button', { name: 'Status: Open' }))
    await userEvent.click(await screen.findByRole('menuitem', { name: 'On Hold' }))
    await waitFor(() => expect(channel.store.peek('support_conversations/c1')?.status).toBe('onhold'))
    expect(await within(panel).findByText(/placed on hold/)).toBeTruthy()
    expect(within(panel).getByText('Olga Operator · Platform Admin')).toBeTruthy()

    await userEvent.click(within(panel).getByRole('button', { name: 'Assign conversation' }))
    await userEvent.click(await screen.findByRole('menuitem', { name: 'Sky Support' }))
    await waitFor(() => expect(channel.store.peek('support_conversations/c1')).toMatchObject({ assignedToId: 'sky', assignedToName: 'Sky Support' }))
    expect(await within(panel).findByText('Assigned to Sky Support')).toBeTruthy()
  })

  it('makes a ticket from an owner chat and posts its reference into the chat', async () => {
    let posted: Call | undefined
    mockRest({
      'GET /support/staff': [200, { data: team }],
      'POST /support/tickets': (call) => {
        posted = call
        return [201, { data: { id: 't9', ticketRef: 'SUP-00009' } }]
      },
    })
    show(<CustomerSupportPage />)
    await userEvent.click(await screen.findByRole('button', { name: 'Olive' }))
    await userEvent.click(screen.getByRole('button', { name: 'Ticket' }))
    const dialog = screen.getByRole('dialog', { name: 'Create Support Ticket' })
    const create = within(dialog).getByRole('button', { name: 'Create Ticket' })
    expect((create as HTMLButtonElement).disabled).toBe(true)
    await userEvent.type(within(dialog).getByLabelText('Title *'), '  Printer jams ')
    await userEvent.selectOptions(within(dialog).getByLabelText('Priority'), 'high')
    await userEvent.selectOptions(within(dialog).getByLabelText('Assign To'), 'sky')
    await userEvent.click(create)

    expect(await screen.findByText('Ticket SUP-00009 created — confirmation email sent')).toBeTruthy()
    expect(posted?.body).toEqual({
      title: 'Printer jams',
      status: 'open',
      priority: 'high',
      conversationType: 'admin',
      conversationId: 'c1',
      customerId: 'id-Olive',
      customerName: 'Olive',
      assignedToId: 'sky',
      assignedToName: 'Sky Support',
    })
    expect(posted?.headers.get('Idempotency-Key')).toBeTruthy()
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull())
    const messages = channel.store.paths().filter((p) => p.startsWith('support_conversations/c1/messages/'))
    expect(messages.map((p) => channel.store.peek(p)?.content)).toEqual([
      '🎫 Support ticket created: **SUP-00009** — Printer jams\nOur team will reach out soon. Please keep this reference number for follow-ups.',
    ])
    // The bold reference is drawn as such.
    const bubble = await screen.findByText('SUP-00009')
    expect(bubble.tagName).toBe('STRONG')
  })

  it('toasts a refused ticket and posts nothing', async () => {
    mockRest({
      'GET /support/staff': [200, { data: team }],
      'POST /support/tickets': [403, { message: 'You do not have permission to do this' }],
    })
    show(<CustomerSupportPage />)
    await userEvent.click(await screen.findByRole('button', { name: 'Olive' }))
    await userEvent.click(screen.getByRole('button', { name: 'Ticket' }))
    const dialog = screen.getByRole('dialog', { name: 'Create Support Ticket' })
    await userEvent.type(within(dialog).getByLabelText('Title *'), 'Refused')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Create Ticket' }))
    expect(await screen.findByText('Failed to create ticket')).toBeTruthy()
    expect(screen.getByRole('dialog', { name: 'Create Support Ticket' })).toBeTruthy()
    expect(channel.store.paths().filter((p) => p.includes('/messages/'))).toEqual([])
  })
})

describe('agent console', () => {
  beforeEach(() => resetChannel({ uid: 'me', isAnonymous: false }))

  it('splits own chats from the pool, takes one and replies with Enter', async () => {
    signIn({ id: 'me', name: 'Me Agent', role: 'support-staff', permissionCodes: ['chat_support'] })
    await seed(owners({ 'support_conversations/c4': { customerName: 'Zed', assignedToId: 'other', status: 'open', isReadBySupport: false } }))
    mockRest({ 'POST /support/notify': [200, { data: {} }] })
    show(<AgentConsolePage />)
    expect(await screen.findByText('1 unread · 1 assigned to you · 2 unassigned')).toBeTruthy()
    expect(within(screen.getByRole('region', { name: 'My Conversations' })).getByRole('button', { name: 'Mona' })).toBeTruthy()
    const pool = screen.getByRole('region', { name: 'Unassigned Pool' })
    expect(within(pool).getAllByRole('button').map((b) => b.getAttribute('aria-label'))).toEqual(['Olive', 'Carl'])
    expect(screen.queryByRole('button', { name: 'Zed' })).toBeNull()
    // Completed but unread: the agent console still dots it.
    expect(dotOf('Carl')).toBe(true)

    await userEvent.click(row('Olive'))
    await userEvent.click(screen.getByRole('button', { name: 'Take this' }))
    await waitFor(() => expect(channel.store.peek('support_conversations/c1')).toMatchObject({ assignedToId: 'me', assignedToName: 'Me Agent' }))
    expect(await screen.findByText('Assigned to you')).toBeTruthy()
    expect(screen.queryByRole('button', { name: 'Take this' })).toBeNull()

    const send = screen.getByRole('button', { name: 'Send' }) as HTMLButtonElement
    expect(send.disabled).toBe(true)
    await userEvent.type(screen.getByRole('textbox', { name: 'Reply' }), 'On it{Enter}')
    await waitFor(() => expect(channel.store.peek('support_conversations/c1')?.lastMessage).toBe('On it'))
    const log = screen.getByRole('log', { name: 'Messages' })
    expect(await within(log).findByText('On it')).toBeTruthy()
    expect(within(log).getByText('Me Agent · Support')).toBeTruthy()
    expect((screen.getByRole('textbox', { name: 'Reply' }) as HTMLInputElement).value).toBe('')
  })

  it('tells a reader without "chat_support" that it may not reply', async () => {
    signIn({ id: 'me', name: 'Vee Viewer', role: 'support-staff', permissionCodes: ['view_customers'] })
    await seed(owners())
    show(<AgentConsolePage />)
    await userEvent.click(await screen.findByRole('button', { name: 'Olive' }))
    expect(screen.getByText("You don't have permission to reply")).toBeTruthy()
    expect(screen.queryByRole('button', { name: 'Take this' })).toBeNull()
    expect(screen.queryByRole('textbox', { name: 'Reply' })).toBeNull()
  })

  it('says so when nothing is there', async () => {
    signIn({ id: 'me', name: 'Me Agent', role: 'support-staff', permissionCodes: ['chat_support'] })
    show(<AgentConsolePage />)
    expect(await screen.findByText('No conversations available')).toBeTruthy()
    expect(screen.getByText('All caught up · 0 assigned to you · 0 unassigned')).toBeTruthy()
    expect(screen.getByText('Select a conversation')).toBeTruthy()
  })
})
