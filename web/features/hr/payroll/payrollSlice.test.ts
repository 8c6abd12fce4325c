import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import { mockServer } from '../testServer'
import payrollReducer, {
  clearPreview,
  fetchAllSlips,
  fetchPayrollRuns,
  fetchPayrollStaff,
  deletePayrollRun,
  previewPayslip,
  runPayroll,
  selectPayroll,
  updatePayslip,
} from './payrollSlice'
import payslipTemplateReducer, { defaultPayslipTemplate, fetchPayslipTemplate, savePayslipTemplate, selectPayslipTemplate } from './payslipTemplateSlice'

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

const store = () => createStoreWith({ admin: { payroll: payrollReducer, payslipTemplate: payslipTemplateReducer } })

describe('payroll slice', () => {
  it('maps staff to payroll entries', async () => {
    const s = store()
    mockServer({ 'GET /admin/staff': [200, { data: [{ id: 'u1', fullName: 'Ann Able', email: 'a@x.test' }, { id: 'u2', name: 'Ben', employeeType: 'training_nesting' }] }] })
    await s.dispatch(fetchPayrollStaff())
    expect(selectPayroll(s.getState()).staff).toEqual([
      { id: 'u1', name: 'Ann Able', email: 'a@x.test', employeeType: null },
      { id: 'u2', name: 'Ben', email: '', employeeType: 'training_nesting' },
    ])
  })

  it('rejects a run with the server\'s text, else the fixed one, and clears actionLoading', async () => {
    const s = store()
    const calls = mockServer({
      'POST /admin/payroll/run': (call) =>
        (call.body as { month?: number }).month === 1 ? [409, { error: 'Ann Able already has a payslip for January 2025' }] : [500, 'oops'],
    })
    const first = await s.dispatch(runPayroll({ month: 1, year: 2025, employeeId: 'u1', periodType: '' }))
    expect(first.payload).toBe('Ann Able already has a payslip for January 2025')
    expect(calls[0].body).toEqual({ month: 1, year: 2025, employeeId: 'u1' })
    expect((await s.dispatch(runPayroll({ month: 2, year: 2025 }))).payload).toBe('Failed to run payroll')
    expect(selectPayroll(s.getState()).actionLoading).toBe(false)
  })

  it('stores a preview, and on a refusal clears it and keeps the reason', async () => {
    const s = store()
    let refuse = false
    mockServer({
      'POST /admin/payroll/preview': () => (refuse ? [422, { message: 'periodEnd cannot be before periodStart' }] : [200, { data: { netPay: 900, periodStart: '2025-03-01' } }]),
    })
    await s.dispatch(previewPayslip({ employeeId: 'u1', month: 3, year: 2025 }))
    expect(selectPayroll(s.getState())).toMatchObject({ preview: { netPay: 900 }, previewLoading: false, previewError: null })
    refuse = true
    await s.dispatch(previewPayslip({ employeeId: 'u1', periodType: 'custom', periodStart: '2025-03-09', periodEnd: '2025-03-01' }))
    expect(selectPayroll(s.getState())).toMatchObject({ preview: null, previewError: 'periodEnd cannot be before periodStart' })
    s.dispatch(clearPreview())
    expect(selectPayroll(s.getState()).previewError).toBeNull()
  })

  it('replaces an edited slip in both lists, and keeps the lists when a reload fails', async () => {
    const s = store()
    const slip = { id: 's1', netPay: 100, status: 'Pending', employee: { name: 'Ann' } }
    let fail = false
    const calls = mockServer({
      'GET /admin/payroll/slips': () => (fail ? [500, {}] : [200, { data: [slip, { ...slip, id: 's2' }] }]),
      'PATCH /admin/payroll/slips/s1': [200, { data: { ...slip, status: 'Paid', netPay: 80 } }],
    })
    await s.dispatch(fetchAllSlips({ employeeId: 'u1', search: '' }))
    expect(calls[0].query.toString()).toBe('employeeId=u1')
    await s.dispatch(updatePayslip({ id: 's1', status: 'Paid', transportDeduction: 20 }))
    expect(calls[1].body).toEqual({ status: 'Paid', transportDeduction: 20 })
    expect(selectPayroll(s.getState()).allSlips.map((x) => [x.id, x.status, x.netPay])).toEqual([
      ['s1', 'Paid', 80],
      ['s2', 'Pending', 100],
    ])
    fail = true
    expect((await s.dispatch(fetchAllSlips({}))).payload).toBe('Failed to load payslips')
    expect(selectPayroll(s.getState())).toMatchObject({ allSlipsLoading: false, error: 'Failed to load payslips' })
    expect(selectPayroll(s.getState()).allSlips).toHaveLength(2)
  })

  it('uses fixed texts for runs and their deletion', async () => {
    const s = store()
    mockServer({ 'GET /admin/payroll/runs': [403, { message: 'no' }], 'DELETE /admin/payroll/runs/r1': [404, { message: 'Payroll run not found' }] })
    await s.dispatch(fetchPayrollRuns())
    expect(selectPayroll(s.getState())).toMatchObject({ loading: false, error: 'Failed to load payroll runs', runs: [] })
    expect((await s.dispatch(deletePayrollRun('r1'))).payload).toBe('Failed to delete payroll run')
  })
})

describe('payslip template slice', () => {
  it('overlays the stored config on the default, and keeps it when a load fails', async () => {
    const s = store()
    let fail = false
    mockServer({ 'GET /admin/payslip-template': () => (fail ? [500, {}] : [200, { data: { config: { style: 'modern', primaryColor: '#111111' } } }]) })
    await s.dispatch(fetchPayslipTemplate())
    expect(selectPayslipTemplate(s.getState()).config).toEqual({ ...defaultPayslipTemplate, style: 'modern', primaryColor: '#111111' })
    fail = true
    await s.dispatch(fetchPayslipTemplate())
    expect(selectPayslipTemplate(s.getState())).toMatchObject({ loading: false, config: { style: 'modern' } })
  })

  it('saves and keeps the sent config when the answer has none', async () => {
    const s = store()
    const calls = mockServer({ 'PUT /admin/payslip-template': [200, { data: {} }] })
    const sent = { ...defaultPayslipTemplate, fontSize: 'large' as const }
    await s.dispatch(savePayslipTemplate(sent))
    expect(calls[0].body).toEqual(sent)
    expect(selectPayslipTemplate(s.getState())).toMatchObject({ saving: false, config: sent })
  })
})
