// The stored learn guides the guide manager writes (GET, POST /super-admin/learn-guides, PUT …/{key}).
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import type { LearnGuide } from './learnRules'

export interface LearnGuidesState {
  guides: LearnGuide[]
  loading: boolean
  saving: boolean
  error: string | null
}

export const initialState: LearnGuidesState = { guides: [], loading: false, saving: false, error: null }

type Reject = { rejectValue: string }

const BASE = '/super-admin/learn-guides'

/** The answer's body; on failure an error with its "error", else "message", else the fallback. */
async function request(path: string, init: RequestInit | undefined, fallback: string): Promise<unknown> {
  let res: Response
  try {
    res = await apiFetch(path, init)
  } catch {
    throw new Error(fallback)
  }
  const body = (await res.json().catch(() => null)) as { data?: unknown; error?: unknown; message?: unknown } | null
  if (!res.ok) {
    const text = [body?.error, body?.message].find((v) => typeof v === 'string' && v.trim())
    throw new Error((text as string | undefined) ?? fallback)
  }
  return body?.data
}

const textOf = (error: unknown, fallback: string) => (error instanceof Error && error.message) || fallback

export const fetchLearnGuides = createAsyncThunk<LearnGuide[], void, Reject>('learnGuides/fetchAll', async (_, { rejectWithValue }) => {
  try {
    const data = await request(BASE, undefined, 'Failed to fetch guides')
    return Array.isArray(data) ? (data as LearnGuide[]) : []
  } catch (error) {
    return rejectWithValue(textOf(error, 'Failed to fetch guides'))
  }
})

export const upsertLearnGuide = createAsyncThunk<LearnGuide, LearnGuide, Reject>(
  'learnGuides/upsert',
  async ({ key, ...content }, { rejectWithValue }) => {
    try {
      const data = await request(`${BASE}/${encodeURIComponent(key)}`, { method: 'PUT', body: JSON.stringify(content) }, 'Failed to save guide')
      return data as LearnGuide
    } catch (error) {
      return rejectWithValue(textOf(error, 'Failed to save guide'))
    }
  },
)

export const createLearnGuide = createAsyncThunk<LearnGuide, { key: string; label: string; guideGroup: string }, Reject>(
  'learnGuides/create',
  async (guide, { rejectWithValue }) => {
    try {
      return (await request(BASE, { method: 'POST', body: JSON.stringify(guide) }, 'Failed to create guide')) as LearnGuide
    } catch (error) {
      return rejectWithValue(textOf(error, 'Failed to create guide'))
    }
  },
)

const learnGuidesSlice = createSlice({
  name: 'learnGuides',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchLearnGuides.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchLearnGuides.fulfilled, (state, action) => {
        state.loading = false
        state.guides = action.payload
      })
      .addCase(fetchLearnGuides.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload || 'Error'
      })
      .addCase(upsertLearnGuide.pending, (state) => {
        state.saving = true
        state.error = null
      })
      .addCase(upsertLearnGuide.fulfilled, (state, action) => {
        state.saving = false
        const at = state.guides.findIndex((g) => g.key === action.payload.key)
        if (at >= 0) state.guides[at] = action.payload
        else state.guides.push(action.payload)
      })
      .addCase(createLearnGuide.pending, (state) => {
        state.saving = true
        state.error = null
      })
      .addCase(createLearnGuide.fulfilled, (state, action) => {
        state.saving = false
        state.guides.push(action.payload)
      })
      .addMatcher(
        (action) => action.type === upsertLearnGuide.rejected.type || action.type === createLearnGuide.rejected.type,
        (state, action: { payload?: string }) => {
          state.saving = false
          state.error = action.payload || 'Error'
        },
      )
  },
})

export default learnGuidesSlice.reducer

declare module '@core/store' {
  interface SuperAdminSlices {
    learnGuides: LearnGuidesState
  }
}

export interface LearnGuidesRootState {
  superAdmin: { learnGuides?: LearnGuidesState }
}

export const selectLearnGuides = (state: LearnGuidesRootState): LearnGuidesState => state.superAdmin.learnGuides ?? initialState
