import { describe, expect, it } from 'vitest'
import { formatDecimalHours, formatMinutes } from '@ui/workday'
import { deskTiles, editTimestamps, shiftRange, statusBadge, type AttendanceRecord } from './attendanceRules'
import { requestedDays } from '../leave/leaveRules'

describe('attendance rules', () => {
  it.each([
    ['2027-03-01', '2027-03-03', -1, '2027-02-26', '2027-02-28'],
    ['2027-03-01', '2027-03-03', 1, '2027-03-04', '2027-03-06'],
    ['2027-03-01', '2027-03-01', -1, '2027-02-28', '2027-02-28'],
    ['2027-01-01', '2027-01-31', -1, '2026-12-01', '2026-12-31'],
  ] as const)('moves %s..%s by its own length (%i)', (from, to, dir, wantFrom, wantTo) => {
    expect(shiftRange(from, to, dir)).toEqual({ from: wantFrom, to: wantTo })
  })

  it.each([
    [75, '1h 15m'],
    [120, '2h'],
    [30, '30m'],
    [0, '—'],
    [null, '—'],
  ])('break of %s minutes reads %s', (minutes, text) => {
    expect(formatMinutes(minutes)).toBe(text)
  })

  it.each([
    [1.5, '1 hr 30 mins'],
    [1, '1 hr'],
    [2.0167, '2 hrs 1 min'],
    [0.004, '0 mins'],
  ])('%s hours read %s', (hours, text) => {
    expect(formatDecimalHours(hours)).toBe(text)
  })

  it('puts an earlier clock-out on the next day and a record without clock-in on its own date', () => {
    const night = editTimestamps({ date: '2027-03-04', clockIn: new Date(2027, 2, 4, 21, 5).toISOString() }, '22:00', '06:30')
    expect(new Date(night.clockIn!)).toEqual(new Date(2027, 2, 4, 22, 0))
    expect(new Date(night.clockOut!)).toEqual(new Date(2027, 2, 5, 6, 30))
    const day = editTimestamps({ date: '2027-03-04', clockIn: null }, '09:00', '')
    expect(new Date(day.clockIn!)).toEqual(new Date(2027, 2, 4, 9, 0))
    expect(day.clockOut).toBeNull()
    expect(editTimestamps({ date: '2027-03-04', clockIn: null }, '', '')).toEqual({ clockIn: null, clockOut: null })
  })

  it('shows the server status, else a state of the clock times', () => {
    expect(statusBadge({ status: null, clockIn: 'x', clockOut: null }).text).toBe('Clocked In')
    expect(statusBadge({ status: null, clockIn: 'x', clockOut: 'y' }).text).toBe('Completed')
    expect(statusBadge({ status: null, clockIn: null, clockOut: null }).text).toBe('Absent')
    expect(statusBadge({ status: 'Half Day', clockIn: 'x', clockOut: null }).text).toBe('Half Day')
  })

  it('leaves leave rows out of the desk tiles', () => {
    const row = (over: Partial<AttendanceRecord>) => ({ clockIn: 'a', clockOut: null, hoursWorked: null, isLeave: false, ...over }) as AttendanceRecord
    const tiles = deskTiles([row({ clockOut: 'b', hoursWorked: 8 }), row({}), row({ isLeave: true, clockIn: null })])
    expect(tiles).toEqual({ present: 2, completed: 1, avgHours: '8.0' })
  })

  it.each([
    ['2027-03-03', '2027-03-03', null, 1],
    ['2027-03-03', '2027-03-05', null, 3],
    ['2027-03-30', '2027-04-02', null, 4],
    ['2027-03-06', '2027-03-08', ['Sunday'], 2], // Saturday to Monday
    ['2027-03-07', '2027-03-07', ['Sunday'], 0],
    ['2027-03-04', '2027-03-07', ['Friday', 'Saturday'], 2],
    ['2027-03-01', '2027-03-14', ['Sunday'], 12],
    ['2027-03-06', '2027-03-08', [], 3],
  ])('a full-day request %s..%s with days off %j asks for %i days', (start, end, offDays, days) => {
    expect(requestedDays(start, end, offDays)).toBe(days)
  })
})
