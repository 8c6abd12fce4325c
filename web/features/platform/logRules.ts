// Rules of the activity and error log pages: reading the activity answer, an entry's label and performer,
// and the colours of actions, methods and statuses.
import type { Pagination } from '@core/api'

export interface ActivityLogEntry {
  id: string
  createdAt: string
  action: string
  entityType?: string | null
  entityId?: string | null
  details?: { name?: string; title?: string; fullName?: string; email?: string; updates?: Record<string, unknown> } | null
  user?: { id?: string; fullName?: string; role?: string } | null
  impersonatedBy?: { fullName?: string } | null
  business?: { name?: string } | null
}

export interface ErrorLogEntry {
  id: string
  createdAt: string
  method: string
  endpoint: string
  statusCode: number
  ipAddress?: string | null
  errorMessage?: string | null
  userId?: string | null
  storeId?: string | null
  businessName?: string | null
  businessTypeName?: string | null
  businessStoreId?: string | null
  queryParams?: Record<string, unknown> | null
  requestBody?: Record<string, unknown> | null
  stackTrace?: string | null
  userAgent?: string | null
}

/** The answer's data as a list, or {data: list, pagination}: a plain list is one page of its length. */
export function activityPage(data: unknown): { logs: ActivityLogEntry[]; total: number; totalPages: number } {
  if (Array.isArray(data)) return { logs: data as ActivityLogEntry[], total: data.length, totalPages: 1 }
  const wrapped = data as { data?: unknown; pagination?: Partial<Pagination> } | null
  const logs = Array.isArray(wrapped?.data) ? (wrapped.data as ActivityLogEntry[]) : []
  return {
    logs,
    total: typeof wrapped?.pagination?.total === 'number' ? wrapped.pagination.total : logs.length,
    totalPages: wrapped?.pagination?.totalPages || 1,
  }
}

export function entryLabel(entry: ActivityLogEntry): string {
  const d = entry.details
  return d?.name || d?.title || d?.fullName || d?.email || 'Unknown'
}

export const shortId = (id: string | null | undefined) => (id ? id.slice(0, 8) : 'N/A')

export type Performer =
  | { kind: 'impersonated'; operator: string; onBehalfOf: string | null }
  | { kind: 'user'; name: string; role: string; id: string }
  | { kind: 'system' }

export function performerOf(entry: ActivityLogEntry): Performer {
  if (entry.impersonatedBy) {
    return { kind: 'impersonated', operator: entry.impersonatedBy.fullName ?? '', onBehalfOf: entry.user?.fullName ?? null }
  }
  if (entry.user) return { kind: 'user', name: entry.user.fullName ?? '', role: entry.user.role || 'User', id: shortId(entry.user.id).replace('N/A', '') }
  return { kind: 'system' }
}

export const updateChips = (entry: ActivityLogEntry): string[] =>
  entry.action === 'UPDATE' && entry.details?.updates
    ? Object.entries(entry.details.updates).map(([field, value]) => `${field}: ${typeof value === 'string' ? value : JSON.stringify(value)}`)
    : []

export function actionColour(action: string): string {
  if (action === 'CREATE') return 'bg-green-100 text-green-800'
  if (action === 'UPDATE') return 'bg-blue-100 text-blue-800'
  if (action === 'DELETE') return 'bg-red-100 text-red-800'
  return 'bg-gray-100 text-gray-800'
}

export function methodColour(method: string): string {
  switch (method) {
    case 'POST':
      return 'bg-blue-100 text-blue-800'
    case 'PUT':
      return 'bg-yellow-100 text-yellow-800'
    case 'PATCH':
      return 'bg-orange-100 text-orange-800'
    case 'DELETE':
      return 'bg-red-100 text-red-800'
    default:
      return 'bg-gray-100 text-gray-800'
  }
}

export function statusColour(status: number): string {
  if (status >= 500) return 'bg-red-100 text-red-800'
  if (status >= 400) return 'bg-orange-100 text-orange-800'
  if (status >= 300) return 'bg-blue-100 text-blue-800'
  return 'bg-green-100 text-green-800'
}

/** Distinct values, sorted, without blanks. */
export const distinctSorted = (values: (string | null | undefined)[]) => [...new Set(values.filter((v): v is string => !!v))].sort()

export const errorsTotalText = (total: number) => `${total.toLocaleString('en-US')} total ${total === 1 ? 'error' : 'errors'}`

const secretKey = /password|token|secret|otp/i

/** The object as two-space JSON, values under keys naming a password, token, secret or otp masked, at any depth. */
export function maskedJson(value: unknown): string {
  const mask = (v: unknown): unknown => {
    if (Array.isArray(v)) return v.map(mask)
    if (v && typeof v === 'object') {
      return Object.fromEntries(Object.entries(v as Record<string, unknown>).map(([k, x]) => [k, secretKey.test(k) ? '••••' : mask(x)]))
    }
    return v
  }
  return JSON.stringify(mask(value), null, 2)
}

export const hasKeys = (value: Record<string, unknown> | null | undefined): value is Record<string, unknown> =>
  !!value && typeof value === 'object' && Object.keys(value).length > 0

export interface ErrorLogFilters {
  search: string
  businessName: string
  storeId: string
  businessTypeId: string
  statusGroup: string
  statusCode: string
  method: string
  startDate: string
  endDate: string
  page: number
  limit: number
}

/** The filters after one change: a status group empties the code and the other way round; a business name empties storeId. */
export function changedFilters(filters: ErrorLogFilters, key: keyof ErrorLogFilters, value: string): ErrorLogFilters {
  const next = { ...filters, [key]: value, page: 1 }
  if (key === 'statusGroup' && value) next.statusCode = ''
  if (key === 'statusCode' && value) next.statusGroup = ''
  if (key === 'businessName') next.storeId = ''
  return next
}
