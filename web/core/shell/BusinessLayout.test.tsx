import { useEffect, useState } from 'react'
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest'
import { act, render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { apiFetch } from '@core/api'
import { fakeServer, json, type Answer } from '@core/auth/authTesting'
import * as firebase from '@core/firebase/firebase'
import { renderRoutes, signIn } from '@core/testing'
import BusinessLayout from './BusinessLayout'
import { FEEDBACK_SNOOZE_MS } from './FeedbackPrompt'
import { UNREAD_POLL_MS, useLayoutContext } from './LayoutProvider'

const owner = { id: 'u1', name: 'Olive Owner', role: 'admin' as const, businessName: 'Olive Shop', permissionCodes: [] }
const mainAnswer = { id: 'biz1', name: 'Olive Shop', isMain: true, phone: null, country: null, businessType: 'Retail', status: 'Active' }
const secondAnswer = { id: 'br2', name: 'Harbour Branch', isMain: false, phone: null, country: null, businessType: 'Retail', status: 'Active' }

let mounts = 0
let branchHeaders: Array<string | null> = []

/** A page that counts its mounts and loads something, as pages do. */
function ProbePage() {
  const { refreshBranches } = useLayoutContext()
  const [loaded, setLoaded] = useState('')
  useEffect(() => {
    mounts += 1
    void apiFetch('/admin/probe').then(async (r) => setLoaded(r.ok ? 'loaded' : 'failed'))
  }, [])
  return (
    <div>
      <p>Probe page {loaded}</p>
      <button type="button" onClick={() => void refreshBranches()}>
        Reload branches
      </button>
    </div>
  )
}

const routes = [{ path: '/admin/*', element: <BusinessLayout><ProbePage /></BusinessLayout> }]

function answers(extra: Record<string, Answer> = {}): Record<string, Answer> {
  return {
    'GET /user/profile': () => json(200, { data: { ...owner, profileImg: null } }),
    'GET /admin/settings': () => json(200, { data: { logoUrl: null } }),
    'GET /admin/branches': () => json(200, { data: { main: mainAnswer, branches: [secondAnswer] } }),
    'GET /notifications/unread-count': () => json(200, { data: { count: 3 } }),
    'GET /public/apk': () => json(200, { data: { apkUrl: null } }),
    'GET /admin/feedback/status': () => json(200, { data: { eligible: false } }),
    'GET /platform/announcement': () => json(200, { data: { text: null } }),
    'GET /admin/probe': (): Response => {
      branchHeaders.push(lastProbeHeader)
      return json(200, { data: [] })
    },
    ...extra,
  }
}
let lastProbeHeader: string | null = null

function countOf(sent: Array<{ method: string; path: string }>, key: string) {
  return sent.filter((r) => `${r.method} ${r.path}` === key).length
}

beforeAll(async () => {
  // Loaded once so that the first test does not wait for the modules.
  await import('./Sidebar')
})

beforeEach(() => {
  mounts = 0
  branchHeaders = []
  vi.spyOn(firebase, 'firebaseSignIn').mockResolvedValue('uid')
})

afterEach(() => {
  vi.useRealTimers()
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

function installServer(extra: Record<string, Answer> = {}) {
  const server = fakeServer(answers(extra))
  const inner = server.fetchMock.getMockImplementation()!
  server.fetchMock.mockImplementation(async (input: RequestInfo | URL, init?: RequestInit) => {
    lastProbeHeader = new Headers(init?.headers).get('X-Branch-Id')
    return inner(input, init)
  })
  return server
}

describe('useLayoutContext', () => {
  it('throws its text outside LayoutProvider', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    function Reader() {
      useLayoutContext()
      return null
    }
    expect(() => render(<Reader />)).toThrow('useLayoutContext must be used inside LayoutProvider')
  })
})

describe('the shell\'s background work', () => {
  it('loads the branch list with the main business first and polls the unread count every 30 seconds', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] })
    signIn(owner)
    const { sent } = installServer()
    const view = await renderRoutes(routes, '/admin/probe')
    await screen.findByText('Probe page loaded')

    await waitFor(() => expect(view.store.getState().branch.branches).toHaveLength(2))
    expect(view.store.getState().branch.branches).toEqual([
      { id: 'biz1', name: 'Olive Shop', isMain: true, isSuperAdmin: false },
      { id: 'br2', name: 'Harbour Branch', isMain: false, isSuperAdmin: false },
    ])
    expect(countOf(sent, 'GET /notifications/unread-count')).toBe(1)
    expect(await screen.findByTestId('unread-badge')).toHaveTextContent('3')

    await act(async () => vi.advanceTimersByTime(UNREAD_POLL_MS - 1))
    expect(countOf(sent, 'GET /notifications/unread-count')).toBe(1)
    await act(async () => vi.advanceTimersByTime(1))
    expect(countOf(sent, 'GET /notifications/unread-count')).toBe(2)
    await act(async () => vi.advanceTimersByTime(UNREAD_POLL_MS))
    expect(countOf(sent, 'GET /notifications/unread-count')).toBe(3)

    // Leaving the portal stops the poll.
    view.unmount()
    await act(async () => vi.advanceTimersByTime(3 * UNREAD_POLL_MS))
    expect(countOf(sent, 'GET /notifications/unread-count')).toBe(3)
    // The profile is refreshed and read for the avatar.
    expect(countOf(sent, 'GET /user/profile')).toBe(2)
  })

  it('keeps the last branch list, count and shell when the background requests fail', async () => {
    signIn(owner)
    const server = installServer()
    const view = await renderRoutes(routes, '/admin/probe')
    await waitFor(() => expect(view.store.getState().branch.branches).toHaveLength(2))
    await screen.findByTestId('unread-badge')

    const failing = (): Response => json(500, { message: 'down' })
    server.fetchMock.mockImplementation(async (input: RequestInfo | URL) => {
      const path = String(input)
      if (path.includes('/admin/branches')) throw new TypeError('Failed to fetch')
      return failing()
    })
    await userEvent.click(screen.getByRole('button', { name: 'Reload branches' }))
    await userEvent.click(screen.getByRole('button', { name: 'Refresh page' }))
    await screen.findByText('Probe page failed')
    expect(view.store.getState().branch.branches).toHaveLength(2)
    expect(screen.getByTestId('unread-badge')).toHaveTextContent('3')
    expect(screen.getByText('Coming Soon')).toBeInTheDocument()
  })

  it('lists no branches for an employee without the businesses code', async () => {
    signIn({ id: 'u2', role: 'cashier', permissionCodes: ['pos_sales'] })
    const { sent } = installServer()
    await renderRoutes(routes, '/admin/probe')
    await screen.findByText('Probe page loaded')
    expect(countOf(sent, 'GET /admin/branches')).toBe(0)
    expect(screen.queryByText('Active Branch')).not.toBeInTheDocument()
  })
})

