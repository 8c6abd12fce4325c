// The rules of the staff home: who the signed-in user is to it, the attendance trend and the leave ring
// of the HR portal, the age of an order, and where the "/staff" index sends a user.
import { format } from 'date-fns'
import type { User } from '@core/types'
import { todayDateString } from '@ui/workday'

/** An attendance record as the server answers it, with the fields the home reads. */
export interface AttendanceRecord {
  id: string
  date: string
  clockIn: string | null
  clockOut: string | null
  status: string | null
  breaks: { id: string; breakStart: string; breakEnd: string | null }[]
  isOnBreak: boolean
  totalBreakMinutes: number
  hoursWorked: number | null
}

/** The caller's use of one leave quota. */
export interface LeaveQuotaUsage {
  id: string
  title: string
  totalDays: number
  usedDays: number
  remainingDays: number
  isFull: boolean
}

export interface StaffKind {
  hrModule: boolean
  technician: boolean
  cashier: boolean
  manager: boolean
}

export function staffKind(user: User | null | undefined): StaffKind {
  const codes = user?.permissionCodes ?? []
  const role = user?.role
  return {
    hrModule: (user?.businessPermissionCodes ?? []).includes('manage_attendance'),
    technician: role === 'technician',
    cashier: role === 'cashier' || (role === 'staff' && codes.includes('pos_sales')),
    manager: role === 'manager',
  }
}

export function firstName(name: string | null | undefined): string {
  return name?.trim().split(/\s+/)[0] || 'there'
}

export interface TrendBucket {
  key: string
  label: string
  present: number
  late: number
  halfDay: number
}

/** Today and the 13 days before, each record of one of those dates counted once. */
export function attendanceTrend(history: readonly AttendanceRecord[], now: Date = new Date()): TrendBucket[] {
  const buckets: TrendBucket[] = []
  for (let back = 13; back >= 0; back--) {
    const day = new Date(now.getFullYear(), now.getMonth(), now.getDate() - back)
    buckets.push({ key: todayDateString(day), label: format(day, 'dd MMM'), present: 0, late: 0, halfDay: 0 })
  }
  const byKey = new Map(buckets.map((b) => [b.key, b]))
  for (const record of history) {
    const bucket = byKey.get((record.date ?? '').slice(0, 10))
    if (!bucket) continue
    if (record.status === 'Late') bucket.late++
    else if (record.status === 'Half Day') bucket.halfDay++
    else bucket.present++
  }
  return buckets
}

export const ringColours = ['#3b82f6', '#10b981', '#f59e0b', '#8b5cf6', '#ef4444', '#06b6d4', '#f97316']

export interface LeaveBalance {
  used: number
  total: number
  slices: { name: string; value: number; colour: string }[]
}

/** The sums over every quota, and one ring slice per quota: by days used, or by total days while none is used. */
export function leaveBalance(quotas: readonly LeaveQuotaUsage[]): LeaveBalance {
  const used = quotas.reduce((sum, q) => sum + (q.usedDays || 0), 0)
  const total = quotas.reduce((sum, q) => sum + (q.totalDays || 0), 0)
  const slices = quotas.map((q, i) => ({
    name: q.title,
    value: used > 0 ? q.usedDays || 0 : q.totalDays || 0,
    colour: ringColours[i % ringColours.length],
  }))
  return { used, total, slices }
}

/** "just now" under a minute, "<n> min ago" under an hour, else "<n>h ago". */
export function orderAge(createdAt: string | null | undefined, now: Date = new Date()): string {
  const at = createdAt ? new Date(createdAt).getTime() : NaN
  if (Number.isNaN(at)) return ''
  const minutes = Math.floor((now.getTime() - at) / 60_000)
  if (minutes < 1) return 'just now'
  if (minutes < 60) return `${minutes} min ago`
  return `${Math.floor(minutes / 60)}h ago`
}

export const riderHome = '/staff/rider/dashboard'
export const medicalHome = '/staff/medical/dashboard'

/**
 * Where the "/staff" index sends the user: riders to their dashboard, else medical staff to theirs; null
 * (the staff home) for everyone else, and for those whose page is not there.
 */
export function staffIndexTarget(codes: readonly string[] | undefined, isBuilt: (path: string) => boolean): string | null {
  const list = codes ?? []
  const target = list.includes('rider_access') ? riderHome : list.includes('access_medical') ? medicalHome : null
  return target && isBuilt(target) ? target : null
}
