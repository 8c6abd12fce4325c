// The requests of the repair pages: one call, its answer's body, and the text a refusal carries.
import { apiFetch, errorMessage } from '@core/api'

export interface Answer<T> {
  ok: boolean
  body: { data?: T; total?: number; message?: string; error?: string } | null
}

export async function send<T>(path: string, init?: RequestInit): Promise<Answer<T>> {
  const res = await apiFetch(path, init)
  const body = (await res.json().catch(() => null)) as Answer<T>['body']
  return { ok: res.ok, body }
}

export const jsonBody = (method: string, body: unknown): RequestInit => ({ method, body: JSON.stringify(body) })

/** The server's message of a refusal, else the fallback. */
export function refusal(body: unknown, fallback: string): string {
  return errorMessage(body, fallback)
}

export const ticketPath = (id: string) => `/admin/tickets/${encodeURIComponent(id)}`
