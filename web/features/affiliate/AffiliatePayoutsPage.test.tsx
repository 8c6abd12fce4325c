import { screen } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it, vi } from 'vitest'
import AffiliatePayoutsPage from './AffiliatePayoutsPage'
import { answer, renderPage, serve } from '@core/pageTesting'
import { createAppStore } from '@app/store'

afterEach(() => vi.restoreAllMocks())

describe('AffiliatePayoutsPage', () => {
  it('requests the balance and then shows the request pending', async () => {
    let payouts: unknown[] = []
    let balance = 19.6
    serve({
      'GET /affiliate/dashboard': () => ({ balance, totalPaidOut: 9.8, ledger: [] }),
      'GET /affiliate/payout-request': () => payouts,
      'POST /affiliate/payout-request': () => {
        payouts = [{ id: 'p1', createdAt: '2026-01-05T00:00:00Z', amount: 19.6, status: 'pending', adminNotes: null }]
        balance = 0
        return answer(201, { data: payouts[0] })
      },
    })
    renderPage(<AffiliatePayoutsPage />, createAppStore())
    expect(await screen.findByText('$19.60')).toBeTruthy()
    expect(screen.getByText('No payout requests yet.')).toBeTruthy()
    await userEvent.click(screen.getByRole('button', { name: 'Request Payout' }))
    expect(await screen.findByText('Payout requested')).toBeTruthy()
    const button = await screen.findByRole('button', { name: 'Request Pending' })
    expect((button as HTMLButtonElement).disabled).toBe(true)
    expect(await screen.findByText('$0.00')).toBeTruthy()
  })
})
