import { describe, expect, it } from 'vitest'
import { currentYear, formatPeriodLabel, pageSizeOptions, recentYears, type PeriodLabelInput } from './constants'

describe('formatPeriodLabel', () => {
  const cases: [PeriodLabelInput, string][] = [
    [{ month: 3, year: 2025 }, 'March 2025'],
    [{ periodType: 'monthly', month: 12, year: 2024, periodStart: '2024-12-01' }, 'December 2024'],
    [{ periodType: 'weekly', month: 1, year: 2025 }, 'January 2025'],
    [{ periodType: 'daily', month: 1, year: 2025, periodStart: '2025-01-07' }, 'Jan 7, 2025'],
    [{ periodType: 'weekly', periodStart: '2025-01-06', periodEnd: '2025-01-12' }, 'Jan 6, 2025 – Jan 12, 2025'],
    [{ periodType: 'custom', periodStart: '2024-12-28', periodEnd: '2025-02-03' }, 'Dec 28, 2024 – Feb 3, 2025'],
    [{ periodType: 'custom', periodStart: '2025-05-31' }, 'May 31, 2025 – May 31, 2025'],
  ]
  it.each(cases)('%j -> %s', (input, expected) => {
    expect(formatPeriodLabel(input)).toBe(expected)
  })
})

describe('constants', () => {
  it('offers the page sizes and the five recent years, newest first', () => {
    expect(pageSizeOptions).toEqual([5, 10, 20, 50, 100, 200, 500, 1000, 1500, 2000])
    expect(recentYears).toEqual([currentYear, currentYear - 1, currentYear - 2, currentYear - 3, currentYear - 4])
  })
})
