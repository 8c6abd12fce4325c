import { describe, expect, it } from 'vitest'
import { breakdownRows, buildPayslipHtml, deductedFromNotes, formatPeriodLabel, type PrintableSlip } from './payslipHtml'
import { defaultPayslipTemplate } from './payslipTemplateSlice'

const doc = (html: string) => new DOMParser().parseFromString(html, 'text/html')

const base: PrintableSlip = {
  baseSalary: 26000,
  workingDays: 26,
  claimsTotal: 0,
  netPay: 25400,
  employee: { name: 'Ann Able', email: 'ann@shop.test', employeeId: 'EMP-7' },
}

describe('"Deducted From" notes', () => {
  it.each([
    [
      'the incentive covers the late row, then splits the half-day row',
      { attendanceIncentiveAmount: 600, lateDeduction: 300, halfDayDeduction: 500, breakDeduction: 0 },
      {
        late: 'Deducted From: Attendance Incentive',
        halfDay: 'Deducted From: Attendance Incentive ($300.00) + Basic Salary ($200.00)',
        break: undefined,
      },
    ],
    [
      'once the incentive is used up the rest falls on the basic salary',
      { attendanceIncentiveAmount: 100, lateDeduction: 250, halfDayDeduction: 1000, breakDeduction: 55.56 },
      {
        late: 'Deducted From: Attendance Incentive ($100.00) + Basic Salary ($150.00)',
        halfDay: 'Deducted From: Basic Salary',
        break: 'Deducted From: Basic Salary',
      },
    ],
    [
      'without an incentive no row carries a note',
      { attendanceIncentiveAmount: 0, lateDeduction: 300, halfDayDeduction: 500, breakDeduction: 20 },
      { late: undefined, halfDay: undefined, break: undefined },
    ],
  ])('%s', (_, amounts, notes) => {
    expect(deductedFromNotes({ ...base, ...amounts }, '$')).toEqual(notes)
  })

  it('prints the note as a grey line under its row label', () => {
    const html = buildPayslipHtml({ ...base, attendanceIncentiveAmount: 600, lateDeduction: 300, halfDayDeduction: 500 }, 'March 2025', 'Shop', '$')
    const rows = [...doc(html).querySelectorAll('tr')]
    const half = rows.find((r) => r.textContent?.startsWith('Half-Day / Absence'))
    expect(half?.querySelector('.note')?.textContent).toBe('Deducted From: Attendance Incentive ($300.00) + Basic Salary ($200.00)')
    expect(half?.querySelector('td.amount')?.textContent).toBe('-$500.00')
    expect(html).toMatch(/\.note\{font-size:10px;color:#9ca3af;font-weight:normal/)
  })
})

describe('salary breakdown rows', () => {
  it('lists only the rows that apply, in print order, with their signs', () => {
    const rows = breakdownRows(
      {
        ...base,
        claimsTotal: 0,
        attendanceIncentiveAmount: 600,
        salesKpiCommissionAmount: 0,
        salesKpiIncentiveAmount: 250,
        lateDeduction: 125,
        halfDayDeduction: 0,
        breakDeduction: 55.56,
        fineDeduction: 200,
        advanceDeduction: 1000,
        transportDeduction: 40,
        commissionTotal: 1234.5,
      },
      'Rs',
    )
    expect(rows.map((r) => [r.label, r.amount])).toEqual([
      ['Claims Added', 0],
      ['Attendance & Adherence Incentive', 600],
      ['KPI Incentive', 250],
      ['Late Attendance', -125],
      ['Excess Break', -55.56],
      ['Fine', -200],
      ['Advance Repayment', -1000],
      ['Transportation Deduction', -40],
      ['Commission', 1234.5],
    ])
  })

  it('prints "Claims Added" as + money(0) and "Commission" like any other amount', () => {
    const page = doc(buildPayslipHtml({ ...base, commissionTotal: 1234.5 }, 'March 2025', 'Shop', 'Rs'))
    const cells = [...page.querySelectorAll('tr')].map((r) => [...r.querySelectorAll('td')].map((td) => td.textContent))
    expect(cells).toEqual([
      ['Base Salary', 'Rs26,000.00'],
      ['Claims Added', '+Rs0.00'],
      ['Commission', '+Rs1,234.50'],
    ])
    expect(page.querySelector('.net-amount')?.textContent).toBe('Rs25,400.00')
    expect(page.title).toBe('Payslip – March 2025')
  })
})

describe('buildPayslipHtml', () => {
  it('writes record text as text and refuses a colour that is not one', () => {
    const hostile = '<img src=x onerror=alert(1)>'
    const html = buildPayslipHtml(
      { ...base, employee: { name: hostile, email: '"><script>x()</script>', employeeId: null } },
      '<b>March</b>',
      'Shop </style><script>steal()</script>',
      '<i>$</i>',
      { ...defaultPayslipTemplate, primaryColor: 'red;}</style><script>x()</script>', footerText: '<a href="javascript:x()">f</a>' },
      { logoUrl: 'javascript:alert(1)', phone: '<u>1</u>', email: null, address: null },
    )
    const page = doc(html)
    expect(page.querySelectorAll('script, img, a, u, b, i')).toHaveLength(0)
    const values = [...page.querySelectorAll('.value')].map((v) => v.textContent)
    expect(values).toEqual([hostile, '"><script>x()</script>', '—', '26'])
    expect(page.querySelector('.biz-name')?.textContent).toBe('Shop </style><script>steal()</script>')
    expect(html).not.toContain('red;}')
    expect(html).toContain('border:2px solid #2563eb')
  })

  it.each([
    ['classic', 'border-bottom:2px solid #0f766e', 'background:#0f766e1a'],
    ['minimal', 'border-bottom:1px solid #e5e7eb', 'border:1px solid #0f766e55'],
    ['modern', 'background:#0f766e;padding:24px 32px;margin:-48px -48px 28px', 'background:rgba(255,255,255,0.15)'],
    ['unknown', 'border-bottom:2px solid #0f766e', 'background:#0f766e1a'],
  ])('draws the %s header', (style, header, badge) => {
    const html = buildPayslipHtml(base, 'March 2025', 'Shop', '$', {
      ...defaultPayslipTemplate,
      style: style as 'classic',
      primaryColor: '#0F766E',
    })
    expect(html).toContain(header)
    expect(html).toContain(badge)
    expect(html).toContain('background:#0f766e0f;border:2px solid #0f766e')
  })

  it.each([
    ['small', '12px'],
    ['large', '15px'],
    ['huge', '13px'],
  ])('takes font size %s as %s', (fontSize, px) => {
    const html = buildPayslipHtml(base, 'March 2025', 'Shop', '$', { ...defaultPayslipTemplate, fontSize: fontSize as 'small' })
    expect(html).toContain(`font-size:${px}}`)
  })

  it('shows the logo, name and switched-on contacts, and the footer', () => {
    const page = doc(
      buildPayslipHtml(base, 'March 2025', 'Shop', '$', { ...defaultPayslipTemplate, showBusinessPhone: true, showBusinessAddress: true, footerText: 'Line one' }, {
        logoUrl: 'https://cdn.test/logo.png',
        phone: '+1 555',
        email: 'hidden@shop.test',
        address: '1 Main St',
      }),
    )
    expect(page.querySelector('img.logo')?.getAttribute('src')).toBe('https://cdn.test/logo.png')
    expect(page.querySelector('.contact')?.textContent).toBe('+1 555 · 1 Main St')
    expect(page.querySelector('.badge')?.textContent).toBe('March 2025')
    expect(page.querySelector('.footer')?.textContent).toMatch(/^Line oneGenerated on /)
  })
})

describe('formatPeriodLabel', () => {
  it.each([
    [{ periodType: 'monthly', month: 3, year: 2025, periodStart: '2025-03-01' }, 'March 2025'],
    [{ periodType: 'weekly', month: 3, year: 2025, periodStart: null }, 'March 2025'],
    [{ periodType: 'daily', month: 3, year: 2025, periodStart: '2025-03-05T00:00:00.000Z' }, 'Mar 5, 2025'],
    [{ periodType: 'weekly', periodStart: '2025-03-31', periodEnd: '2025-04-06' }, 'Mar 31, 2025 – Apr 6, 2025'],
    [{ periodType: 'custom', periodStart: '2025-12-30', periodEnd: null }, 'Dec 30, 2025 – Dec 30, 2025'],
  ])('%j reads %s', (slip, label) => {
    expect(formatPeriodLabel(slip)).toBe(label)
  })
})
