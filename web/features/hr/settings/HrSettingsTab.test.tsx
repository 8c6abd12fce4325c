import { act, render, screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { HrSettingsTab } from './HrSettingsTab'
import { perEmployeeText, showsPolicyCard, toggleOffDay, validQuotaDays, wholeOrZero } from './hrSettingsRules'

interface Call {
  path: string
  method: string
  body: unknown
}

const policy = {
  lateGraceMinutes: 30,
  lateDeductionMultiplier: 1.5,
  halfDayShiftCutoffTime: '12:00',
  shortLeaveCutoffTime: '11:00',
  sandwichLeaveEnabled: false,
  dailyBreakMinutesAllowed: 60,
  weeklyOffDays: ['Sunday'],
  graceAppliesTo: 'month',
}

function serve(overrides: Record<string, [number, unknown]> = {}) {
  const calls: Call[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const path = url.pathname.replace('/api/v1', '')
    const method = init?.method ?? 'GET'
    const raw = init?.body
    const body = typeof raw === 'string' && raw ? JSON.parse(raw) : undefined
    calls.push({ path, method, body })
    const key = `${method} ${path}`
    let reply: [number, unknown] = [200, { data: [] }]
    if (overrides[key]) reply = overrides[key]
    else if (path === '/admin/attendance-policy') reply = [200, { data: method === 'PATCH' ? body : policy }]
    else if (path === '/admin/leave-quotas' && method === 'GET')
      reply = [200, { data: [{ id: 'q1', title: 'Sick Leave', totalDays: 1 }, { id: 'q2', title: 'Annual', totalDays: 12 }] }]
    return new Response(JSON.stringify(reply[1]), { status: reply[0], headers: { 'Content-Type': 'application/json' } })
  })
  return calls
}

async function show(user: Record<string, unknown>) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Me', ...user }))
  const router = createMemoryRouter([{ path: '/', element: <HrSettingsTab /> }])
  render(
    <Provider store={createAppStore()}>
      <RouterProvider router={router} />
      <Toaster />
    </Provider>,
  )
  await act(async () => {
    await new Promise((r) => setTimeout(r, 0))
  })
}

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

describe('rules', () => {
  it('Friday, Monday, Friday leaves Monday added at the end and Friday gone', () => {
    let days = ['Sunday']
    for (const day of ['Friday', 'Monday', 'Friday']) days = toggleOffDay(days, day)
    expect(days).toEqual(['Sunday', 'Monday'])
    expect(toggleOffDay(['Saturday', 'Sunday'], 'Wednesday')).toEqual(['Saturday', 'Sunday', 'Wednesday'])
  })

  it.each([
    [0, '0 days per employee'],
    [1, '1 day per employee'],
    [2, '2 days per employee'],
  ])('%i reads %s', (n, text) => {
    expect(perEmployeeText(n)).toBe(text)
  })

  it.each([
    ['1', true],
    ['14', true],
    ['0', false],
    ['', false],
    ['-2', false],
    ['1.5', false],
    ['abc', false],
  ])('quota days %j may be saved: %s', (text, ok) => {
    expect(validQuotaDays(text)).toBe(ok)
  })

  it('number fields read not-a-number as 0; the policy card needs no codes or manage_payroll', () => {
    expect(wholeOrZero('abc')).toBe(0)
    expect(wholeOrZero('7')).toBe(7)
    expect(showsPolicyCard([])).toBe(true)
    expect(showsPolicyCard(undefined)).toBe(true)
    expect(showsPolicyCard(['manage_attendance', 'manage_payroll'])).toBe(true)
    expect(showsPolicyCard(['manage_attendance'])).toBe(false)
  })
})

