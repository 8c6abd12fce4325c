// The restaurant pages' requests: each page holds its own lists, so these answer with the body or with
// the refusal's text (the server's message, else the given failure), which the page toasts.
import { apiFetch, errorMessage } from '@core/api'

export type Answer<T> = { ok: true; data: T; total: number | null } | { ok: false; error: string }

async function bodyOf(res: Response): Promise<Record<string, unknown> | null> {
  try {
    return (await res.json()) as Record<string, unknown>
  } catch {
    return null
  }
}

export async function request<T>(path: string, failure: string, method = 'GET', body?: unknown): Promise<Answer<T>> {
  try {
    const res = await apiFetch(path, { method, body: body === undefined ? undefined : JSON.stringify(body) })
    const parsed = await bodyOf(res)
    if (!res.ok) return { ok: false, error: errorMessage(parsed, failure) }
    const total = typeof parsed?.total === 'number' ? parsed.total : null
    return { ok: true, data: parsed?.data as T, total }
  } catch {
    return { ok: false, error: failure }
  }
}

export const restaurantPath = (rest: string) => `/admin/restaurant/${rest}`
