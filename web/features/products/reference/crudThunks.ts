// The four operations of a plain reference list: fetch (with an optional search), create, update, delete.
import { createAsyncThunk } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import { listOf, readBody, refusalText, send, withSearch } from './requests'
import type { RecordId } from './types'

/** The fixed texts of the operations; a refused change shows the server's own text instead when it gives one. */
export interface CrudTexts {
  load: string
  create: string
  update: string
  delete: string
}

export type Changes<T> = { id: RecordId } & Partial<Omit<T, 'id'>>

export function crudThunks<T extends { id: RecordId }>(
  prefix: string,
  path: string,
  texts: CrudTexts,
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
        return rejectWithValue(refusalText(err, texts.create))
      }
    },
  )
  const update = createAsyncThunk<void, Changes<T>, { rejectValue: string }>(
    `${prefix}/update`,
    async ({ id, ...fields }, { rejectWithValue }) => {
      try {
        await send(`${path}/${id}`, 'PATCH', texts.update, fields)
      } catch (err) {
        return rejectWithValue(refusalText(err, texts.update))
      }
    },
  )
  const remove = createAsyncThunk<void, RecordId, { rejectValue: string }>(
    `${prefix}/delete`,
    async (id, { rejectWithValue }) => {
      try {
        await send(`${path}/${id}`, 'DELETE', texts.delete)
      } catch (err) {
        return rejectWithValue(refusalText(err, texts.delete))
      }
    },
  )
  return { fetch, create, update, remove }
}