describe('the bell', () => {
  it.each([
    [99, '99'],
    [100, '99+'],
    [150, '99+'],
  ])('shows %i unread as "%s"', async (count, text) => {
    signIn(owner)
    installServer({ 'GET /notifications/unread-count': () => json(200, { data: { count } }) })
    await renderRoutes(routes, '/admin/probe')
    await waitFor(() => expect(screen.getByTestId('unread-badge')).toHaveTextContent(text))
    expect(screen.getByTestId('unread-badge').textContent).toBe(text)
  })

  it('shows no badge at 0, and the empty panel', async () => {
    signIn(owner)
    installServer({
      'GET /notifications/unread-count': () => json(200, { data: { count: 0 } }),
      'GET /notifications': () => json(200, { data: { data: [], total: 0, unreadCount: 0 } }),
    })
    await renderRoutes(routes, '/admin/probe')
    await screen.findByText('Probe page loaded')
    expect(screen.queryByTestId('unread-badge')).not.toBeInTheDocument()
    await userEvent.click(screen.getByRole('button', { name: 'Notifications' }))
    expect(await screen.findByText('No notifications yet')).toBeInTheDocument()
    expect(screen.queryByText('Mark all read')).not.toBeInTheDocument()
  })

  it('opens on the newest entries, marks a clicked unread one read and all with "Mark all read"', async () => {
    signIn(owner)
    const minutesAgo = (m: number) => new Date(Date.now() - m * 60_000).toISOString()
    const list = [
      { id: 'n1', title: 'Low stock', message: 'Three products', notificationType: 'stock', isRead: false, insertedDate: minutesAgo(5) },
      { id: 'n2', title: 'Leave approved', message: 'Enjoy', notificationType: 'leave', isRead: true, insertedDate: minutesAgo(3 * 60) },
      { id: 'n3', title: 'Welcome', message: 'Hello', notificationType: 'general', isRead: false, insertedDate: minutesAgo(2 * 24 * 60) },
    ]
    const { sent } = installServer({
      'GET /notifications/unread-count': () => json(200, { data: { count: 100 } }),
      'GET /notifications': () => json(200, { data: { data: list, total: 3, unreadCount: 100 } }),
      'PATCH /notifications/n1/read': () => json(200, {}),
      'PATCH /notifications/read-all': () => json(200, {}),
    })
    await renderRoutes(routes, '/admin/probe')
    await waitFor(() => expect(screen.getByTestId('unread-badge')).toHaveTextContent('99+'))

    // The bell's name carries the count its badge shows.
    await userEvent.click(screen.getByRole('button', { name: 'Notifications, 99+ unread' }))
    const panel = await screen.findByRole('dialog', { name: 'Notifications' })
    await within(panel).findByText('Low stock')
    expect(sent.some((r) => r.path === '/notifications')).toBe(true)
    expect(within(panel).getByText('100 new')).toBeInTheDocument()
    expect(within(panel).getByText('5m ago')).toBeInTheDocument()
    expect(within(panel).getByText('3h ago')).toBeInTheDocument()
    expect(within(panel).getByText('2d ago')).toBeInTheDocument()

    await userEvent.click(within(panel).getByText('Leave approved'))
    expect(countOf(sent, 'PATCH /notifications/n2/read')).toBe(0)
    await userEvent.click(within(panel).getByText('Low stock'))
    await waitFor(() => expect(screen.getByTestId('unread-badge')).toHaveTextContent('99'))
    expect(screen.getByTestId('unread-badge').textContent).toBe('99')

    await userEvent.click(within(panel).getByText('Mark all read'))
    await waitFor(() => expect(screen.queryByTestId('unread-badge')).not.toBeInTheDocument())
    expect(countOf(sent, 'PATCH /notifications/read-all')).toBe(1)

    // A press outside closes the panel.
    await userEvent.click(screen.getByText(/Probe page/))
    expect(screen.queryByRole('dialog', { name: 'Notifications' })).not.toBeInTheDocument()
  })
})

