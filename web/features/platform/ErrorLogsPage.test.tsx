import { screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { signIn } from '@core/testing'
import { answer, renderPage, serve } from '@core/pageTesting'
import ErrorLogsPage from './ErrorLogsPage'

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

const platformError = {
  id: 'e1',
  createdAt: '2025-01-05T10:00:00.000Z',
  method: 'POST',
  endpoint: '/api/v1/user/login',
  statusCode: 400,
  ipAddress: '127.0.0.1',
  errorMessage: 'Invalid email or password',
  requestBody: { email: 'a@b.test', password: 'plain' },
  queryParams: {},
  userAgent: 'Chromium',
}

describe('ErrorLogsPage', () => {
  it('keeps group and code exclusive in every request and shows a platform error without context', async () => {
    signIn({ role: 'super-admin' })
    const sent = serve({
      'GET /super-admin/business-types': () => [{ id: 't1', name: 'Retail Store' }],
      'GET /super-admin/error-logs': () => answer(200, { data: [platformError], pagination: { page: 1, limit: 5, total: 1, totalPages: 1 } }),
    })
    renderPage(<ErrorLogsPage />, createAppStore())
    expect(await screen.findByText('Platform')).toBeTruthy()
    expect(screen.getByText('1 total error')).toBeTruthy()

    await userEvent.selectOptions(screen.getByLabelText('Status code'), '404')
    await userEvent.selectOptions(screen.getByLabelText('Status group'), '500')
    const logs = sent.filter((r) => r.path === '/super-admin/error-logs')
    const last = logs[logs.length - 1].query
    expect([last.get('statusGroup'), last.get('statusCode')]).toEqual(['500', null])
    expect(logs.every((r) => !(r.query.has('statusGroup') && r.query.has('statusCode')))).toBe(true)

    await userEvent.click(screen.getByText('Invalid email or password'))
    const panel = screen.getByRole('dialog', { name: 'Error Detail' })
    expect(within(panel).queryByRole('region', { name: 'User & Business Context' })).toBeNull()
    expect(within(panel).getByText(/"password": "••••"/)).toBeTruthy()
    expect(within(panel).queryByText('Query Params')).toBeNull()
    await userEvent.click(screen.getByTestId('panel-backdrop'))
    expect(screen.queryByRole('dialog', { name: 'Error Detail' })).toBeNull()
  })
})
