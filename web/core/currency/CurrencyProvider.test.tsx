import { act, render, screen, waitFor } from '@testing-library/react'
import { Provider } from 'react-redux'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { setActiveBranch } from '@core/branchSlice'
import { createStoreWith } from '@core/store'
import { CurrencyProvider, useCurrency } from './CurrencyProvider'

type Answer = { status: number; body: unknown }

/** Routes the mocked fetch: "/admin/settings" answers from `settings` (per branch header), rates from `rates`. */
function mockServer(settings: (branchId: string | null) => Answer, rates: Answer) {
  const calls: Array<{ url: string; branchId: string | null }> = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = String(input)
    const branchId = new Headers(init?.headers).get('X-Branch-Id')
    calls.push({ url, branchId })
    const answer = url.endsWith('/api/v1/admin/settings') ? settings(branchId) : url.endsWith('/v6/latest/USD') ? rates : { status: 404, body: {} }
    return new Response(JSON.stringify(answer.body), { status: answer.status, headers: { 'Content-Type': 'application/json' } })
  })
  return calls
}

function signIn(user: Record<string, unknown>) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Owner', ...user }))
}

function Probe() {
  const c = useCurrency()
  return (
    <dl>
      <dt>symbol</dt>
      <dd data-testid="symbol">{c.symbol}</dd>
      <dd data-testid="fmt">{c.fmt(1234.5)}</dd>
      <dd data-testid="usd">{c.fmtFromUSD(10)}</dd>
      <dd data-testid="terms">{c.invoiceTerms}</dd>
      <dd data-testid="rates">{c.rates ? 'loaded' : 'none'}</dd>
    </dl>
  )
}

function renderWithStore() {
  const store = createStoreWith()
  render(
    <Provider store={store}>
      <CurrencyProvider>
        <Probe />
      </CurrencyProvider>
    </Provider>,
  )
  return store
}

const text = (id: string) => screen.getByTestId(id).textContent

afterEach(() => {
  vi.restoreAllMocks()
})

describe('CurrencyProvider', () => {
  it('takes the currency from the country of the settings and converts with the loaded rates', async () => {
    signIn({ role: 'admin' })
    mockServer(
      () => ({ status: 200, body: { data: { currency: '', country: 'Germany', invoiceTerms: 'Net 30' } } }),
      { status: 200, body: { rates: { EUR: 0.5 } } },
    )
    renderWithStore()
    await waitFor(() => expect(text('rates')).toBe('loaded'))
    await waitFor(() => expect(text('symbol')).toBe('€'))
    expect(text('fmt')).toBe('€1,234.50')
    expect(text('usd')).toBe('€5.00')
    expect(text('terms')).toBe('Net 30')
    expect(localStorage.getItem('biz_currency')).toBe('EUR')
  })

  it('shows US-dollar amounts in dollars while the rate service fails', async () => {
    signIn({ role: 'admin', currency: 'PKR' })
    const calls = mockServer(() => ({ status: 200, body: { data: { currency: 'PKR' } } }), { status: 503, body: {} })
    vi.spyOn(console, 'error').mockImplementation(() => {})
    renderWithStore()
    await waitFor(() => expect(calls.some((c) => c.url.endsWith('/v6/latest/USD'))).toBe(true))
    await waitFor(() => expect(calls.some((c) => c.url.endsWith('/admin/settings'))).toBe(true))
    expect(text('symbol')).toBe('Rs')
    expect(text('fmt')).toBe('Rs1,234.50')
    expect(text('usd')).toBe('$10.00')
  })

  it.each(['super-admin', 'support-staff', 'affiliate', 'project-client'])('keeps the stored currency and never asks a business\'s settings for a %s', async (role) => {
    signIn({ role })
    localStorage.setItem('biz_currency', 'GBP')
    const calls = mockServer(() => ({ status: 200, body: { data: { currency: 'PKR' } } }), { status: 200, body: { rates: { GBP: 0.8 } } })
    renderWithStore()
    await waitFor(() => expect(text('rates')).toBe('loaded'))
    expect(text('symbol')).toBe('£')
    expect(calls.map((c) => c.url).filter((u) => u.includes('/admin/settings'))).toEqual([])
  })

  it('falls back to dollars and stores "USD" for settings without a known country', async () => {
    signIn({ role: 'admin' })
    localStorage.setItem('biz_currency', 'PKR')
    mockServer(() => ({ status: 200, body: { data: { country: 'Atlantis' } } }), { status: 200, body: { rates: {} } })
    renderWithStore()
    await waitFor(() => expect(localStorage.getItem('biz_currency')).toBe('USD'))
    expect(text('symbol')).toBe('$')
  })

  it('reloads the settings with the branch header when the branch changes', async () => {
    signIn({ role: 'admin', currency: 'USD' })
    const calls = mockServer(
      (branchId) => ({ status: 200, body: { data: branchId === '2' ? { currency: 'AED', invoiceTerms: null } : { currency: 'USD', invoiceTerms: 'Main terms' } } }),
      { status: 200, body: { rates: { AED: 3.67 } } },
    )
    const store = renderWithStore()
    await waitFor(() => expect(text('terms')).toBe('Main terms'))
    act(() => {
      store.dispatch(setActiveBranch({ id: 2, name: 'Second Branch', isMain: false, isSuperAdmin: false }))
    })
    await waitFor(() => expect(text('symbol')).toBe('د.إ'))
    expect(text('terms')).toBe('')
    expect(text('usd')).toBe('د.إ36.70')
    expect(calls.filter((c) => c.url.endsWith('/admin/settings')).map((c) => c.branchId)).toEqual([null, '2'])
  })

  it('keeps its currency when the settings request fails', async () => {
    signIn({ role: 'admin', currency: 'INR' })
    const calls = mockServer(() => ({ status: 500, body: { message: 'down' } }), { status: 200, body: { rates: { INR: 83 } } })
    renderWithStore()
    await waitFor(() => expect(text('rates')).toBe('loaded'))
    await waitFor(() => expect(calls.some((c) => c.url.endsWith('/admin/settings'))).toBe(true))
    expect(text('symbol')).toBe('₹')
    expect(text('usd')).toBe('₹830.00')
  })
})

describe('useCurrency outside a provider', () => {
  it('formats in dollars without grouping and converts nothing', () => {
    function Bare() {
      const c = useCurrency()
      return (
        <span>
          {c.currency} {c.symbol} {c.fmt(1234.5)} {c.fmtFromUSD(null)} {c.convertFromUSD(7)}
        </span>
      )
    }
    render(<Bare />)
    expect(screen.getByText('USD $ $1234.50 — 7')).toBeInTheDocument()
  })
})
