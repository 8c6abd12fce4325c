import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { answer, serve } from '@core/pageTesting'
import {
  dashboardQuery,
  fetchAffiliateDashboard,
  payoutButton,
  requestAffiliatePayout,
  selectAffiliate,
  usd,
  type AffiliatePayout,
} from './affiliateSlice'

afterEach(() => vi.restoreAllMocks())

const payout = (status: string): AffiliatePayout => ({ id: status, createdAt: '2026-01-01', amount: 1, status })

describe('affiliate rules', () => {
  it.each([
    [19.6, [], false, 'Request Payout', false],
    [0, [], false, 'Request Payout', true],
    [-1, [], false, 'Request Payout', true],
    [19.6, [payout('pending')], false, 'Request Pending', true],
    [19.6, [payout('paid'), payout('rejected')], false, 'Request Payout', false],
    [19.6, [], true, 'Request Payout', true],
  ])('balance %s with %j (requesting %s): %s, disabled %s', (balance, payouts, requesting, label, disabled) => {
    expect(payoutButton(balance, payouts, requesting)).toEqual({ label, disabled })
  })

  it.each([
    [{}, ''],
    [{ from: '2026-01-01', to: '', businessId: '' }, '?from=2026-01-01'],
    [{ from: '2026-01-01', to: '2026-01-31', businessId: 'b1' }, '?from=2026-01-01&to=2026-01-31&businessId=b1'],
  ])('dashboard query of %j', (filter, query) => {
    expect(dashboardQuery(filter)).toBe(query)
  })

  it.each([
    [0, '$0.00'],
    [4.9, '$4.90'],
    [19.6, '$19.60'],
  ])('%s dollars read %s', (n, text) => expect(usd(n)).toBe(text))
})

describe('affiliate slice', () => {
  it('stores the dashboard and refetches the payouts after a request', async () => {
    const sent = serve({
      'GET /affiliate/dashboard': () => ({ balance: 19.6, totalPaidOut: 9.8, ledger: [{ id: 'c1' }] }),
      'POST /affiliate/payout-request': () => answer(201, { data: { id: 'p1' } }),
      'GET /affiliate/payout-request': () => [payout('pending')],
    })
    const store = createAppStore()
    await store.dispatch(fetchAffiliateDashboard({ businessId: 'b1' }))
    expect(selectAffiliate(store.getState())).toMatchObject({ balance: 19.6, totalPaidOut: 9.8, ledger: [{ id: 'c1' }] })
    expect(sent[0].query.get('businessId')).toBe('b1')
    await store.dispatch(requestAffiliatePayout())
    await vi.waitFor(() => expect(selectAffiliate(store.getState()).payouts).toHaveLength(1))
  })

  it('keeps the server refusal of a payout request', async () => {
    serve({ 'POST /affiliate/payout-request': () => answer(409, { message: 'A payout request is already pending' }) })
    const store = createAppStore()
    const result = await store.dispatch(requestAffiliatePayout())
    expect(result.payload).toBe('A payout request is already pending')
    expect(selectAffiliate(store.getState()).error).toBe('A payout request is already pending')
  })
})
