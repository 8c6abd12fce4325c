// The REST client: every exchange with the API server goes through apiFetch or uploadFile.
import { apiServerUrl } from '@core/config'
import { clearLocalStorage, getAccessToken, readStoredBranch } from '@core/session'
import { windowNav } from '@core/windowNav'

export const apiBaseUrl = `${apiServerUrl}/api/v1`

/** A successful answer. */
export interface ApiEnvelope<T = unknown> {
  data: T
  message?: string
}

/** An error answer; any of the four may carry the text. */
export interface ApiErrorBody {
  message?: string | null
  error?: string | null
  detail?: string | null
  msg?: string | null
}

/** A page-and-limit list: the page's rows and the count of all matching rows. */
export interface CountedList<T> {
  data: T[]
  total: number
}

export interface Pagination {
  page: number
  limit: number
  total: number
  totalPages: number
}

export interface PaginatedList<T> {
  data: T[]
  pagination: Pagination
}

export interface UploadResult {
  key: string
  url: string
}

export interface ImportResult {
  imported: number
  skipped: number
}

/** apiBaseUrl + path, with a "/" put in front of a path that lacks one. */
export function apiUrl(path: string): string {
  return apiBaseUrl + (path.startsWith('/') ? path : `/${path}`)
}

/** The stored branch's id, unless it is the main business or has none. */
export function activeBranchId(): string | null {
  const branch = readStoredBranch()
  if (!branch || branch.isMain === true) return null
  if (branch.id === undefined || branch.id === null || branch.id === '') return null
  return String(branch.id)
}

function endSignIn(): void {
  clearLocalStorage()
  windowNav.assign('/login')
}

/**
 * A JSON request to the API server. Returns the response unread, whatever its status; rejects only when
 * the request cannot be sent. A 401 ends the sign-in (local storage cleared, "/login" loaded) and is
 * still returned.
 */
export async function apiFetch(path: string, options: RequestInit = {}): Promise<Response> {
  const headers = new Headers({ 'Content-Type': 'application/json' })
  new Headers(options.headers).forEach((value, name) => headers.set(name, value))
  const token = getAccessToken()
  if (token) headers.set('Authorization', `Bearer ${token}`)
  const branchId = activeBranchId()
  if (branchId && !headers.has('X-Branch-Id')) headers.set('X-Branch-Id', branchId)

  // A POST, PUT or PATCH without a body goes out without a length, which the server refuses as
  // malformed; an empty body gives it "Content-Length: 0".
  const method = (options.method ?? 'GET').toUpperCase()
  const needsLength = options.body == null && (method === 'POST' || method === 'PUT' || method === 'PATCH')
  const response = await fetch(apiUrl(path), { ...options, headers, ...(needsLength ? { body: '' } : {}) })
  if (response.status === 401) endSignIn()
  return response
}

/** A multipart POST with the one field "file". No branch header; a 401 is not treated specially. */
export function uploadFile(path: string, file: Blob): Promise<Response> {
  const body = new FormData()
  body.append('file', file)
  const headers: Record<string, string> = {}
  const token = getAccessToken()
  if (token) headers.Authorization = `Bearer ${token}`
  return fetch(apiUrl(path), { method: 'POST', headers, body })
}

/** The text of an error answer: the first present of message, error, detail, msg, when not blank. */
export function errorMessage(body: unknown, fallback = 'An error occurred'): string {
  if (!body || typeof body !== 'object') return fallback
  const record = body as Record<string, unknown>
  for (const key of ['message', 'error', 'detail', 'msg']) {
    const value = record[key]
    if (value === undefined || value === null) continue
    return typeof value === 'string' && value.trim() !== '' ? value.trim() : fallback
  }
  return fallback
}
