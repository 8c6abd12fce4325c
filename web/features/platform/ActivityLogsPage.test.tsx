import { screen } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { signIn } from '@core/testing'
import { renderPage, serve } from '@core/pageTesting'
import ActivityLogsPage from './ActivityLogsPage'

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

describe('ActivityLogsPage', () => {
  it("shows a business user's trail with its performers, chips and system rows", async () => {
    signIn({ role: 'admin' })
    const sent = serve({
      'GET /activity-log': () => [
        {
          id: '1',
          createdAt: '2025-01-05T10:00:00.000Z',
          action: 'UPDATE',
          entityType: 'products',
          entityId: '0123456789abcdef',
          details: { name: 'Lamp', updates: { price: 24.99 } },
          user: { id: 'u1', fullName: 'Olive Owner', role: 'admin' },
          impersonatedBy: { fullName: 'Platform Operator' },
          business: { name: 'Demo Business' },
        },
        { id: '2', createdAt: '2025-01-05T09:00:00.000Z', action: 'PURGE', entityType: 'cache' },
      ],
    })
    renderPage(<ActivityLogsPage />, createAppStore())
    expect(await screen.findByText('price: 24.99')).toBeTruthy()
    expect(screen.getByText('Audit trail of all actions in your business')).toBeTruthy()
    expect(screen.getByText('on behalf of Olive Owner')).toBeTruthy()
    expect(screen.getByText('ID: 01234567')).toBeTruthy()
    expect(screen.getByText('ID: N/A')).toBeTruthy()
    expect(screen.getAllByText('System')).toHaveLength(2)
    expect(screen.getByText('Unknown')).toBeTruthy()
    // A business user loads no business list; the first page asks for five.
    expect(sent.some((r) => r.path === '/super-admin/businesses')).toBe(false)
    expect(sent[0].query.get('limit')).toBe('5')
  })
})
