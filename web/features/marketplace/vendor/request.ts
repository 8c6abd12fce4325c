// One request of the vendor's and rider's slices: the answer's `data`, or the rejection text (the answer's
// `error`, else its `message`, else the fallback; "Network error" when nothing came back).
import { apiFetch, uploadFile } from '@core/api'

export type Answer<T> = { ok: true; data: T } | { ok: false; error: string }

export async function request<T>(path: string, fallback: string, init: RequestInit = {}): Promise<Answer<T>> {
  let res: Response
  try {
    res = await apiFetch(path, init)
  } catch {
    return { ok: false, error: 'Network error' }
  }
  let body: { data?: unknown; error?: string; message?: string } | null = null
  try {
    body = await res.json()
  } catch {
    body = null
  }
  if (!res.ok) return { ok: false, error: body?.error || body?.message || fallback }
  return { ok: true, data: body?.data as T }
}

export const jsonBody = (method: string, body?: unknown): RequestInit =>
  body === undefined ? { method } : { method, body: JSON.stringify(body) }

/**
 * Uploads one file to "/upload" and answers the stored reference: the key first (documents and listing
 * images) or the public link first (delivery photos); null when the upload failed.
 */
export async function uploadReference(file: Blob, prefer: 'key' | 'url'): Promise<string | null> {
  try {
    const res = await uploadFile('/upload', file)
    if (!res.ok) return null
    const body = (await res.json()) as { data?: { key?: string; url?: string }; url?: string }
    const ref = prefer === 'key' ? body?.data?.key || body?.data?.url : body?.data?.url || body?.url
    return ref || null
  } catch {
    return null
  }
}
