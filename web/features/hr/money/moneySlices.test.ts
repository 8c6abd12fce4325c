import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import { mockServer } from '../testServer'
import payrollReducer, { fetchPayrollStaff, selectPayrollStaff } from '../payroll/payrollSlice'
import claimCategoriesReducer, { addClaimCategory, deleteClaimCategory, fetchClaimCategories, selectClaimCategories } from './claimCategoriesSlice'
import claimsReducer, { fetchClaims, reviewClaim, selectClaims, submitClaim } from './claimsSlice'
import salaryAdvancesReducer, { createSalaryAdvance, fetchSalaryAdvances, selectSalaryAdvances } from './salaryAdvancesSlice'

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

const store = () =>
  createStoreWith({
    admin: { claims: claimsReducer, claimCategories: claimCategoriesReducer, salaryAdvances: salaryAdvancesReducer, payroll: payrollReducer },
  })

describe('claims slice', () => {
  it.each([
    ['"all" leaves the status out', { status: 'all' }, 'page=1&limit=10'],
    ['an empty status too', { status: '', page: 2 }, 'page=2&limit=10'],
    ['a status and page go along', { status: 'Approved', page: 3, limit: 10 }, 'status=Approved&page=3&limit=10'],
  ])('lists: %s', async (_, arg, query) => {
    const s = store()
    const calls = mockServer({
      'GET /admin/claims': [200, { data: [{ id: 'c1', title: 'Taxi' }], total: 11, statusCounts: { Pending: 2 }, approvedAmount: 40.5 }],
    })
    await s.dispatch(fetchClaims(arg))
    expect(calls[0].query.toString()).toBe(query)
    expect(selectClaims(s.getState())).toMatchObject({
      items: [{ id: 'c1' }],
      total: 11,
      statusCounts: { Pending: 2, Approved: 0, Rejected: 0 },
      approvedAmount: 40.5,
      loading: false,
      error: null,
    })
  })

  it('rejects a refused list instead of reading it as no claims, and keeps what was shown', async () => {
    const s = store()
    mockServer({ 'GET /admin/claims': [200, { data: [{ id: 'c1', title: 'Taxi' }], total: 1 }] })
    await s.dispatch(fetchClaims({}))
    vi.restoreAllMocks()
    mockServer({ 'GET /admin/claims': [403, { message: 'Access denied' }] })
    const result = await s.dispatch(fetchClaims({}))
    expect(result.payload).toBe('Failed to load claims')
    expect(selectClaims(s.getState())).toMatchObject({ error: 'Failed to load claims', items: [{ id: 'c1' }], loading: false })
  })

  it('submits and reviews with fixed failure texts, whatever the server says', async () => {
    const s = store()
    const calls = mockServer({
      'POST /admin/claims': [422, { message: 'receiptUrl must be an http(s) link' }],
      'PATCH /admin/claims/c1/approve': [409, { message: 'Only a pending claim can be reviewed' }],
    })
    expect((await s.dispatch(submitClaim({ title: 'T', description: '', amount: 3, receiptUrl: 'x' }))).payload).toBe('Failed to submit claim')
    expect((await s.dispatch(reviewClaim({ id: 'c1', action: 'approve', adminNotes: 'ok' }))).payload).toBe('Failed to review claim')
    expect(calls[1].body).toEqual({ adminNotes: 'ok' })
    expect(selectClaims(s.getState()).actionLoading).toBe(false)
  })
})

describe('claim categories slice', () => {
  it('appends an added category and removes a deleted one without a reload', async () => {
    const s = store()
    const calls = mockServer({
      'GET /admin/claim-categories': [200, { data: [{ id: 'k1', name: 'Meal', amount: 15 }] }],
      'POST /admin/claim-categories': (call) => [201, { data: { id: 'k2', ...(call.body as object) } }],
      'DELETE /admin/claim-categories/k1': [200, { data: { id: 'k1' } }],
    })
    await s.dispatch(fetchClaimCategories())
    await s.dispatch(addClaimCategory({ name: 'Fuel', description: '', amount: 0 }))
    expect(selectClaimCategories(s.getState()).items.map((c) => c.name)).toEqual(['Meal', 'Fuel'])
    expect(await s.dispatch(deleteClaimCategory('k1')).then((r) => r.payload)).toBe('k1')
    expect(selectClaimCategories(s.getState()).items.map((c) => c.id)).toEqual(['k2'])
    expect(calls.map((c) => `${c.method} ${c.path}`)).toEqual(['GET /admin/claim-categories', 'POST /admin/claim-categories', 'DELETE /admin/claim-categories/k1'])
  })

  it('rejects a refused list', async () => {
    const s = store()
    mockServer({ 'GET /admin/claim-categories': [500, {}] })
    expect((await s.dispatch(fetchClaimCategories())).payload).toBe('Failed to load claim categories')
    expect(selectClaimCategories(s.getState()).error).toBe('Failed to load claim categories')
  })
})

describe('salary advances slice', () => {
  it('asks for one employee and reads a bare answer as none', async () => {
    const s = store()
    const calls = mockServer({ 'GET /admin/salary-advances': [200, {}] })
    await s.dispatch(fetchSalaryAdvances('u 1'))
    expect(calls[0].query.get('employeeId')).toBe('u 1')
    expect(selectSalaryAdvances(s.getState()).items).toEqual([])
  })

  it.each([
    ['the body error', { error: 'Bad thing' }, 'Bad thing'],
    ['the message', { message: 'installmentAmount cannot be more than the amount' }, 'installmentAmount cannot be more than the amount'],
    ['the fixed text', {}, 'Failed to add salary advance'],
  ])('a refused create rejects with %s', async (_, body, text) => {
    const s = store()
    mockServer({ 'POST /admin/salary-advances': [422, body] })
    const result = await s.dispatch(createSalaryAdvance({ employeeId: 'u1', amount: 5, advanceDate: '2027-01-01', repaymentMode: 'one_time' }))
    expect(result.payload).toBe(text)
  })
})

it('payroll staff are the members by their full name', async () => {
  const s = store()
  mockServer({ 'GET /admin/staff': [200, { data: [{ id: 'u1', fullName: 'Ann Able', email: 'a@x.test' }] }] })
  await s.dispatch(fetchPayrollStaff())
  expect(selectPayrollStaff(s.getState())).toEqual([{ id: 'u1', name: 'Ann Able', email: 'a@x.test', employeeType: null }])
})
