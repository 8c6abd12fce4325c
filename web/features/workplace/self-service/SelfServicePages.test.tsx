import { act, render, screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import type { ReactElement } from 'react'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { todayDateString } from '@ui/workday'
import { fetchAll as fetchSlips, selectEmployeePayslips } from './employeePayslipsSlice'
import { fetchAll as fetchReviews, selectEmployeeReviews } from './employeeReviewsSlice'
import MyAttendancePage from './MyAttendancePage'
import MyPayslipsPage from './MyPayslipsPage'
import MyReviewsPage from './MyReviewsPage'

type Reply = [number, unknown]

function answer(respond: (path: string) => Reply) {
  const calls: string[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input) => {
    const url = new URL(String(input))
    const path = url.pathname.replace('/api/v1', '') + url.search
    calls.push(path)
    const [status, body] = respond(path)
    return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  })
  return calls
}

async function show(page: ReactElement) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Sam <Staff>', email: 'sam@x.test', role: 'staff', businessName: 'Demo & Co' }))
  const store = createAppStore()
  const router = createMemoryRouter([{ path: '/', element: page }])
  render(
    <Provider store={store}>
      <RouterProvider router={router} />
    </Provider>,
  )
  await act(async () => {
    await new Promise((r) => setTimeout(r, 0))
  })
  return store
}

afterEach(() => {
  vi.restoreAllMocks()
  vi.useRealTimers()
  localStorage.clear()
})

describe('own payslips and reviews', () => {
  it('a month filter with every year sends only the month; a refusal empties the list', async () => {
    const store = createAppStore()
    let reply: Reply = [200, { data: [{ id: 's1', month: 3, year: 2026 }] }]
    const calls = answer(() => reply)
    await store.dispatch(fetchSlips({ month: '3', year: 'all' }))
    expect(calls).toEqual(['/admin/payroll/my-slips?month=3'])
    expect(selectEmployeePayslips(store.getState()).slips).toHaveLength(1)
    reply = [500, {}]
    const refused = await store.dispatch(fetchSlips({ month: 'all', year: 'all' }))
    expect(calls[1]).toBe('/admin/payroll/my-slips')
    expect(refused.payload).toBe('Failed to fetch payslips')
    expect(selectEmployeePayslips(store.getState()).slips).toEqual([])
  })

  it('reviews read the shared list; a refusal rejects with its text', async () => {
    const store = createAppStore()
    const calls = answer(() => [403, {}])
    const refused = await store.dispatch(fetchReviews())
    expect(calls).toEqual(['/admin/reviews'])
    expect(refused.payload).toBe('Failed to fetch reviews')
    expect(selectEmployeeReviews(store.getState()).reviews).toEqual([])
  })

  it('a slip prints through a popup of its own size with the escaped person', async () => {
    answer(() => [200, { data: [{ id: 's1', month: 3, year: 2026, baseSalary: 1000, claimsTotal: 50, deductions: 20, netPay: 1030 }] }])
    const written: string[] = []
    const popup = { document: { open: vi.fn(), write: (h: string) => written.push(h), close: vi.fn() }, print: vi.fn() }
    const open = vi.spyOn(window, 'open').mockReturnValue(popup as unknown as Window)
    await show(<MyPayslipsPage />)
    const card = await screen.findByRole('article', { name: 'March 2026' })
    await userEvent.click(within(card).getByRole('button', { name: /Download/ }))
    expect(open.mock.calls[0][2]).toMatch(/^width=720,height=640/)
    expect(written[0]).toContain('Sam &lt;Staff&gt;')
    expect(written[0]).toContain('Demo &amp; Co')
  })

  it('an empty list says whether a filter is set', async () => {
    answer(() => [200, { data: [] }])
    await show(<MyPayslipsPage />)
    expect(await screen.findByText('No payslips yet.')).toBeInTheDocument()
  })

  it('a review shows its stars, reviewer and texts; an unrated one says so', async () => {
    answer(() => [
      200,
      {
        data: [
          { id: 'a', reviewYear: 2025, rating: 4, comments: 'Solid year', goals: null, status: 'acknowledged', reviewedBy: { name: 'Demo Owner' } },
          { id: 'b', reviewYear: 2024, rating: null, comments: null, goals: 'Lead a shift', status: 'draft', reviewedBy: null },
        ],
      },
    ])
    await show(<MyReviewsPage />)
    const rated = await screen.findByRole('article', { name: '2025 Performance Review' })
    expect(within(rated).getByText('4/5')).toBeInTheDocument()
    expect(within(rated).getByText('Reviewed by Demo Owner')).toBeInTheDocument()
    expect(within(rated).getByText('Acknowledged')).toBeInTheDocument()
    expect(within(rated).queryByText('Goals for Next Period')).toBeNull()
    const unrated = screen.getByRole('article', { name: '2024 Performance Review' })
    expect(within(unrated).getByText('Not rated')).toBeInTheDocument()
    expect(within(unrated).getByText('Reviewed by —')).toBeInTheDocument()
    expect(within(unrated).getByText('Lead a shift')).toBeInTheDocument()
  })
})

describe('my attendance', () => {
  const today = todayDateString()
  const minutesAgo = (n: number) => new Date(Date.now() - n * 60_000).toISOString()

  it('breaks that used the whole allowance block a new one; the history shows Active', async () => {
    const record = {
      id: 't',
      date: today,
      clockIn: minutesAgo(120),
      clockOut: null,
      status: 'Present',
      isOnBreak: false,
      totalBreakMinutes: 30,
      breakMinutesAllowed: 30,
      breaks: [{ id: 'b1', breakStart: minutesAgo(60), breakEnd: minutesAgo(30) }],
      hoursWorked: null,
    }
    answer((path) => {
      if (path.startsWith('/admin/attendance/current')) return [200, { data: record }]
      if (path.startsWith('/admin/attendance/history')) return [200, { data: [{ ...record, status: null }] }]
      return [200, { data: [] }]
    })
    await show(<MyAttendancePage />)
    const card = await screen.findByRole('region', { name: "Today's Attendance" })
    const blocked = within(card).getByRole('button', { name: 'Break Limit Reached' })
    expect(blocked).toBeDisabled()
    expect(blocked).toHaveAttribute('title', 'Daily break allowance already used up')
    expect(within(card).getByText(/30 \/ 30 min used — daily allowance used up/)).toBeInTheDocument()
    const history = screen.getByRole('region', { name: 'Attendance History' })
    expect(within(history).getByText('Active')).toBeInTheDocument()
    expect(within(history).getByText('Today')).toBeInTheDocument()
  })

  it('before clocking in only "Clock In" is offered; the history pages on the client', async () => {
    const days = Array.from({ length: 7 }, (_, i) => ({
      id: `d${i}`,
      date: `2026-02-0${i + 1}`,
      clockIn: null,
      clockOut: '2026-02-01T17:00:00.000Z',
      status: 'Present',
      breaks: [],
      isOnBreak: false,
      totalBreakMinutes: 0,
      hoursWorked: 8,
    }))
    answer((path) => (path.startsWith('/admin/attendance/current') ? [200, { data: null }] : [200, { data: path.includes('history') ? days : [] }]))
    await show(<MyAttendancePage />)
    const card = await screen.findByRole('region', { name: "Today's Attendance" })
    expect(within(card).getByRole('button', { name: 'Clock In' })).toBeEnabled()
    expect(within(card).queryByRole('button', { name: /Break/ })).toBeNull()
    const history = screen.getByRole('region', { name: 'Attendance History' })
    expect(within(history).getAllByText('Present')).toHaveLength(5)
  })
})