describe('branch switch and refresh', () => {
  it('re-create the page; after a switch its requests carry the branch', async () => {
    signIn(owner)
    installServer()
    const view = await renderRoutes(routes, '/admin/probe')
    await screen.findByText('Probe page loaded')
    expect(mounts).toBe(1)

    const sidebar = screen.getByRole('complementary', { name: 'Sidebar' })
    await userEvent.click(await within(sidebar).findByRole('button', { name: /Olive Shop/, expanded: false }))
    await userEvent.click(screen.getByRole('option', { name: 'Harbour Branch' }))
    await waitFor(() => expect(mounts).toBe(2))
    await waitFor(() => expect(branchHeaders.at(-1)).toBe('br2'))
    expect(view.store.getState().branch.activeBranch).toMatchObject({ id: 'br2', isMain: false })
    // The top bar names the branch.
    expect(screen.getAllByText('Harbour Branch').length).toBeGreaterThan(0)

    await userEvent.click(screen.getByRole('button', { name: 'Refresh page' }))
    await waitFor(() => expect(mounts).toBe(3))
    expect(screen.getByRole('button', { name: 'Refresh page' })).toBeDisabled()

    // Back to the main business: no branch header any more.
    await userEvent.click(within(sidebar).getByRole('button', { name: /Harbour Branch/, expanded: false }))
    await userEvent.click(screen.getByRole('option', { name: /Olive Shop/ }))
    await waitFor(() => expect(mounts).toBe(4))
    await waitFor(() => expect(branchHeaders.at(-1)).toBeNull())
    expect(view.store.getState().branch.activeBranch).toBeNull()
  })

  it('in branch mode the menu leaves out the whole-business pages', async () => {
    signIn({ ...owner, permissionCodes: [] })
    localStorage.setItem('pos_active_branch', JSON.stringify({ id: 'br2', name: 'Harbour Branch', isMain: false, isSuperAdmin: false }))
    installServer()
    await renderRoutes(routes, '/admin/probe')
    const menu = await screen.findByRole('navigation', { name: 'Main menu' })
    expect(within(menu).getByRole('link', { name: 'POS' })).toBeInTheDocument()
    expect(within(menu).queryByRole('link', { name: 'My Businesses' })).not.toBeInTheDocument()
    expect(within(menu).queryByRole('link', { name: 'Integrations' })).not.toBeInTheDocument()
    expect(within(menu).queryByRole('link', { name: 'Dashboard' })).not.toBeInTheDocument()
  })
})

describe('the mobile-app link', () => {
  it('offers the download when the server names one', async () => {
    signIn(owner)
    installServer({ 'GET /public/apk': () => json(200, { data: { apkUrl: 'https://example.com/app.apk' } }) })
    await renderRoutes(routes, '/admin/probe')
    const link = await screen.findByTitle('Download Android App')
    expect(link).toHaveAttribute('href', 'https://example.com/app.apk')
    expect(link).toHaveTextContent('Download App')
  })
})

