import { act, screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { toast } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { mockServer } from '../testServer'
import { renderHrPage } from '../money/testPage'
import DepartmentsPage from './DepartmentsPage'
import HrDashboardPage from './HrDashboardPage'
import OrgChartPage from './OrgChartPage'
import ReviewsPage from './ReviewsPage'

vi.setConfig({ testTimeout: 20000 })

afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
  toast.dismiss()
  localStorage.clear()
})

const stats = {
  totalStaff: 12,
  todayAttendance: 9,
  pendingLeaves: 2,
  pendingClaims: 3,
  salaryDataIncluded: true,
  totalPaidSalaries: 4500,
  departments: [
    { id: 'd1', name: 'Sales', headcount: 1 },
    { id: 'd2', name: 'Ops', headcount: 4 },
  ],
}

describe('HrDashboardPage', () => {
  it('shows the figures, the paid total and the events', async () => {
    mockServer({
      'GET /admin/hrms/dashboard': [200, { data: stats }],
      'GET /admin/hrms/attendance-trend': [200, { data: [{ date: '2027-01-14', present: 3, late: 1, halfDay: 0 }] }],
      'GET /admin/attendance/upcoming-events': [
        200,
        { data: [{ type: 'anniversary', name: 'Ann Able', years: 3, daysUntil: 0 }, { type: 'birthday', name: 'Ben Bold', daysUntil: 4 }] },
      ],
    })
    renderHrPage(<HrDashboardPage />, { role: 'admin', permissionCodes: [] })
    const tile = await screen.findByRole('group', { name: 'Present Today' })
    expect(within(tile).getByText('9')).toBeInTheDocument()
    expect(within(screen.getByRole('group', { name: 'Total Paid via Salaries' })).getByText('$4500.00')).toBeInTheDocument()
    const departments = screen.getByRole('region', { name: 'Departments' })
    expect(within(departments).getByText('1 employee')).toBeInTheDocument()
    expect(within(departments).getByText('4 employees')).toBeInTheDocument()
    const events = screen.getByRole('region', { name: 'Upcoming Events' })
    expect(within(events).getByText('3yr Anniversary · Today')).toBeInTheDocument()
    expect(within(events).getByText('Birthday · in 4d')).toBeInTheDocument()
  })

  it('a holder of "manage_claims" alone gets its two quick actions and no salary card', async () => {
    mockServer({
      'GET /admin/hrms/dashboard': [200, { data: { ...stats, salaryDataIncluded: false, totalPaidSalaries: 0 } }],
      'GET /admin/hrms/attendance-trend': [200, { data: [] }],
      'GET /admin/attendance/upcoming-events': [200, { data: [] }],
    })
    renderHrPage(<HrDashboardPage />, { role: 'manager', permissionCodes: ['manage_claims'] })
    const nav = await screen.findByRole('navigation', { name: 'Quick Actions' })
    expect(within(nav).getAllByRole('link').map((l) => [l.textContent, l.getAttribute('href')])).toEqual([
      ['Claims', '/admin/claims'],
      ['Claim Categories', '/admin/claim-categories'],
    ])
    expect(screen.queryByText('Total Paid via Salaries')).toBeNull()
    expect(screen.getByText('No upcoming events')).toBeInTheDocument()
  })

  it('a failed load leaves the tiles at 0 and no departments', async () => {
    mockServer({})
    renderHrPage(<HrDashboardPage />, { role: 'admin', permissionCodes: [] })
    expect(within(await screen.findByRole('group', { name: 'Total Employees' })).getByText('0')).toBeInTheDocument()
    expect(screen.getByText('No departments created yet')).toBeInTheDocument()
  })
})

