import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { fetchBudgets, fetchBudgetSummary, selectBudgetAggregate, selectBudgets, selectBudgetsError, selectBudgetSummary, updateBudget } from './budgetsSlice'
import { createExpense, fetchExpenses, selectExpenses, selectExpensesError } from './expensesSlice'

function answer(respond: (path: string, init?: RequestInit) => [number, unknown]) {
  const paths: string[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const path = url.pathname.replace('/api/v1', '') + url.search
    paths.push(path)
    const [status, body] = respond(path, init)
    return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  })
  return paths
}

afterEach(() => {
  vi.restoreAllMocks()
})

describe('finance slices', () => {
  it('a failed list keeps the items it had and sets the error', async () => {
    const store = createAppStore()
    let ok = true
    answer(() => (ok ? [200, { data: [{ id: 'e1', title: 'A', amount: 1, expenseDate: '2026-01-01', status: 'Approved' }] }] : [500, {}]))
    await store.dispatch(fetchExpenses({ status: 'Approved' }))
    ok = false
    await store.dispatch(fetchExpenses({ status: 'Pending' }))
    expect(selectExpenses(store.getState()).map((e) => e.id)).toEqual(['e1'])
    expect(selectExpensesError(store.getState())).toBe('Failed to load')
  })

  it('a refused create rejects with the server reason, else with the fixed text', async () => {
    const store = createAppStore()
    let reply: [number, unknown] = [422, { message: 'amount must not be negative' }]
    answer(() => reply)
    const body = { title: 'A', amount: -1, expenseDate: '2026-01-01', status: 'Approved' as const, currency: 'USD' }
    expect((await store.dispatch(createExpense(body))).payload).toBe('amount must not be negative')
    reply = [500, 'not json either']
    expect((await store.dispatch(createExpense(body))).payload).toBe('Failed to create')
  })

  it('budgets: the range goes out when set, a missing aggregate reads as zeros, a rate update holds locally', async () => {
    const store = createAppStore()
    const paths = answer((path) =>
      path.startsWith('/admin/budgets?') || path === '/admin/budgets'
        ? [200, { data: { items: [{ id: 'b1', name: 'B', period: 'monthly', startDate: '2026-01-01', endDate: '2026-01-31', amount: 280000, currency: 'PKR', amountInUSD: 1 }] } }]
        : [200, { data: {} }],
    )
    await store.dispatch(fetchBudgets({ from: '2026-01-01', to: '2026-01-31' }))
    await store.dispatch(fetchBudgets())
    expect(paths).toEqual(['/admin/budgets?from=2026-01-01&to=2026-01-31', '/admin/budgets'])
    expect(selectBudgetAggregate(store.getState())).toEqual({ totalBudgetUSD: 0, totalSpentAllUSD: 0, totalRemainingUSD: 0 })
    await store.dispatch(updateBudget({ id: 'b1', amountInUSD: 1000, basis: { amount: 280000, currency: 'PKR' } }))
    expect(selectBudgets(store.getState())[0].amountInUSD).toBe(1000)
    expect(selectBudgetsError(store.getState())).toBeNull()
  })

  it('a failed summary leaves none', async () => {
    const store = createAppStore()
    let ok = true
    answer(() => (ok ? [200, { data: { totalRevenue: 1, totalExpenses: 0, netProfit: 1, spent: 0, remaining: 0, budget: { amount: 0 }, expensesByCategory: [] } }] : [404, {}]))
    await store.dispatch(fetchBudgetSummary('b1'))
    expect(selectBudgetSummary(store.getState())?.totalRevenue).toBe(1)
    ok = false
    const result = await store.dispatch(fetchBudgetSummary('b2'))
    expect(result.payload).toBe('Failed to load summary')
    expect(selectBudgetSummary(store.getState())).toBeNull()
  })
})
