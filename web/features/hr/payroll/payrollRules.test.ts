import { describe, expect, it } from 'vitest'
import { canPreview, previewSlip, runDialogRequest, slipRequest, weekHint, yearOptions, type SlipForm } from './payrollRules'
import { payrollRequestBody, slipQuery, type PayrollStaff } from './payrollSlice'
import { slipUpdateBody } from './SlipCard'

const staff: PayrollStaff[] = [
  { id: 'ann', name: 'Ann', email: 'a@x.test', employeeType: 'full_time' },
  { id: 'tia', name: 'Tia', email: 't@x.test', employeeType: 'training_nesting' },
]
const form = (over: Partial<SlipForm>): SlipForm => ({
  employeeId: 'ann',
  periodType: 'monthly',
  month: 3,
  year: 2025,
  periodStart: '',
  periodEnd: '',
  transport: '',
  ...over,
})

describe('preview enabling', () => {
  it.each([
    ['a monthly period with an employee', {}, false, true],
    ['no employee', { employeeId: '' }, false, false],
    ['an employee in Training & Nesting', { employeeId: 'tia' }, false, false],
    ['while a preview loads', {}, true, false],
    ['a custom range missing its end', { periodType: 'custom', periodStart: '2025-03-01' }, false, false],
    ['a complete custom range', { periodType: 'custom', periodStart: '2025-03-01', periodEnd: '2025-03-09' }, false, true],
    ['a day without its date', { periodType: 'daily' }, false, false],
    ['a week with its start', { periodType: 'weekly', periodStart: '2025-03-03' }, false, true],
  ] as const)('%s', (_, over, loading, enabled) => {
    expect(canPreview(form(over as Partial<SlipForm>), staff, loading)).toBe(enabled)
  })
})

describe('requests', () => {
  it.each([
    ['monthly', {}, { employeeId: 'ann', periodType: 'monthly', month: 3, year: 2025 }],
    ['weekly: the start only', { periodType: 'weekly', periodStart: '2025-03-03', periodEnd: '2025-03-20' },
      { employeeId: 'ann', periodType: 'weekly', periodStart: '2025-03-03' }],
    ['custom', { periodType: 'custom', periodStart: '2025-03-01', periodEnd: '2025-03-09', transport: '12.5' },
      { employeeId: 'ann', periodType: 'custom', periodStart: '2025-03-01', periodEnd: '2025-03-09', transportDeduction: 12.5 }],
    ['a transport of 0 is sent', { transport: '0' }, { employeeId: 'ann', periodType: 'monthly', month: 3, year: 2025, transportDeduction: 0 }],
  ] as const)('the slip form sends %s', (_, over, body) => {
    expect(payrollRequestBody(slipRequest(form(over as Partial<SlipForm>)))).toEqual(body)
  })

  it.each([
    ['all employees: never an employee or a transport', ['all', '40', true], { month: 5, year: 2025 }],
    ['one employee with the field', ['ann', '40', true], { month: 5, year: 2025, employeeId: 'ann', transportDeduction: 40 }],
    ['one employee, field blank', ['ann', '', true], { month: 5, year: 2025, employeeId: 'ann' }],
    ['one employee, field hidden', ['ann', '40', false], { month: 5, year: 2025, employeeId: 'ann' }],
  ] as const)('the run dialog sends %s', (_, [employee, transport, shown], body) => {
    expect(payrollRequestBody(runDialogRequest(5, 2025, employee, transport, shown))).toEqual(body)
  })

  it('leaves unset keys out of the body and the slip query', () => {
    expect(payrollRequestBody({ periodType: '', employeeId: '', periodStart: '', month: undefined, transportDeduction: Number.NaN })).toEqual({})
    expect(slipQuery({ employeeId: '', from: '2025-01-01', to: '', search: 'a&b' })).toBe('?from=2025-01-01&search=a%26b')
    expect(slipQuery({})).toBe('')
  })
})

describe('form helpers', () => {
  it('hints the last day of a week, across a month end', () => {
    expect(weekHint('2025-03-28')).toBe('Through 03 Apr 2025')
    expect(weekHint('')).toBe('')
  })

  it('offers the current year and the four before it', () => {
    expect(yearOptions(new Date(2026, 5, 1))).toEqual([2026, 2025, 2024, 2023, 2022])
  })

  it('prints a preview under the month of its start date', () => {
    expect(previewSlip({ periodStart: '2025-02-24', month: 9, year: 1999, netPay: 5 })).toMatchObject({
      month: 2,
      year: 2025,
      netPay: 5,
      status: 'Preview',
      salaryDate: null,
      notes: null,
    })
  })
})

describe('slip edit body', () => {
  const edit = { status: 'Paid', salaryDate: '2025-04-01', clearanceDate: '', transport: '', notes: 'Bank' }
  it.each([
    ['a shown transport field', true, '12.5', 12.5],
    ['a shown field holding no number', true, '', 0],
    ['a hidden field', false, '12.5', undefined],
  ] as const)('sends %s', (_, shown, transport, expected) => {
    const body = slipUpdateBody('s1', { ...edit, transport }, shown)
    expect(body).toMatchObject({ id: 's1', status: 'Paid', salaryDate: '2025-04-01', clearanceDate: '', notes: 'Bank' })
    expect(body.transportDeduction).toBe(expected)
    expect('transportDeduction' in body).toBe(shown)
  })
})