describe('OrgChartPage', () => {
  const nodes = [
    { id: 'ceo', fullName: 'Alma Chief', email: 'ceo@x.test', designation: 'Director', reportsToId: null },
    { id: 'cto', fullName: 'Bo Tech', email: 'cto@x.test', designation: null, department: { name: 'Engineering' }, reportsToId: 'ceo' },
    { id: 'cfo', fullName: 'Cy Money', email: 'cfo@x.test', reportsToId: 'ceo' },
    { id: 'dev', fullName: 'Dee Coder', email: 'dev@x.test', reportsToId: 'cto', joiningDate: '2024-03-01T00:00:00Z' },
    { id: 'x1', fullName: 'Eve Loop', email: 'e@x.test', reportsToId: 'x2' },
    { id: 'x2', fullName: 'Fay Loop', email: 'f@x.test', reportsToId: 'x1' },
  ]

  it('dims everyone but a deep match and its managers', async () => {
    mockServer({ 'GET /admin/hrms/org-chart': [200, { data: nodes }] })
    renderHrPage(<OrgChartPage />, { role: 'admin', permissionCodes: [] })
    expect(await screen.findByText('6 employees · reporting hierarchy')).toBeInTheDocument()
    const row = (name: string) => screen.getByRole('treeitem', { name })
    expect(row('Dee Coder')).toHaveAttribute('aria-level', '3')
    expect(row('Bo Tech')).toHaveTextContent('— · Engineering')
    vi.useFakeTimers({ shouldAdvanceTime: true })
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime })
    await user.type(screen.getByPlaceholderText('Search employee by name...'), ' coder')
    await act(async () => {
      vi.advanceTimersByTime(500)
    })
    const dimmed = nodes.map((n) => n.fullName).filter((name) => row(name).className.includes('opacity-40'))
    expect(dimmed).toEqual(['Cy Money', 'Eve Loop', 'Fay Loop'])
  })

  it('two who report to each other are roots that still name each other', async () => {
    mockServer({ 'GET /admin/hrms/org-chart': [200, { data: nodes }] })
    renderHrPage(<OrgChartPage />, { role: 'admin', permissionCodes: [] })
    const user = userEvent.setup()
    const eve = await screen.findByRole('treeitem', { name: 'Eve Loop' })
    expect(eve).toHaveAttribute('aria-level', '1')
    expect(screen.getByRole('treeitem', { name: 'Fay Loop' })).toHaveAttribute('aria-level', '1')
    await user.click(eve)
    const panel = screen.getByRole('complementary', { name: 'Employee details' })
    expect(within(panel).getByText('Reports To').nextSibling).toHaveTextContent('Fay Loop')
    await user.click(screen.getByRole('treeitem', { name: 'Alma Chief' }))
    expect(within(panel).getByText('Direct Reports (2)').nextSibling).toHaveTextContent('Bo Tech, Cy Money')
    await user.click(screen.getByRole('button', { name: 'Fold Alma Chief' }))
    expect(screen.queryByRole('treeitem', { name: 'Bo Tech' })).toBeNull()
  })

  it('a failed load shows how to build the chart', async () => {
    mockServer({ 'GET /admin/hrms/org-chart': [500, {}] })
    renderHrPage(<OrgChartPage />, { role: 'admin', permissionCodes: [] })
    expect(await screen.findByText(/No reporting lines set yet/)).toBeInTheDocument()
  })
})

describe('ReviewsPage', () => {
  const review = { id: 'r1', employee: { id: 'u1', name: 'Ann Able' }, reviewYear: 2026, rating: 3.5, comments: 'Solid', goals: '', status: 'submitted' }

  it('a rating of 3.5 fills three stars; employees get no actions', async () => {
    mockServer({ 'GET /admin/reviews': [200, { data: [review] }] })
    renderHrPage(<ReviewsPage />, { role: 'staff', permissionCodes: [] as string[] })
    const stars = await screen.findByLabelText('Rating 3.5/5')
    expect(stars.querySelectorAll('[data-filled="true"]')).toHaveLength(3)
    expect(within(stars).getByText('3.5/5')).toBeInTheDocument()
    expect(screen.getByText('Submitted')).toBeInTheDocument()
    expect(screen.getByText('Your performance reviews')).toBeInTheDocument()
    expect(screen.queryByRole('button', { name: 'Add Review' })).toBeNull()
  })

  it('a manager adds a review, which goes first without a reload', async () => {
    const calls = mockServer({
      'GET /admin/reviews': [200, { data: [review] }],
      'GET /admin/staff': [200, { data: [{ id: 'u2', fullName: 'Ben Bold' }] }],
      'POST /admin/reviews': (call) => [201, { data: { id: 'r2', employee: { id: 'u2', name: 'Ben Bold' }, status: 'submitted', ...(call.body as object) } }],
    })
    renderHrPage(<ReviewsPage />, { role: 'manager', permissionCodes: ['manage_reviews'] })
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Add Review' }))
    const dialog = await screen.findByRole('dialog')
    const add = within(dialog).getByRole('button', { name: 'Add Review' })
    expect(add).toBeDisabled()
    await user.click(screen.getByRole('combobox', { name: 'Employee *' }))
    await user.click(await screen.findByRole('option', { name: 'Ben Bold' }))
    await user.click(screen.getByRole('combobox', { name: 'Rating (1–5)' }))
    await user.click(await screen.findByRole('option', { name: '4.5' }))
    await user.click(add)
    expect(await screen.findByText('Review added')).toBeInTheDocument()
    expect(calls.find((c) => c.method === 'POST')!.body).toEqual({
      employeeId: 'u2',
      reviewYear: new Date().getFullYear(),
      rating: 4.5,
      comments: '',
      goals: '',
    })
    expect(screen.getAllByRole('row').slice(1).map((r) => within(r).getAllByRole('cell')[0].textContent)).toEqual(['Ben Bold', 'Ann Able'])
  })
})

describe('DepartmentsPage', () => {
  it('toasts the server\'s reason for a taken name and keeps the dialog open', async () => {
    mockServer({
      'GET /admin/departments': [200, { data: [{ id: 'd1', name: 'Sales', description: null }] }],
      'POST /admin/departments': [409, { message: 'A department named "sales" already exists' }],
    })
    renderHrPage(<DepartmentsPage />, { role: 'admin', permissionCodes: [] })
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Add Department' }))
    const dialog = await screen.findByRole('dialog')
    await user.type(within(dialog).getByLabelText('Department Name *'), 'sales')
    await user.click(within(dialog).getByRole('button', { name: 'Add Department' }))
    expect(await screen.findByText('A department named "sales" already exists')).toBeInTheDocument()
    expect(screen.getByRole('dialog')).toBeInTheDocument()
  })
})
