// The chats' REST requests: the visitor's plain requests (its identity as "X-Firebase-Identity") and
// the announcements, whose answers and failures are ignored.
import { apiBaseUrl, apiFetch } from '@core/api'
import { getAccessToken } from '@core/session'
import { firebaseIdToken } from '@core/firebase/firebase'

async function identityHeaders(): Promise<Record<string, string>> {
  const token = await firebaseIdToken()
  return token ? { 'X-Firebase-Identity': token } : {}
}

/** A visitor's request to the API server, without the session and branch headers. */
export async function guestRequest(path: string, init: { method?: string; body?: unknown } = {}): Promise<Response> {
  const headers: Record<string, string> = await identityHeaders()
  if (init.body !== undefined) headers['Content-Type'] = 'application/json'
  const method = init.method ?? 'GET'
  const body = init.body !== undefined ? JSON.stringify(init.body) : method === 'GET' ? undefined : ''
  return fetch(`${apiBaseUrl}${path}`, { method, headers, body })
}

/** An announcement through apiFetch, not waited for; a visitor without a session presents its identity. */
export function announce(path: string, body: unknown): void {
  void (async () => {
    const headers: Record<string, string> = getAccessToken() ? {} : await identityHeaders()
    await apiFetch(path, { method: 'POST', headers, body: JSON.stringify(body) })
  })().catch(() => {})
}
