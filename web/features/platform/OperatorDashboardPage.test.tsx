import { screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { MemoryRouter, Route, Routes } from 'react-router'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { signIn } from '@core/testing'
import { setActiveBranch } from '@core/branchSlice'
import { renderPage, serve } from '@core/pageTesting'
import OperatorDashboardPage from './OperatorDashboardPage'

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

const thisYear = new Date().getFullYear()
const monthly = [0, 50, 100, 0, 0, 0, 0, 0, 0, 0, 0, 1]
const summary = {
  totalBusinesses: 1234,
  newThisMonth: 0,
  businessRevenue: 9876.4,
  monthlyBusinessRevenue: monthly,
  recentBusinesses: [
    { id: 'b1', name: 'Open Shop', status: 'active', createdAt: '2026-11-02T10:00:00Z' },
    { id: 'b2', name: 'Shut Shop', status: 'Blocked', createdAt: '2026-11-01T10:00:00Z' },
  ],
}

function show(role: 'super-admin' | 'support-staff', answer: unknown = summary) {
  signIn({ role, name: 'Ada Lovelace', permissionCodes: role === 'super-admin' ? [] : ['sa_dashboard'] })
  const sent = serve({ 'GET /super-admin/dashboard': () => answer })
  const store = createAppStore()
  renderPage(
    <MemoryRouter initialEntries={['/super-admin']}>
      <Routes>
        <Route path="/super-admin" element={<OperatorDashboardPage />} />
        <Route path="/admin" element={<p>business home</p>} />
      </Routes>
    </MemoryRouter>,
    store,
  )
  return { sent, store }
}

describe('OperatorDashboardPage', () => {
  it('shows the super-admin the figures, the chart and the recent list', async () => {
    const { sent } = show('super-admin')
    expect(await screen.findByRole('heading', { name: 'Welcome back, Ada!' })).toBeTruthy()
    expect(screen.getByRole('button', { name: 'Add Business' })).toBeTruthy()
    const total = screen.getByRole('region', { name: 'Total Businesses' })
    expect(within(total).getByText('1,234')).toBeTruthy()
    expect(within(total).getByTestId('figure-change').textContent).toBe('0')
    expect(within(total).getByText('+0 this month')).toBeTruthy()
    expect(within(screen.getByRole('region', { name: 'Total Revenue' })).getByText('$9,876')).toBeTruthy()
    const chart = screen.getByRole('region', { name: 'Monthly Revenue' })
    expect(within(chart).getByText('$151')).toBeTruthy()
    expect(within(chart).getAllByTestId('revenue-bar').map((b) => b.style.height)).toEqual(
      ['2px', '96px', '192px', '2px', '2px', '2px', '2px', '2px', '2px', '2px', '2px', '6px'],
    )
    await userEvent.selectOptions(screen.getByRole('combobox', { name: 'Status' }), 'active')
    const recent = screen.getByRole('region', { name: 'Recently Added Businesses' })
    expect(within(recent).getByRole('link', { name: 'Open Shop' }).getAttribute('href')).toBe('/super-admin/businesses/b1')
    expect(within(recent).queryByText('Shut Shop')).toBeNull()
    await userEvent.selectOptions(within(chart).getByRole('combobox', { name: 'Year' }), String(thisYear - 2))
    expect(sent.map((r) => r.query.get('year'))).toEqual([null, String(thisYear - 2)])
  })

  it('locks revenue and the chart for a support member and says when a year is empty', async () => {
    show('support-staff', { ...summary, newThisMonth: 2, businessRevenue: null, monthlyBusinessRevenue: null })
    const total = await screen.findByRole('region', { name: 'Total Businesses' })
    expect(within(total).getByTestId('figure-change').textContent).toBe('+2')
    expect(within(total).getByLabelText('up')).toBeTruthy()
    expect(within(screen.getByRole('region', { name: 'Total Revenue' })).getByText('Super Admin only')).toBeTruthy()
    const chart = screen.getByRole('region', { name: 'Monthly Revenue' })
    expect(within(chart).queryByText(/Total \d{4}/)).toBeNull()
    expect(within(chart).queryAllByTestId('revenue-bar')).toHaveLength(0)
    // Without the list's code the way into it is not offered either.
    expect(screen.queryByRole('button', { name: 'Add Business' })).toBeNull()
  })

  it('shows the empty chart text when all months are 0', async () => {
    show('super-admin', { ...summary, monthlyBusinessRevenue: Array(12).fill(0) })
    expect(await screen.findByText(`No business revenue data for ${thisYear}`)).toBeTruthy()
  })

  it.each([
    ['an owner acting as the business', 'admin', 'business home', 0],
    ['the operator with a business left as active branch', 'super-admin', 'Welcome back, Ada!', 1],
  ] as const)('with an active branch, %s', async (_, role, shown, summaries) => {
    signIn({ role, name: 'Ada Lovelace', permissionCodes: [] })
    const sent = serve({ 'GET /super-admin/dashboard': () => summary })
    const store = createAppStore()
    store.dispatch(setActiveBranch({ id: 'b1', name: 'Open Shop', isMain: false, isSuperAdmin: true, permissions: '[]' }))
    renderPage(
      <MemoryRouter initialEntries={['/super-admin']}>
        <Routes>
          <Route path="/super-admin" element={<OperatorDashboardPage />} />
          <Route path="/admin" element={<p>business home</p>} />
        </Routes>
      </MemoryRouter>,
      store,
    )
    expect(await screen.findByText(shown)).toBeTruthy()
    expect(sent).toHaveLength(summaries)
    expect(store.getState().branch.activeBranch === null).toBe(role === 'super-admin')
  })
})
