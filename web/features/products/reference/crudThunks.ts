// The four operations of a plain reference list: fetch (with an optional search), create, update, delete.
import { createAsyncThunk } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'
import { listOf, readBody, RequestFailed, send, withSearch } from './requests'
import type { RecordId } from './types'

export interface CrudTexts {
  load: string
  create: string
  update: string
  delete: string
}

export interface CrudOptions {
  /** Failed changes reject with the answer's error, else its message, else the fixed text. */
  answerText?: boolean
}

export type Changes<T> = { id: RecordId } & Partial<Omit<T, 'id'>>

function refusal(err: unknown, fallback: string, options: CrudOptions): string {
  if (!options.answerText || !(err instanceof RequestFailed)) return fallback
  const answer = err.answer as { error?: unknown; message?: unknown } | null
  if (answer && typeof answer.error === 'string' && answer.error.trim()) return answer.error.trim()
  return errorMessage(answer, fallback)
}

export function crudThunks<T extends { id: RecordId }>(
  prefix: string,
  path: string,
  texts: CrudTexts,
  options: CrudOptions = {},
) {
  const fetch = createAsyncThunk<T[], string | undefined, { rejectValue: string }>(
    `${prefix}/fetch`,
    async (search, { rejectWithValue }) => {
      try {
        const response = await apiFetch(withSearch(path, search))
        if (!response.ok) return rejectWithValue(texts.load)
        return listOf<T>(await readBody(response))
      } catch {
        return rejectWithValue(texts.load)
      }
    },
  )
  const create = createAsyncThunk<void, Omit<Partial<T>, 'id'>, { rejectValue: string }>(
    `${prefix}/create`,
    async (body, { rejectWithValue }) => {
      try {
        await send(path, 'POST', texts.create, body)
      } catch (err) {
        return rejectWithValue(refusal(err, texts.create, options))
      }
    },
  )
  const update = createAsyncThunk<void, Changes<T>, { rejectValue: string }>(
    `${prefix}/update`,
    async ({ id, ...fields }, { rejectWithValue }) => {
      try {
        await send(`${path}/${id}`, 'PATCH', texts.update, fields)
      } catch (err) {
        return rejectWithValue(refusal(err, texts.update, options))
      }
    },
  )
  const remove = createAsyncThunk<void, RecordId, { rejectValue: string }>(
    `${prefix}/delete`,
    async (id, { rejectWithValue }) => {
      try {
        await send(`${path}/${id}`, 'DELETE', texts.delete)
      } catch (err) {
        return rejectWithValue(refusal(err, texts.delete, options))
      }
    },
  )
  return { fetch, create, update, remove }
}
