// The requests the three finance slices share: a read of an answer's data and a write that resolves with
// the refusal text (the server's message, else the given failure) or null when it went through.
import { apiFetch, errorMessage } from '@core/api'

async function readBody(res: Response): Promise<unknown> {
  try {
    return await res.json()
  } catch {
    return null
  }
}

/** The answer's `data`; throws when the request fails or is refused. */
export async function readData(path: string): Promise<unknown> {
  const res = await apiFetch(path)
  if (!res.ok) throw new Error(String(res.status))
  return ((await readBody(res)) as { data?: unknown } | null)?.data
}

export async function send(path: string, method: string, body: unknown, failure: string): Promise<string | null> {
  try {
    const res = await apiFetch(path, { method, body: body === undefined ? undefined : JSON.stringify(body) })
    return res.ok ? null : errorMessage(await readBody(res), failure)
  } catch {
    return failure
  }
}

/** A query string of the values that are set, in the order given ("" when none is). */
export function queryOf(values: Array<[string, string | undefined | null]>): string {
  const params = new URLSearchParams()
  for (const [key, value] of values) if (value) params.append(key, value)
  const text = params.toString()
  return text ? `?${text}` : ''
}
