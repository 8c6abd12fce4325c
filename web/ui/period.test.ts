import { describe, expect, it } from 'vitest'
import { periodOptions, periodRange } from './period'

// 10 March 2027, late in the evening local time.
const now = new Date(2027, 2, 10, 23, 30)

describe('periodRange', () => {
  it.each([
    ['all', '', '', { startDate: '1970-01-01', endDate: '2027-03-10' }],
    ['custom', '', '', { startDate: '1970-01-01', endDate: '2027-03-10' }],
    ['custom', '2027-01-05', '', { startDate: '2027-01-05', endDate: undefined }],
    ['custom', '', '2027-02-01', { startDate: undefined, endDate: '2027-02-01' }],
    ['custom', '2027-01-05', '2027-02-01', { startDate: '2027-01-05', endDate: '2027-02-01' }],
    ['daily', '', '', { startDate: '2027-03-10', endDate: '2027-03-10' }],
    ['weekly', '', '', { startDate: '2027-03-04', endDate: '2027-03-10' }],
    ['monthly', '', '', { startDate: '2027-02-09', endDate: '2027-03-10' }],
    ['yearly', '', '', { startDate: '2027-01-01', endDate: '2027-03-10' }],
    ['fortnightly', '', '', {}],
  ])('%s (%s, %s)', (mode, start, end, expected) => {
    expect(periodRange(mode, start, end, now)).toEqual(expected)
  })

  it('counts calendar days across a month end and a leap day', () => {
    expect(periodRange('weekly', '', '', new Date(2028, 2, 2, 0, 5))).toEqual({ startDate: '2028-02-25', endDate: '2028-03-02' })
    expect(periodRange('monthly', '', '', new Date(2028, 2, 1, 12))).toEqual({ startDate: '2028-02-01', endDate: '2028-03-01' })
  })

  it('offers six choices with their captions', () => {
    expect(periodOptions.map((o) => `${o.value}:${o.label}:${o.sub}`)).toEqual([
      'daily:Today:Today',
      'weekly:This Week:this week',
      'monthly:This Month:this month',
      'yearly:This Year:this year',
      'all:All Time:all time',
      'custom:Custom:this period',
    ])
  })
})
