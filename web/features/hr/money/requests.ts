// Requests shared by the hr area's money and overview slices.
import { createAsyncThunk } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'

/** The answer body's error or message, else the fallback. */
export async function bodyText(res: Response, fallback: string): Promise<string> {
  try {
    const body = await res.json()
    const e = (body as { error?: unknown } | null)?.error
    return typeof e === 'string' && e.trim() ? e : errorMessage(body, fallback)
  } catch {
    return fallback
  }
}

/** The answer's data as a list ([] when it is not one). */
export async function listData<T>(res: Response): Promise<T[]> {
  try {
    const data = ((await res.json()) as { data?: unknown } | null)?.data
    return Array.isArray(data) ? (data as T[]) : []
  } catch {
    return []
  }
}

export const enc = encodeURIComponent

/** A GET of a list: data or []; a refusal or a network failure rejects with the fixed text. */
export function listThunk<T, A = void>(type: string, failure: string, path: (arg: A) => string) {
  return createAsyncThunk<T[], A, { rejectValue: string }>(type, async (arg, { rejectWithValue }) => {
    try {
      const res = await apiFetch(path(arg))
      if (!res.ok) return rejectWithValue(failure)
      return await listData<T>(res)
    } catch {
      return rejectWithValue(failure)
    }
  })
}

/** A change that resolves with nothing and rejects with the body's error or message, else the fixed text. */
export function changeThunk<A>(type: string, failure: string, request: (arg: A) => [string, RequestInit]) {
  return createAsyncThunk<void, A, { rejectValue: string }>(type, async (arg, { rejectWithValue }) => {
    try {
      const [path, init] = request(arg)
      const res = await apiFetch(path, init)
      if (!res.ok) return rejectWithValue(await bodyText(res, failure))
    } catch {
      return rejectWithValue(failure)
    }
  })
}

export const json = (method: string, body?: unknown): RequestInit =>
  body === undefined ? { method } : { method, body: JSON.stringify(body) }
