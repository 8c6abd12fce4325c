import { toast } from 'sonner'
// Request helpers shared by the reference list slices.
import { apiFetch } from '@core/api'

/** The answer's JSON, or null when it has none. */
export async function readBody(response: Response): Promise<unknown> {
  try {
    return await response.json()
  } catch {
    return null
  }
}

/** The answer's data when it is a list, else an empty list. */
export function listOf<T>(body: unknown): T[] {
  const data = body && typeof body === 'object' ? (body as { data?: unknown }).data : undefined
  return Array.isArray(data) ? (data as T[]) : []
}

/** The path with "?search=" and the percent-encoded text, when there is a text. */
export function withSearch(path: string, search?: string): string {
  return search ? `${path}?search=${encodeURIComponent(search)}` : path
}

/** A JSON request whose answer must be a success; throws the given text otherwise. */
export async function send(path: string, method: string, failure: string, body?: unknown): Promise<unknown> {
  const response = await apiFetch(path, { method, ...(body === undefined ? {} : { body: JSON.stringify(body) }) })
  const answer = await readBody(response)
  if (!response.ok) throw new RequestFailed(failure, answer)
  return answer
}

/** A refused request: the text to show and the answer as it came. */
export class RequestFailed extends Error {
  constructor(
    message: string,
    readonly answer: unknown,
  ) {
    super(message)
  }
}

/** The text of a rejected thunk's payload (a string), else the fallback. */
export function rejectionText(payload: unknown, fallback: string): string {
  return typeof payload === 'string' && payload !== '' ? payload : fallback
}

/** Toasts what a dispatched save or delete came to; true when it went through. */
export function toastOutcome(
  result: { meta: { requestStatus: string }; payload?: unknown },
  success: string,
  failure: string,
): boolean {
  if (result.meta.requestStatus === 'fulfilled') {
    toast.success(success)
    return true
  }
  toast.error(rejectionText(result.payload, failure))
  return false
}
