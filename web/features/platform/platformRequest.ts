// One exchange with the server for the platform slices: the answer's body, or an error carrying the
// answer's text (the fallback when it has none, or always when the operation names a fixed text).
import { apiFetch, errorMessage, type Pagination } from '@core/api'

export interface PlatformAnswer {
  data?: unknown
  pagination?: Partial<Pagination>
  total?: number
  message?: string
}

export async function platformRequest(
  path: string,
  init: RequestInit | undefined,
  fallback: string,
  fixedText = false,
): Promise<PlatformAnswer> {
  let res: Response
  try {
    res = await apiFetch(path, init)
  } catch {
    throw new Error(fallback)
  }
  let body: PlatformAnswer | null = null
  try {
    body = (await res.json()) as PlatformAnswer
  } catch {
    body = null
  }
  if (!res.ok) throw new Error(fixedText ? fallback : errorMessage(body, fallback))
  return body ?? {}
}

export const rejectionText = (error: unknown, fallback: string) => (error instanceof Error && error.message) || fallback

export const listOf = <T>(answer: PlatformAnswer): T[] => (Array.isArray(answer.data) ? (answer.data as T[]) : [])

/** The query string of the keys that are set. */
export function queryOf(values: Record<string, string | number | boolean | undefined | null>): string {
  const query = new URLSearchParams()
  for (const [key, value] of Object.entries(values)) {
    if (value !== undefined && value !== null && value !== '') query.set(key, String(value))
  }
  const text = query.toString()
  return text ? `?${text}` : ''
}

export const idPath = (base: string, id: string) => `${base}/${encodeURIComponent(id)}`

export interface PagingBlock {
  page: number
  limit: number
  total: number
  totalPages: number
}

const PAGE = 20

/** The server's paging block when it sent one; otherwise the list is the whole of it, at 20 a page. */
export function pagingFor(answer: PlatformAnswer, received: number): PagingBlock {
  const p = answer.pagination
  if (p && typeof p.total === 'number') {
    const limit = Number(p.limit) || PAGE
    return { page: Number(p.page) || 1, limit, total: p.total, totalPages: Number(p.totalPages) || Math.ceil(p.total / limit) }
  }
  return { page: 1, limit: PAGE, total: received, totalPages: Math.ceil(received / PAGE) }
}

/** The block after one record more or fewer. */
export function pagingAfter(block: PagingBlock, change: 1 | -1): PagingBlock {
  const total = Math.max(0, block.total + change)
  return { ...block, total, totalPages: Math.ceil(total / (block.limit || PAGE)) }
}
