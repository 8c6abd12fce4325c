import { render, screen } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { MemoryRouter, Route, Routes } from 'react-router'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import LeadsDashboardPage from './LeadsDashboardPage'
import { mockFetch } from '../testApi'

function renderPage(name?: string) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name, role: 'admin', permissionCodes: [] }))
  render(
    <Provider store={createStoreWith({})}>
      <MemoryRouter initialEntries={['/admin/leads/dashboard']}>
        <Routes>
          <Route path="/admin/leads/dashboard" element={<LeadsDashboardPage />} />
          <Route path="/admin/real-estate/leads" element={<p>the leads page</p>} />
        </Routes>
      </MemoryRouter>
    </Provider>,
  )
}

const tile = (label: string) => screen.getByText(label).parentElement!

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

describe('LeadsDashboardPage', () => {
  it('shows the figures and the urgent leads, each opening the leads page', async () => {
    mockFetch(() => [
      200,
      {
        data: {
          totalLeads: 7,
          emailsSentWeek: 4,
          replyRate: 25,
          followUpsDue: 2,
          urgent: [
            { id: 'e', name: 'Taylor Brooks', email: null, phone: '+12025550415', lastContactedAt: null },
            { id: 'f', name: 'Jamie Fox', email: 'jamie@example.com', lastContactedAt: new Date(2026, 2, 4, 12).toISOString() },
          ],
        },
      },
    ])
    const user = userEvent.setup()
    renderPage('Olive Outreach')
    expect(screen.getByText('Great to have you here, Olive Outreach')).toBeInTheDocument()
    expect(tile('Total Leads')).toHaveTextContent('—')
    expect(await screen.findByText('Taylor Brooks')).toBeInTheDocument()
    expect(tile('Total Leads')).toHaveTextContent('7')
    expect(tile('Emails Sent (week)')).toHaveTextContent('4')
    expect(tile('Reply Rate')).toHaveTextContent('25%')
    expect(tile('Follow-ups Due')).toHaveTextContent('2')
    expect(screen.getByText('Never contacted')).toBeInTheDocument()
    expect(screen.getByText('+12025550415')).toBeInTheDocument()
    expect(screen.getByText('Last contacted Mar 4')).toBeInTheDocument()
    await user.click(screen.getByRole('button', { name: /Jamie Fox/ }))
    expect(screen.getByText('the leads page')).toBeInTheDocument()
  })

  it('shows dashes and the caught-up text when the request fails, and greets "there" without a name', async () => {
    mockFetch(() => [500, { message: 'down' }])
    renderPage()
    expect(screen.getByText('Great to have you here, there')).toBeInTheDocument()
    expect(await screen.findByText("No follow-ups due. You're all caught up. 🎉")).toBeInTheDocument()
    expect(tile('Reply Rate')).toHaveTextContent('—')
    expect(screen.getByRole('link', { name: /Start Campaign/ })).toHaveAttribute('href', '/admin/email-inbox')
  })
})
