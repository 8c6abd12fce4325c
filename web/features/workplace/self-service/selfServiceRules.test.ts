import { describe, expect, it } from 'vitest'
import {
  allowanceShare,
  breakLimitReached,
  breakMinutesUsed,
  displayStatus,
  elapsedClock,
  filterHistory,
  matchesAttendanceSearch,
  payslipHtml,
  slipQuery,
  type MyAttendanceRecord,
} from './selfServiceRules'

const now = new Date('2026-03-02T10:30:00')
const at = (hhmm: string) => new Date(`2026-03-02T${hhmm}:00`).toISOString()

function record(extra: Partial<MyAttendanceRecord>): MyAttendanceRecord {
  return {
    id: 'r',
    date: '2026-03-02',
    clockIn: at('09:00'),
    clockOut: null,
    status: null,
    breaks: [],
    isOnBreak: false,
    totalBreakMinutes: 0,
    hoursWorked: null,
    ...extra,
  }
}

describe('break time used', () => {
  it.each([
    ['no record', null, 0],
    ['not on break: the stored total', record({ totalBreakMinutes: 17 }), 17],
    ['not on break, no total', record({ totalBreakMinutes: undefined as unknown as number }), 0],
    [
      'on break: closed breaks plus the open one up to now',
      record({
        isOnBreak: true,
        totalBreakMinutes: 10,
        breaks: [
          { id: 'a', breakStart: at('09:30'), breakEnd: at('09:40') },
          { id: 'b', breakStart: at('10:10'), breakEnd: null },
        ],
      }),
      30,
    ],
  ])('%s', (_, r, minutes) => {
    expect(breakMinutesUsed(r, now)).toBe(minutes)
  })

  it.each([
    [30, 30, true],
    [29.9, 30, false],
    [45, 30, true],
    [100, null, false],
    [0, 0, true],
  ])('used %s of %s allowed: limit reached %s', (used, allowed, reached) => {
    expect(breakLimitReached(used, allowed)).toBe(reached)
  })

  it('an open break of 30 minutes against an allowance of 30 reaches the limit and fills the bar', () => {
    const r = record({ isOnBreak: true, breakMinutesAllowed: 30, breaks: [{ id: 'b', breakStart: at('10:00'), breakEnd: null }] })
    const used = breakMinutesUsed(r, now)
    expect(breakLimitReached(used, r.breakMinutesAllowed)).toBe(true)
    expect(allowanceShare(used, 30)).toBe(100)
    expect(allowanceShare(90, 30)).toBe(100)
    expect(allowanceShare(15, 30)).toBe(50)
  })

  it.each([
    [at('10:28'), '02:00'],
    [new Date('2026-03-02T10:29:51').toISOString(), '00:09'],
    [at('08:25'), '125:00'],
    [new Date('2026-03-02T10:31:00').toISOString(), '00:00'],
    [null, '00:00'],
  ])('the break timer from %s reads %s', (start, text) => {
    expect(elapsedClock(start, now)).toBe(text)
  })
})

describe('display status and search', () => {
  it.each([
    [{ status: 'Late', clockOut: at('17:00') }, 'Late'],
    [{ status: null, clockOut: at('17:00') }, 'Complete'],
    [{ status: null, clockOut: null }, 'Active'],
    [{ status: '', clockOut: null }, 'Active'],
  ])('%j shows %s', (r, shown) => {
    expect(displayStatus(r)).toBe(shown)
  })

  const monday = record({ id: 'mon', date: '2026-03-02', status: 'Present', clockOut: at('17:00') })
  const tuesday = record({ id: 'tue', date: '2026-03-03T00:00:00.000Z', status: null, clockOut: null })
  const friday = record({ id: 'fri', date: '2026-03-06', status: 'Half Day', clockOut: at('17:00') })

  it.each([
    ['monday', ['mon']],
    ['MONDAY', ['mon']],
    ['active', ['tue']],
    ['03 mar', ['tue']],
    ['mar 2026', ['mon', 'tue', 'fri']],
    ['half', ['fri']],
    ['  ', ['mon', 'tue', 'fri']],
    ['sunday', []],
  ])('searching %j finds %j', (text, ids) => {
    expect([monday, tuesday, friday].filter((r) => matchesAttendanceSearch(r, text)).map((r) => r.id)).toEqual(ids)
  })

  it('the status filter reads the display status', () => {
    expect(filterHistory([monday, tuesday, friday], { search: '', status: 'Active' }).map((r) => r.id)).toEqual(['tue'])
    expect(filterHistory([monday, tuesday, friday], { search: 'day', status: 'Half Day' }).map((r) => r.id)).toEqual(['fri'])
  })
})

describe('payslips', () => {
  it.each([
    [{ month: '3', year: 'all' }, '?month=3'],
    [{ month: 'all', year: '2025' }, '?year=2025'],
    [{ month: '12', year: '2026' }, '?month=12&year=2026'],
    [{ month: 'all', year: 'all' }, ''],
  ])('filter %j asks %s', (filter, query) => {
    expect(slipQuery(filter)).toBe(query)
  })

  const slip = { id: 's', month: 3, year: 2026, baseSalary: 125000, claimsTotal: 1500.5, deductions: 250, netPay: 126250.5 }

  it('prints the period, the person and the amounts with grouping and two decimals', () => {
    const html = payslipHtml(slip, { name: 'Sam Staff', email: 'sam@x.test', businessName: 'Demo Business' }, 'Rs ', new Date(2026, 3, 1))
    expect(html).toContain('<title>Payslip – March 2026</title>')
    expect(html).toContain('Demo Business')
    expect(html).toContain('Rs 125,000.00')
    expect(html).toContain('+Rs 1,500.50')
    expect(html).toContain('-Rs 250.00')
    expect(html).toContain('Rs 126,250.50')
    expect(html).toContain('This is a computer-generated payslip and does not require a signature.')
  })

  it('escapes the name, e-mail and business name, and fills the gaps', () => {
    const html = payslipHtml(slip, { name: '<img src=x onerror=alert(1)>', email: '"a"@x.test', businessName: '<b>Shop</b>' }, '$')
    expect(html).not.toContain('<img')
    expect(html).not.toContain('<b>Shop')
    expect(html).toContain('&lt;img src=x onerror=alert(1)&gt;')
    expect(html).toContain('&quot;a&quot;@x.test')
    const blank = payslipHtml(slip, {}, '$')
    expect(blank).toContain('<h1>Business</h1>')
    expect(blank.match(/<div>—<\/div>/g)).toHaveLength(2)
  })
})
