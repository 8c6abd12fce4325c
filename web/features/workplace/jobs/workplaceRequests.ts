// Requests of the jobs and tasks slices: a read of an answer's data, and a write that resolves with the
// refusal text (the answer's `error`, else its `message`, else the given failure) or null when it went through.
import { apiFetch } from '@core/api'

async function readBody(res: Response): Promise<Record<string, unknown> | null> {
  try {
    const body = await res.json()
    return body && typeof body === 'object' ? (body as Record<string, unknown>) : null
  } catch {
    return null
  }
}

/** The refusal text of an answer body: `error`, else `message`, when not blank; else the fallback. */
export function refusalText(body: unknown, fallback: string): string {
  if (!body || typeof body !== 'object') return fallback
  const record = body as Record<string, unknown>
  for (const key of ['error', 'message']) {
    const value = record[key]
    if (typeof value === 'string' && value.trim() !== '') return value.trim()
  }
  return fallback
}

/** The answer's `data` as a list; throws when the request fails or is refused. */
export async function readList<T>(path: string): Promise<T[]> {
  const res = await apiFetch(path)
  if (!res.ok) throw new Error(String(res.status))
  const data = (await readBody(res))?.data
  return Array.isArray(data) ? (data as T[]) : []
}

export async function send(path: string, method: string, body: unknown, failure: string): Promise<string | null> {
  try {
    const res = await apiFetch(path, { method, body: body === undefined ? undefined : JSON.stringify(body) })
    return res.ok ? null : refusalText(await readBody(res), failure)
  } catch {
    return failure
  }
}
