import { fireEvent, render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import customersReducer from '@core/customers/customersSlice'
import leadsReducer from '../leads/leadsSlice'
import leasesReducer from '../leases/leasesSlice'
import { customerBook, mockFetch, type Call } from '../testApi'
import ViewingsPage from './ViewingsPage'
import viewingsReducer from './viewingsSlice'
import type { Viewing } from './viewingRules'

vi.setConfig({ testTimeout: 30000 })

const scheduled: Viewing = {
  id: 'v1',
  unit: { property: { title: 'Maple Grove House' } },
  lead: { name: 'Sofia Alvarez' },
  agent: { fullName: 'Avery Agent' },
  scheduledDate: '2027-01-20',
  scheduledTime: null,
  durationMinutes: 30,
  status: 'Scheduled',
}
const done: Viewing = { ...scheduled, id: 'v2', unit: null, lead: null, customer: { name: 'Tom Becker' }, agent: null, scheduledTime: '10:00', status: 'Completed' }

function mockServer() {
  const customers = customerBook()
  let items = [scheduled, done]
  return mockFetch((call) => {
    const customerAnswer = customers(call)
    if (customerAnswer) return customerAnswer
    const { method, path, query, body } = call
    if (path === '/admin/staff') return [200, { data: [{ id: 's1', fullName: 'Avery Agent' }] }]
    if (path === '/admin/real-estate/leads') return [200, { data: [{ id: 'l1', name: 'Marcus Bell' }], total: 1 }]
    if (path === '/admin/real-estate/viewings' && method === 'GET') {
      const shown = query.get('status') ? items.filter((v) => v.status === query.get('status')) : items
      return [200, { data: shown, total: shown.length }]
    }
    if (path === '/admin/real-estate/viewings' && method === 'POST') return [201, { data: { ...scheduled, id: 'v3' } }]
    if (path.endsWith('/complete')) {
      const next = { ...scheduled, ...(body as object) }
      items = items.map((v) => (v.id === 'v1' ? next : v))
      return [200, { data: next }]
    }
    return [404, { message: 'not here' }]
  })
}

function renderPage() {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Agent', role: 'staff', permissionCodes: ['manage_re_viewings'] }))
  const store = createStoreWith({
    admin: { customers: customersReducer, realEstateLeases: leasesReducer, realEstateLeads: leadsReducer, realEstateViewings: viewingsReducer },
  })
  render(
    <Provider store={store}>
      <ViewingsPage />
      <Toaster />
    </Provider>,
  )
}

const rowOf = (text: string) => screen.getByRole('row', { name: new RegExp(text) })
const sent = (calls: Call[], end: string) => calls.filter((c) => c.method !== 'GET' && c.path.endsWith(end)).map((c) => c.body)

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

describe('ViewingsPage', () => {
  it('shows the cells, loads leads by 200 and marks scheduled viewings only', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage()
    await screen.findByText('Sofia Alvarez')
    expect(calls.find((c) => c.path === '/admin/real-estate/leads')?.query.get('limit')).toBe('200')
    const first = rowOf('Sofia Alvarez')
    expect(within(first).getByText('Scheduled')).toBeTruthy() // no time: the badge
    const second = rowOf('Tom Becker')
    expect(within(second).getByText('—')).toBeTruthy()
    expect(within(second).getByText('Unassigned')).toBeTruthy()
    expect(within(second).getByText('2027-01-20 10:00')).toBeTruthy()
    expect(within(second).queryByRole('button')).toBeNull()

    await user.click(within(first).getByRole('button', { name: 'Mark completed' }))
    const feedback = await screen.findByRole('dialog', { name: 'Viewing Feedback' })
    await user.type(within(feedback).getByLabelText('Feedback (optional)'), 'Loved it')
    await user.click(within(feedback).getByRole('button', { name: 'Mark Completed' }))
    await screen.findByText('Marked Completed')
    expect(sent(calls, '/complete')).toEqual([{ status: 'Completed', feedback: 'Loved it' }])
    await waitFor(() => expect(within(rowOf('Sofia Alvarez')).queryByRole('button')).toBeNull())

    await user.click(screen.getByRole('button', { name: /Filter/ }))
    await user.click(screen.getByRole('combobox', { name: 'Status' }))
    await user.click(screen.getByRole('option', { name: 'No-Show' }))
    await screen.findByText('No viewings match the selected filters.')
    expect(calls.at(-1)?.query.get('page')).toBe('1')
  })

  it('schedules only with a date and a lead or a customer, which exclude each other', async () => {
    const user = userEvent.setup()
    const calls = mockServer()
    renderPage()
    await screen.findByText('Sofia Alvarez')
    await user.click(screen.getByRole('button', { name: /Schedule Viewing/ }))
    const form = await screen.findByRole('dialog', { name: 'Schedule Viewing' })
    const schedule = within(form).getByRole('button', { name: 'Schedule' })
    fireEvent.change(within(form).getByLabelText('Date *'), { target: { value: '2027-01-22' } })
    expect(schedule).toHaveProperty('disabled', true)

    await user.click(within(form).getByRole('combobox', { name: 'Or Customer' }))
    await user.click(await screen.findByRole('option', { name: 'Nadia Rahman' }))
    await user.click(within(form).getByRole('combobox', { name: 'Lead' }))
    await user.click(await screen.findByRole('option', { name: 'Marcus Bell' }))
    expect(within(form).getByRole('combobox', { name: 'Or Customer' }).textContent).toBe('None')
    expect(schedule).toHaveProperty('disabled', false)
    fireEvent.change(within(form).getByLabelText('Time'), { target: { value: '09:30' } })
    await user.click(schedule)
    await screen.findByText('Viewing scheduled')
    expect(sent(calls, '/admin/real-estate/viewings')).toEqual([{ leadId: 'l1', scheduledDate: '2027-01-22', scheduledTime: '09:30', durationMinutes: 30 }])
  })
})
