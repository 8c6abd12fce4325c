import { configureStore, createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { describe, expect, it } from 'vitest'
import { addBusyCases } from './busyCases'

const quiet = createAsyncThunk<void, boolean, { rejectValue: string }>('t/quiet', async (fail, { rejectWithValue }) => {
  if (fail) return rejectWithValue('refused')
})
const loud = createAsyncThunk<string, string | null, { rejectValue: string }>('t/loud', async (why, { rejectWithValue }) => {
  if (why === null) throw new Error('network')
  if (why) return rejectWithValue(why)
  return 'ok'
})

interface State {
  busy: boolean
  saving: boolean
  error: string | null
  last: string | null
}

function makeStore() {
  const slice = createSlice({
    name: 't',
    initialState: { busy: false, saving: false, error: 'old', last: null } as State,
    reducers: {},
    extraReducers: (builder) => {
      builder.addCase(loud.fulfilled, (state, action) => {
        state.saving = false
        state.last = action.payload
      })
      addBusyCases(builder, 'busy', [quiet])
      addBusyCases(builder, 'saving', [[loud, 'Failed to save']], { settle: false })
    },
  })
  return configureStore({ reducer: slice.reducer })
}

describe('addBusyCases', () => {
  it('raises the flag while a thunk runs and lowers it however it ends, leaving error alone without a text', async () => {
    const store = makeStore()
    const running = store.dispatch(quiet(false))
    expect(store.getState().busy).toBe(true)
    await running
    expect(store.getState()).toMatchObject({ busy: false, error: 'old' })
    await store.dispatch(quiet(true))
    expect(store.getState()).toMatchObject({ busy: false, error: 'old' })
  })

  it.each([
    ['the rejection text', 'Name is required', 'Name is required'],
    ['the fallback when the thunk throws', null, 'Failed to save'],
  ])('with a text, a start clears error and a rejection sets %s', async (_, why, error) => {
    const store = makeStore()
    const running = store.dispatch(loud(why))
    expect(store.getState()).toMatchObject({ saving: true, error: null })
    await running
    expect(store.getState()).toMatchObject({ saving: false, error })
  })

  it('leaves the fulfilled case to the slice when asked', async () => {
    const store = makeStore()
    await store.dispatch(loud(''))
    expect(store.getState()).toMatchObject({ saving: false, error: null, last: 'ok' })
  })
})