describe('the platform announcement', () => {
  it('shows while switched on, and stays closed after its reader closes it until the text changes', async () => {
    signIn(owner)
    let text: string | null = 'Maintenance tonight at 22:00'
    installServer({ 'GET /platform/announcement': () => json(200, { data: { text } }) })
    const first = await renderRoutes(routes, '/admin/probe')
    const banner = await screen.findByRole('status', { name: 'Announcement' })
    expect(banner).toHaveTextContent('Maintenance tonight at 22:00')
    await userEvent.click(within(banner).getByRole('button', { name: 'Close announcement' }))
    expect(screen.queryByRole('status', { name: 'Announcement' })).not.toBeInTheDocument()
    first.unmount()

    const again = await renderRoutes(routes, '/admin/probe')
    await screen.findByText('Probe page loaded')
    expect(screen.queryByRole('status', { name: 'Announcement' })).not.toBeInTheDocument()
    again.unmount()

    text = 'New prices from Monday'
    await renderRoutes(routes, '/admin/probe')
    expect(await screen.findByRole('status', { name: 'Announcement' })).toHaveTextContent('New prices from Monday')
  })

  it('shows nothing while switched off', async () => {
    signIn(owner)
    const { sent } = installServer()
    await renderRoutes(routes, '/admin/probe')
    await screen.findByText('Probe page loaded')
    await waitFor(() => expect(countOf(sent, 'GET /platform/announcement')).toBe(1))
    expect(screen.queryByRole('status', { name: 'Announcement' })).not.toBeInTheDocument()
  })
})

describe('the feedback prompt', () => {
  it('opens when the server says so; "Maybe later" snoozes it for 14 days', async () => {
    signIn(owner)
    installServer({ 'GET /admin/feedback/status': () => json(200, { data: { eligible: true } }) })
    await renderRoutes(routes, '/admin/probe')
    await screen.findByText("How's Tolvaro working for you?")
    expect(screen.getByRole('button', { name: 'Submit feedback' })).toBeDisabled()
    const before = Date.now()
    await userEvent.click(screen.getByRole('button', { name: 'Maybe later' }))
    const until = Number(localStorage.getItem('tolvaro_feedback_dismissed_until'))
    expect(until).toBeGreaterThanOrEqual(before + FEEDBACK_SNOOZE_MS)
    expect(until).toBeLessThanOrEqual(Date.now() + FEEDBACK_SNOOZE_MS)
    expect(screen.queryByText("How's Tolvaro working for you?")).not.toBeInTheDocument()
  })

  it('asks nothing while snoozed', async () => {
    signIn(owner)
    localStorage.setItem('tolvaro_feedback_dismissed_until', String(Date.now() + 60_000))
    const { sent } = installServer({ 'GET /admin/feedback/status': () => json(200, { data: { eligible: true } }) })
    await renderRoutes(routes, '/admin/probe')
    await screen.findByText('Probe page loaded')
    expect(countOf(sent, 'GET /admin/feedback/status')).toBe(0)
  })

  it('sends the rating and trimmed comment, shows the server\'s refusal, and closes on success', async () => {
    signIn(owner)
    localStorage.setItem('tolvaro_feedback_dismissed_until', String(Date.now() - 1))
    let refuse = true
    const { sent } = installServer({
      'GET /admin/feedback/status': () => json(200, { data: { eligible: true } }),
      'POST /admin/feedback': () => (refuse ? json(422, { message: 'rating must be between 1 and 5' }) : json(201, { data: {} })),
    })
    await renderRoutes(routes, '/admin/probe')
    await screen.findByText("How's Tolvaro working for you?")
    await userEvent.click(screen.getByRole('button', { name: '4 stars' }))
    await userEvent.type(screen.getByPlaceholderText("Anything you'd like to share? (optional)"), '  Fast checkout  ')
    await userEvent.click(screen.getByRole('button', { name: 'Submit feedback' }))
    expect(await screen.findByRole('alert')).toHaveTextContent('rating must be between 1 and 5')
    expect(sent.find((r) => r.path === '/admin/feedback')?.body).toEqual({ rating: 4, comment: 'Fast checkout' })

    refuse = false
    await userEvent.click(screen.getByRole('button', { name: 'Submit feedback' }))
    await waitFor(() => expect(screen.queryByText("How's Tolvaro working for you?")).not.toBeInTheDocument())
    expect(localStorage.getItem('tolvaro_feedback_dismissed_until')).toBeNull()
  })
})
