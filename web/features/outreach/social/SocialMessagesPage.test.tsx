import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { Toaster } from 'sonner'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import { answer, serve } from '@core/pageTesting'
import SocialMessagesPage from './SocialMessagesPage'

vi.setConfig({ testTimeout: 30000 })

const MARCO = '447700900321'

function mockServer(send: () => [number, unknown] = () => [200, { data: { success: true, id: 'wamid.1' } }]) {
  return serve({
    'GET /whatsapp/conversations': () => [
      { contactPhone: MARCO, contactName: 'Marco Rossi', lastMessage: 'Any discount?', lastMessageAt: new Date().toISOString(), unreadCount: 2 },
    ],
    [`GET /whatsapp/messages/${MARCO}`]: () => ({
      messages: [{ id: 'm1', body: 'Any discount?', direction: 'inbound', createdAt: '2027-01-15T10:00:00Z', type: 'text' }],
    }),
    [`PATCH /whatsapp/messages/${MARCO}/read`]: () => ({ unreadCount: 0 }),
    'POST /whatsapp/send': () => answer(...send()),
  })
}

function renderPage(codes: string[]) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Staff', role: 'staff', permissionCodes: codes }))
  render(
    <Provider store={createStoreWith()}>
      <SocialMessagesPage />
      <Toaster />
    </Provider>,
  )
}

beforeEach(() => {
  Element.prototype.scrollIntoView = vi.fn()
})

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

async function openMarco() {
  const user = userEvent.setup()
  await user.click(await screen.findByRole('button', { name: /Marco Rossi/ }))
  await screen.findByText('Any discount?', { selector: 'p.whitespace-pre-wrap' })
  return { user, box: screen.getByRole('textbox', { name: 'Message' }) }
}

describe('SocialMessagesPage', () => {
  it('shows a WhatsApp-only user "All" and "WA" and no samples, and opening clears the badge', async () => {
    const calls = mockServer()
    renderPage(['access_whatsapp'])
    const group = screen.getByRole('group', { name: 'Platforms' })
    expect(within(group).getAllByRole('button').map((b) => b.textContent)).toEqual(['All', 'WA'])
    expect(await screen.findByLabelText('2 unread')).toBeTruthy()
    expect(screen.queryByText('Nora Blake')).toBeNull()
    expect(screen.queryByText(/Sample data/)).toBeNull()
    await openMarco()
    await waitFor(() => expect(screen.queryByLabelText('2 unread')).toBeNull())
    expect(calls.some((c) => c.method === 'PATCH' && c.path === `/whatsapp/messages/${MARCO}/read`)).toBe(true)
  })

  it('shows no WhatsApp conversations without the code, and the samples with their notice', async () => {
    const calls = mockServer()
    renderPage(['access_facebook'])
    expect(await screen.findByText('Nora Blake')).toBeTruthy()
    expect(screen.queryByText('Kai Mendes')).toBeNull()
    expect(screen.getByText('Sample data — nothing on this page reaches a social network.')).toBeTruthy()
    await waitFor(() => expect(calls.some((c) => c.path === '/whatsapp/conversations')).toBe(true))
    expect(screen.queryByText('Marco Rossi')).toBeNull()
  })

  it('sends with Enter, adds a line with Shift+Enter and ignores a blank box', async () => {
    const calls = mockServer()
    renderPage(['access_whatsapp'])
    const { user, box } = await openMarco()
    await user.type(box, '   {Enter}')
    expect(calls.filter((c) => c.path === '/whatsapp/send')).toHaveLength(0)
    await user.clear(box)
    await user.type(box, 'Yes,{Shift>}{Enter}{/Shift}10% off')
    expect(box).toHaveProperty('value', 'Yes,\n10% off')
    await user.keyboard('{Enter}')
    await screen.findByText('Yes, 10% off', { normalizer: (t) => t.replace(/\s+/g, ' ') })
    expect(calls.find((c) => c.path === '/whatsapp/send')?.body).toEqual({ to: MARCO, message: 'Yes,\n10% off' })
    expect(box).toHaveProperty('value', '')
  })

  it.each([
    ['an answer without success', () => [200, { data: { success: false } }] as [number, unknown], 'Message not sent'],
    ['a refusal', () => [409, { message: 'WhatsApp is not set up for this business' }] as [number, unknown], 'WhatsApp is not set up for this business'],
  ])('puts the text back after %s', async (_, send, toast) => {
    mockServer(send)
    renderPage(['access_whatsapp'])
    const { user, box } = await openMarco()
    await user.type(box, 'Hello{Enter}')
    await screen.findByText(toast)
    expect(box).toHaveProperty('value', 'Hello')
    expect(screen.getAllByText(/Hello/).filter((e) => e.tagName === 'P')).toHaveLength(0)
  })
})
