import { fireEvent, render, screen, waitFor } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import LeaseSigningPage from './LeaseSigningPage'

vi.setConfig({ testTimeout: 20000 })

interface Call {
  method: string
  path: string
  headers: Headers
  body: unknown
}

const PICTURE = 'data:image/png;base64,iVBORw0KGgo='
const summary = { documentLabel: 'Lease Agreement LSE-00003 — Harbor View Residences, Unit 101', signerName: 'Omar Haddad', signerRole: 'tenant' }

function mockServer(answer: (call: Call) => [number, unknown] | [number, string]) {
  const calls: Call[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const call = {
      method: init?.method ?? 'GET',
      path: url.pathname.replace('/api/v1', ''),
      headers: new Headers(init?.headers),
      body: typeof init?.body === 'string' ? JSON.parse(init.body) : undefined,
    }
    calls.push(call)
    const [status, body] = answer(call)
    return new Response(typeof body === 'string' ? body : JSON.stringify(body), { status })
  })
  return calls
}

function renderPage(token = 'tok_123') {
  const router = createMemoryRouter([{ path: '/sign/:token', element: <LeaseSigningPage /> }], { initialEntries: [`/sign/${token}`] })
  render(<RouterProvider router={router} />)
}

const draw = (canvas: HTMLElement) => {
  fireEvent.mouseDown(canvas, { clientX: 10, clientY: 10 })
  fireEvent.mouseMove(canvas, { clientX: 60, clientY: 30 })
  fireEvent.mouseUp(canvas)
}

beforeEach(() => {
  // Someone is signed in in the same window: the page must not send their token or branch.
  localStorage.setItem('pos_access_token', 'staff-token')
  localStorage.setItem('pos_active_branch', JSON.stringify({ id: 'b2', name: 'Second Branch' }))
  const ctx = { clearRect: vi.fn(), beginPath: vi.fn(), moveTo: vi.fn(), lineTo: vi.fn(), stroke: vi.fn() }
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(ctx as never)
  vi.spyOn(HTMLCanvasElement.prototype, 'toDataURL').mockReturnValue(PICTURE)
})

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

describe('LeaseSigningPage', () => {
  it('sends nothing from an untouched or cleared pad, then signs with a plain request', async () => {
    const user = userEvent.setup()
    const calls = mockServer((c) => (c.method === 'GET' ? [200, { data: summary }] : [200, { data: { status: 'Signed' } }]))
    renderPage()
    await screen.findByRole('heading', { name: summary.documentLabel })
    expect(screen.getByText('Hi Omar Haddad, please review and sign below as the tenant.')).toBeTruthy()
    const pad = screen.getByRole('img', { name: 'Signature pad' })
    const submit = screen.getByRole('button', { name: 'Sign & Submit' })
    const posts = () => calls.filter((c) => c.method === 'POST')

    await user.click(submit)
    draw(pad)
    await user.click(screen.getByRole('button', { name: 'Clear' }))
    await user.click(submit)
    expect(posts()).toEqual([])

    draw(pad)
    await user.click(submit)
    await screen.findByText('Signed Successfully')
    expect(screen.getByText('Thank you — your signature has been recorded.')).toBeTruthy()
    expect(posts().map((c) => [c.path, c.body, c.headers.get('Content-Type')])).toEqual([
      ['/public/lease-signature/tok_123/sign', { signatureImageDataUrl: PICTURE }, 'application/json'],
    ])
    for (const c of calls) {
      expect(c.headers.get('Authorization')).toBeNull()
      expect(c.headers.get('X-Branch-Id')).toBeNull()
    }
  })

  it.each([
    [410, { message: 'This document has already been signed.' }, 'This document has already been signed.'],
    [404, 'not json', 'This signature link is invalid.'],
    [200, { data: null }, 'This signature link is invalid.'],
  ])('a link answered %s shows why it cannot load', async (status, body, text) => {
    mockServer(() => [status, body as never])
    renderPage()
    await screen.findByText('Unable to Load')
    expect(screen.getByText(text)).toBeTruthy()
    expect(screen.queryByRole('button', { name: 'Sign & Submit' })).toBeNull()
  })

  it('keeps the pad after a refused submission, and declines with the reason', async () => {
    const user = userEvent.setup()
    const calls = mockServer((c) => {
      if (c.method === 'GET') return [200, { data: summary }]
      if (c.path.endsWith('/sign')) return [409, { message: 'This lease is no longer active.' }]
      return [200, { data: { status: 'Declined' } }]
    })
    renderPage()
    const pad = await screen.findByRole('img', { name: 'Signature pad' })
    draw(pad)
    await user.click(screen.getByRole('button', { name: 'Sign & Submit' }))
    await screen.findByText('This lease is no longer active.')
    expect(screen.getByText('Unable to Load')).toBeTruthy()
    expect(screen.getByRole('button', { name: 'Sign & Submit' })).toBeTruthy()

    await user.click(screen.getByRole('button', { name: 'Decline' }))
    const overlay = screen.getByRole('dialog', { name: 'Decline to Sign?' })
    await user.type(screen.getByLabelText('Reason (optional)'), '  Wrong rent ')
    await user.click(screen.getByRole('button', { name: 'Confirm' }))
    await screen.findByText("You've declined to sign this document.")
    expect(overlay.isConnected).toBe(false)
    expect(calls.filter((c) => c.path.endsWith('/decline')).map((c) => c.body)).toEqual([{ reason: 'Wrong rent' }])
  })

  it('leaves an empty reason out and shows a failed decline above the pad', async () => {
    const user = userEvent.setup()
    const calls = mockServer((c) => (c.method === 'GET' ? [200, { data: summary }] : [500, 'oops']))
    renderPage()
    await user.click(await screen.findByRole('button', { name: 'Decline' }))
    await user.click(screen.getByRole('button', { name: 'Confirm' }))
    await screen.findByText('Failed to decline')
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull())
    expect(calls.filter((c) => c.path.endsWith('/decline')).map((c) => c.body)).toEqual([{}])
    expect(screen.getByRole('img', { name: 'Signature pad' })).toBeTruthy()
  })
})
