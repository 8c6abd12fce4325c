// Request helpers shared by the reference list slices.
import { toast } from 'sonner'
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

/** What a refusing answer says: its error, else its message, when either is a non-blank text. */
export function answerText(answer: unknown): string | undefined {
  if (!answer || typeof answer !== 'object') return undefined
  const { error, message } = answer as { error?: unknown; message?: unknown }
  for (const text of [error, message]) if (typeof text === 'string' && text.trim()) return text.trim()
  return undefined
}

/** The rejection text of a failed change: what the server said (see answerText), else the fallback. */
export function refusalText(err: unknown, fallback: string): string {
  return (err instanceof RequestFailed && answerText(err.answer)) || fallback
}

/** What a refusing answer says (see answerText), else the fallback; for pages' direct requests. */
export async function refusedAnswerText(response: Response, fallback: string): Promise<string> {
  return answerText(await readBody(response)) ?? fallback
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
