import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { MemoryRouter, Route, Routes, useLocation } from 'react-router'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { CurrencyProvider } from '@core/currency/CurrencyProvider'
import { createStoreWith } from '@core/store'
import RealEstateDashboardPage from './RealEstateDashboardPage'
import { dashboardGroups, type RealEstateDashboard } from './dashboardRules'

vi.setConfig({ testTimeout: 30000 })

const answer: RealEstateDashboard = {
  properties: { total: 2, totalUnits: 4, unitsByStatus: { Available: 3 } },
  leads: { active: 5 },
  deals: { open: { count: 2, valueUSD: 1000 }, wonThisMonth: { count: 1, valueUSD: 300 } },
  leases: { active: { count: 3, monthlyValueUSD: 4850 } },
  rent: { dueSoonCount: 2, overdue: { count: 1, amountUSD: 120.5 } },
  maintenance: { open: 4, urgent: 1 },
  viewings: { upcoming: 6 },
}

function mockServer(dashboard: { status: number; body: unknown }) {
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input) => {
    const url = String(input)
    const reply = url.endsWith('/admin/real-estate/dashboard')
      ? dashboard
      : url.endsWith('/admin/settings')
        ? { status: 200, body: { data: { currency: 'EUR' } } }
        : url.endsWith('/v6/latest/USD')
          ? { status: 200, body: { rates: { EUR: 0.5 } } }
          : { status: 404, body: {} }
    return new Response(JSON.stringify(reply.body), { status: reply.status, headers: { 'Content-Type': 'application/json' } })
  })
}

function Where() {
  return <p data-testid="where">{useLocation().pathname}</p>
}

function renderPage() {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Owner', role: 'admin' }))
  render(
    <Provider store={createStoreWith()}>
      <CurrencyProvider>
        <MemoryRouter initialEntries={['/admin/real-estate/dashboard']}>
          <Routes>
            <Route path="/admin/real-estate/dashboard" element={<RealEstateDashboardPage />} />
            <Route path="*" element={<Where />} />
          </Routes>
        </MemoryRouter>
      </CurrencyProvider>
    </Provider>,
  )
}

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

describe('dashboardGroups', () => {
  it.each([
    ['Leased Units', answer, 0],
    ['Available Units', answer, 3],
    ['Total Units', answer, 4],
    ['Open Deals', answer, 2],
    ['Rent Due Soon (7d)', answer, 2],
    ['Upcoming Viewings (7d)', answer, 6],
    ['Total Properties', {}, 0],
    ['Active Leases', { leases: {} }, 0],
  ])('%s shows its count (0 when absent)', (label, d, value) => {
    const tile = dashboardGroups(d as RealEstateDashboard)
      .flatMap((g) => g.tiles)
      .find((t) => t.label === label)
    expect(tile?.value).toBe(value)
  })
})

describe('RealEstateDashboardPage', () => {
  it('shows the tiles, converts the money from dollars and opens each tile’s page', async () => {
    const user = userEvent.setup()
    mockServer({ status: 200, body: { data: answer } })
    renderPage()
    expect(screen.getAllByTestId('tile-placeholder')).toHaveLength(8)
    const leases = await screen.findByRole('region', { name: 'Leases & Rent Collection' })
    await waitFor(() => expect(within(leases).getByRole('group', { name: 'Active Lease Rent Value' }).textContent).toContain('€2,425.00'))
    expect(within(leases).getByRole('group', { name: 'Overdue Amount' }).textContent).toContain('€60.25')
    expect(screen.getByRole('button', { name: /Leased Units/ }).textContent).toContain('0')
    expect(screen.getByRole('link', { name: 'Go to Properties' }).getAttribute('href')).toBe('/admin/real-estate/properties')
    await user.click(screen.getByRole('button', { name: /Urgent Requests/ }))
    expect(screen.getByTestId('where').textContent).toBe('/admin/real-estate/maintenance')
  })

  it('shows nothing after loading when the request fails', async () => {
    mockServer({ status: 500, body: { message: 'down' } })
    renderPage()
    await waitFor(() => expect(screen.queryAllByTestId('tile-placeholder')).toHaveLength(0))
    expect(screen.queryByRole('button')).toBeNull()
    expect(screen.queryByRole('link', { name: 'Go to Properties' })).toBeNull()
  })
})
