// A slice of one list of the signed-in employee's own records: the list (under its own key), whether it
// is loading, and the error text of a failed read, which also empties the list.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { readList } from '../jobs/workplaceRequests'

export type OwnListState<K extends string, T> = { [P in K]: T[] } & { loading: boolean; error: string | null }

type Loose = Record<string, unknown> & { loading: boolean; error: string | null }

/** `path` makes the request's path from the read's argument; `failure` is the error text. */
export function ownListSlice<K extends string, T, A = void>(name: string, key: K, path: (arg: A) => string, failure: string) {
  // Loading until the first answer, so that the page does not show its empty text before it.
  const initialState = { [key]: [], loading: true, error: null } as unknown as OwnListState<K, T>

  const fetchAll = createAsyncThunk<T[], A, { rejectValue: string }>(`${name}/fetchAll`, async (arg, { rejectWithValue }) => {
    try {
      return await readList<T>(path(arg))
    } catch {
      return rejectWithValue(failure)
    }
  })

  const slice = createSlice({
    name,
    initialState,
    reducers: {},
    extraReducers: (builder) => {
      builder
        .addCase(fetchAll.pending, (draft) => {
          const state = draft as unknown as Loose
          state.loading = true
          state.error = null
        })
        .addCase(fetchAll.fulfilled, (draft, action) => {
          const state = draft as unknown as Loose
          state.loading = false
          state[key] = action.payload
        })
        .addCase(fetchAll.rejected, (draft, action) => {
          const state = draft as unknown as Loose
          state.loading = false
          state[key] = []
          state.error = action.payload ?? failure
        })
    },
  })

  return { initialState, fetchAll, reducer: slice.reducer }
}