describe('the tab', () => {
  it('without manage_payroll the policy is neither shown nor asked for, and no device card', async () => {
    const calls = serve()
    await show({ role: 'manager', permissionCodes: ['manage_attendance'] })
    expect(screen.queryByRole('region', { name: 'Attendance & Deduction Policy' })).toBeNull()
    expect(screen.queryByRole('region', { name: 'Fingerprint Devices' })).toBeNull()
    expect(calls.some((c) => c.path === '/admin/attendance-policy')).toBe(false)
    expect(screen.getByRole('region', { name: 'Leave Quotas' })).toBeInTheDocument()
  })

  it('the owner sees the device card; saving sends every loaded key with the edits', async () => {
    const calls = serve()
    await show({ role: 'admin', permissionCodes: [] })
    expect(screen.getByRole('region', { name: 'Fingerprint Devices' })).toBeInTheDocument()
    const card = await screen.findByRole('region', { name: 'Attendance & Deduction Policy' })
    expect(within(card).getByText('On a Short Leave day, clocking in at or after this time makes it a Half Day.')).toBeInTheDocument()
    const days = within(card).getByRole('group', { name: 'Weekly Off Day(s)' })
    for (const day of ['Friday', 'Monday', 'Friday']) await userEvent.click(within(days).getByRole('button', { name: day }))
    const grace = within(card).getByLabelText('Monthly Late Grace Period (minutes)')
    await userEvent.clear(grace)
    await userEvent.type(grace, '45')
    await userEvent.click(within(card).getByRole('button', { name: 'Save Policy' }))
    const saved = calls.find((c) => c.method === 'PATCH')
    expect(saved?.body).toEqual({ ...policy, lateGraceMinutes: 45, weeklyOffDays: ['Sunday', 'Monday'] })
    expect(await screen.findByText('Attendance policy updated')).toBeInTheDocument()
  })

  it('a refused save shows the server text', async () => {
    serve({ 'PATCH /admin/attendance-policy': [422, { message: 'weeklyOffDays: each day must be one of Sunday' }] })
    await show({ role: 'admin', permissionCodes: [] })
    const card = await screen.findByRole('region', { name: 'Attendance & Deduction Policy' })
    await userEvent.click(within(card).getByRole('button', { name: 'Save Policy' }))
    expect(await screen.findByText('weeklyOffDays: each day must be one of Sunday')).toBeInTheDocument()
  })

  it('quotas read day or days; the inline editor will not save under one day; one row edits at a time', async () => {
    const calls = serve()
    await show({ role: 'admin', permissionCodes: [] })
    const card = screen.getByRole('region', { name: 'Leave Quotas' })
    expect(await within(card).findByText('1 day per employee')).toBeInTheDocument()
    expect(within(card).getByText('12 days per employee')).toBeInTheDocument()
    await userEvent.click(within(card).getByRole('button', { name: 'Edit Sick Leave' }))
    const days = within(card).getByLabelText('Days')
    await userEvent.clear(days)
    await userEvent.type(days, '0')
    expect(within(card).getByRole('button', { name: 'Save quota' })).toBeDisabled()
    await userEvent.click(within(card).getByRole('button', { name: 'Edit Annual' }))
    expect(within(card).getAllByLabelText('Days')).toHaveLength(1)
    expect(within(card).getByLabelText('Title')).toHaveValue('Annual')
    await userEvent.click(within(card).getByRole('button', { name: 'Save quota' }))
    expect(calls.find((c) => c.method === 'PATCH')).toEqual({ path: '/admin/leave-quotas/q2', method: 'PATCH', body: { title: 'Annual', totalDays: 12 } })
  })

  it('a claim category with an empty amount is sent with 0; document categories are added as typed', async () => {
    const calls = serve({
      'POST /admin/claim-categories': [201, { data: { id: 'c', name: 'Transport', description: '', amount: 0 } }],
      'POST /admin/document-categories': [201, { data: { id: 'd', name: 'Onboarding' } }],
    })
    await show({ role: 'admin', permissionCodes: [] })
    const claims = screen.getByRole('region', { name: 'Claim Categories' })
    await userEvent.click(within(claims).getByRole('button', { name: 'Add' }))
    let dialog = screen.getByRole('dialog')
    await userEvent.type(within(dialog).getByLabelText('Name *'), 'Transport')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Add' }))
    expect(calls.find((c) => c.path === '/admin/claim-categories' && c.method === 'POST')?.body).toEqual({ name: 'Transport', description: '', amount: 0 })
    expect(await within(claims).findByText('Transport')).toBeInTheDocument()

    const docs = screen.getByRole('region', { name: 'Document Categories' })
    expect(within(docs).getByText('No categories yet. Add categories like Policy, Handbook, Contract…')).toBeInTheDocument()
    await userEvent.click(within(docs).getByRole('button', { name: 'Add' }))
    dialog = screen.getByRole('dialog')
    const add = within(dialog).getByRole('button', { name: 'Add' })
    await userEvent.type(within(dialog).getByLabelText('Category Name *'), '   ')
    expect(add).toBeDisabled()
    await userEvent.type(within(dialog).getByLabelText('Category Name *'), 'Onboarding')
    await userEvent.click(add)
    expect(calls.find((c) => c.path === '/admin/document-categories' && c.method === 'POST')?.body).toEqual({ name: '   Onboarding' })
    expect(await within(docs).findByText('Onboarding')).toBeInTheDocument()
  })
})
