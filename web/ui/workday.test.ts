import { afterEach, describe, expect, it } from 'vitest'
import {
  earlyLeaveFlagClass,
  formatDecimalHours,
  formatMinutes,
  lateFlagClass,
  lateMinutesClass,
  overtimeLabel,
  parseDateOnly,
  todayDateString,
  workedHoursClass,
} from './workday'

const zone = process.env.TZ

afterEach(() => {
  process.env.TZ = zone
})

describe('attendance figures', () => {
  it.each([
    [90, '1h 30m'],
    [45, '45m'],
    [180, '3h'],
    [61.4, '1h 1m'],
    [0, '—'],
    [undefined, '—'],
  ])('formatMinutes(%s) is %s', (minutes, text) => {
    expect(formatMinutes(minutes)).toBe(text)
  })

  it.each([
    [1.5, '1 hr 30 mins'],
    [2, '2 hrs'],
    [1 + 1 / 60, '1 hr 1 min'],
    [0.75, '45 mins'],
    [1 / 60, '1 min'],
    [0.001, '0 mins'],
    [0, '—'],
    [null, '—'],
  ])('formatDecimalHours(%s) is %s', (hours, text) => {
    expect(formatDecimalHours(hours)).toBe(text)
  })

  it.each([
    [8.04, 'On time', 'text-green-600'],
    [7.96, 'On time', 'text-green-600'],
    [8, 'On time', 'text-green-600'],
    [9.0, '+1.0h', 'text-blue-600'],
    [8.25, '+0.3h', 'text-blue-600'],
    [7.0, '-1.0h', 'text-red-600'],
    [0, '-8.0h', 'text-red-600'],
    [null, '—', 'text-gray-500'],
  ])('overtimeLabel(%s) is %s', (hours, text, className) => {
    expect(overtimeLabel(hours)).toEqual({ text, className })
  })

  it.each([
    [8, 8, 'text-green-600'],
    [9, 8, 'text-green-600'],
    [7.5, 8, 'text-red-600'],
    [null, 8, 'text-gray-800'],
    [8, undefined, 'text-gray-800'],
  ])('workedHoursClass(%s, %s) is %s', (worked, expected, className) => {
    expect(workedHoursClass(worked, expected)).toBe(className)
  })

  it.each([
    [40, 30, 'text-red-600'],
    [30, 30, 'text-green-600'],
    [10, 30, 'text-green-600'],
    [0, 30, 'text-gray-500'],
    [15, null, 'text-gray-500'],
  ])('lateMinutesClass(%s, %s) is %s', (late, grace, className) => {
    expect(lateMinutesClass(late, grace)).toBe(className)
  })

  it.each([
    [true, 'text-red-600'],
    [false, 'text-green-600'],
    [null, 'text-gray-700'],
    [undefined, 'text-gray-700'],
  ])('a flag of %s reads %s, late or early', (flag, className) => {
    expect(lateFlagClass(flag)).toBe(className)
    expect(earlyLeaveFlagClass(flag)).toBe(className)
  })
})

describe('local calendar dates', () => {
  // Zones far either side of UTC, where reading "YYYY-MM-DD" as a UTC instant moves it a day.
  it.each(['Pacific/Honolulu', 'America/New_York', 'UTC', 'Asia/Karachi', 'Pacific/Kiritimati'])(
    'parseDateOnly keeps the calendar date in %s',
    (tz) => {
      process.env.TZ = tz
      for (const text of ['2027-03-04', '2027-03-04T23:30:00Z', '2027-03-04T00:10:00.000+14:00']) {
        const d = parseDateOnly(text)
        expect([d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes()]).toEqual([2027, 3, 4, 0, 0])
      }
      expect(todayDateString(parseDateOnly('2027-12-31'))).toBe('2027-12-31')
    },
  )

  it('gives an invalid date for an empty or malformed value', () => {
    for (const v of ['', null, undefined, 'March 4', '27-03-04']) expect(Number.isNaN(parseDateOnly(v).getTime())).toBe(true)
  })

  it('todayDateString is the local date, not the UTC one', () => {
    process.env.TZ = 'Asia/Karachi' // UTC+5
    expect(todayDateString(new Date('2027-03-04T20:30:00Z'))).toBe('2027-03-05')
    process.env.TZ = 'America/New_York'
    expect(todayDateString(new Date('2027-03-05T02:30:00Z'))).toBe('2027-03-04')
    expect(todayDateString(new Date(2027, 0, 9))).toBe('2027-01-09')
  })
})
