import { describe, expect, it } from 'vitest'
import type { User } from '@core/types'
import { lowStock } from './staffDashboardSlice'
import {
  attendanceTrend,
  firstName,
  leaveBalance,
  medicalHome,
  orderAge,
  riderHome,
  staffIndexTarget,
  staffKind,
  type AttendanceRecord,
  type LeaveQuotaUsage,
} from './workplaceRules'

const record = (date: string, status: string | null, id = date): AttendanceRecord => ({
  id,
  date,
  clockIn: `${date}T09:00:00Z`,
  clockOut: null,
  status,
  breaks: [],
  isOnBreak: false,
  totalBreakMinutes: 0,
  hoursWorked: null,
})

describe('attendance trend', () => {
  const now = new Date(2027, 2, 10, 23, 30) // 10 March, late evening

  it('has 14 local days up to today, labelled dd MMM', () => {
    const buckets = attendanceTrend([], now)
    expect(buckets).toHaveLength(14)
    expect(buckets[0]).toMatchObject({ key: '2027-02-25', label: '25 Feb' })
    expect(buckets[13]).toMatchObject({ key: '2027-03-10', label: '10 Mar' })
  })

  it('counts each record once, as late, half day or present', () => {
    const buckets = attendanceTrend(
      [
        record('2027-03-10', 'Late'),
        record('2027-03-10', 'Present', 'b'),
        record('2027-03-09', 'Half Day'),
        record('2027-03-08T00:00:00.000Z', 'Sick Leave'), // any other status counts as present
        record('2027-03-07', null),
        record('2027-02-24', 'Late'), // the day before the first bucket
        record('2027-03-11', 'Late'), // after today
      ],
      now,
    )
    const byKey = Object.fromEntries(buckets.map((b) => [b.key, [b.present, b.late, b.halfDay]]))
    expect(byKey['2027-03-10']).toEqual([1, 1, 0])
    expect(byKey['2027-03-09']).toEqual([0, 0, 1])
    expect(byKey['2027-03-08']).toEqual([1, 0, 0])
    expect(byKey['2027-03-07']).toEqual([1, 0, 0])
    const sum = buckets.reduce((n, b) => n + b.present + b.late + b.halfDay, 0)
    expect(sum).toBe(5)
  })
})

describe('leave balance', () => {
  const quota = (title: string, totalDays: number, usedDays: number): LeaveQuotaUsage => ({
    id: title,
    title,
    totalDays,
    usedDays,
    remainingDays: totalDays - usedDays,
    isFull: usedDays >= totalDays,
  })

  it('sizes the ring by days used once any are used', () => {
    const b = leaveBalance([quota('Annual', 12, 3), quota('Sick', 8, 0), quota('Half Day', 6, 1.5)])
    expect([b.used, b.total]).toEqual([4.5, 26])
    expect(b.slices.map((s) => s.value)).toEqual([3, 0, 1.5])
  })

  it('sizes the ring by total days while nothing is used, colours cycling after seven', () => {
    const quotas = Array.from({ length: 8 }, (_, i) => quota(`Q${i}`, i + 1, 0))
    const b = leaveBalance(quotas)
    expect(b.used).toBe(0)
    expect(b.slices.map((s) => s.value)).toEqual([1, 2, 3, 4, 5, 6, 7, 8])
    expect(b.slices[0].colour).toBe('#3b82f6')
    expect(b.slices[6].colour).toBe('#f97316')
    expect(b.slices[7].colour).toBe('#3b82f6')
  })
})

describe('who the home is for', () => {
  const user = (over: Partial<User>): User => ({ id: 1, role: 'staff', ...over })

  it.each([
    [{ role: 'cashier' }, { technician: false, cashier: true, manager: false }],
    [{ role: 'staff', permissionCodes: ['pos_sales'] }, { technician: false, cashier: true, manager: false }],
    [{ role: 'staff', permissionCodes: ['view_products'] }, { technician: false, cashier: false, manager: false }],
    [{ role: 'manager', permissionCodes: ['pos_sales'] }, { technician: false, cashier: false, manager: true }],
    [{ role: 'technician' }, { technician: true, cashier: false, manager: false }],
  ] as [Partial<User>, object][])('%o', (over, kind) => {
    expect(staffKind(user(over))).toMatchObject(kind)
  })

  it('has the HR module only when the business holds manage_attendance', () => {
    expect(staffKind(user({ businessPermissionCodes: ['pos_sales', 'manage_attendance'] })).hrModule).toBe(true)
    expect(staffKind(user({ permissionCodes: ['manage_attendance'], businessPermissionCodes: ['pos_sales'] })).hrModule).toBe(false)
    expect(staffKind(null).hrModule).toBe(false)
  })

  it.each([
    ['Sam Staff', 'Sam'],
    ['  Casey   Cashier ', 'Casey'],
    ['Cher', 'Cher'],
    ['', 'there'],
    ['   ', 'there'],
    [undefined, 'there'],
  ])('first name of %j is %s', (name, first) => {
    expect(firstName(name)).toBe(first)
  })
})

describe('the /staff index', () => {
  const built = (...paths: string[]) => (p: string) => paths.includes(p)

  it.each([
    [['rider_access'], [riderHome, medicalHome], riderHome],
    [['access_medical'], [riderHome, medicalHome], medicalHome],
    [['access_medical', 'rider_access'], [riderHome, medicalHome], riderHome],
    [['rider_access'], [medicalHome], null], // the rider's page is not there yet
    [['access_medical'], [], null],
    [['pos_sales'], [riderHome, medicalHome], null],
    [undefined, [riderHome, medicalHome], null],
  ] as [string[] | undefined, string[], string | null][])('%o with %o → %s', (codes, paths, target) => {
    expect(staffIndexTarget(codes, built(...paths))).toBe(target)
  })
})

describe('dashboard figures', () => {
  it.each([
    [20_000, 'just now'],
    [60_000, '1 min ago'],
    [59 * 60_000, '59 min ago'],
    [60 * 60_000, '1h ago'],
    [(3 * 60 + 59) * 60_000, '3h ago'],
    [30 * 3_600_000, '30h ago'],
  ])('an order %i ms old is %s', (age, text) => {
    const now = new Date('2027-03-10T12:00:00Z')
    expect(orderAge(new Date(now.getTime() - age).toISOString(), now)).toBe(text)
  })

  it('lists the first four products at or under their threshold, 10 when unset', () => {
    const p = (id: string, stock: number | null, lowStockThreshold?: number | null) => ({ id, name: id, stock, lowStockThreshold })
    const products = [p('a', 11), p('b', 10), p('c', 5, 4), p('d', 4, 4), p('e', 0, null), p('f', null), p('g', 2), p('h', 1)]
    expect(lowStock(products).map((x) => x.id)).toEqual(['b', 'd', 'e', 'f'])
  })
})
