// The requests of the gaming slices: a read of an answer (its `data` and the server's clock) and a write
// that resolves with the refusal text (the server's message, else the given failure) or null.
import { apiFetch, errorMessage } from '@core/api'

async function readBody(res: Response): Promise<unknown> {
  try {
    return await res.json()
  } catch {
    return null
  }
}

export interface Answer {
  data: unknown
  /** The server's clock at the answer, in ms since 1970, when the answer carries it. */
  serverTime: number | null
}

function answerOf(body: unknown): Answer {
  const record = (body ?? {}) as { data?: unknown; serverTime?: unknown }
  return { data: record.data, serverTime: typeof record.serverTime === 'number' ? record.serverTime : null }
}

/** The answer of a GET; throws when the request fails or is refused. */
export async function read(path: string): Promise<Answer> {
  const res = await apiFetch(path)
  if (!res.ok) throw new Error(String(res.status))
  return answerOf(await readBody(res))
}

export type Sent = { ok: true; answer: Answer } | { ok: false; error: string }

export async function send(path: string, method: string, body: unknown, failure = 'Failed', headers?: HeadersInit): Promise<Sent> {
  try {
    const res = await apiFetch(path, { method, body: body === undefined ? undefined : JSON.stringify(body), headers })
    const parsed = await readBody(res)
    return res.ok ? { ok: true, answer: answerOf(parsed) } : { ok: false, error: errorMessage(parsed, failure) }
  } catch {
    return { ok: false, error: failure }
  }
}
