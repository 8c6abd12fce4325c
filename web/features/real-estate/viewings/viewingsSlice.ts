// The agency's viewings: the loaded page of the list, scheduling and marking the outcome.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'
import type { Viewing } from './viewingRules'

export interface ViewingsState {
  items: Viewing[]
  total: number
  loading: boolean
  actionLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: ViewingsState = { items: [], total: 0, loading: true, actionLoading: false, error: null }

export interface FetchViewingsArgs {
  page?: number
  limit?: number
  status?: string
  dateFrom?: string
  dateTo?: string
}

async function request<T>(path: string, init?: RequestInit): Promise<{ data?: T; total?: number }> {
  const res = await apiFetch(path, init)
  if (!res.ok) throw new Error(errorMessage(await res.json().catch(() => null), ''))
  try {
    return ((await res.json()) ?? {}) as { data?: T; total?: number }
  } catch {
    return {}
  }
}

const VIEWINGS = '/admin/real-estate/viewings'

export function viewingsQuery({ page, limit, status, dateFrom, dateTo }: FetchViewingsArgs): string {
  const query = new URLSearchParams({ page: String(page || 1), limit: String(limit || 20) })
  if (status) query.set('status', status)
  if (dateFrom) query.set('dateFrom', dateFrom)
  if (dateTo) query.set('dateTo', dateTo)
  return `${VIEWINGS}?${query.toString()}`
}

export const fetchViewings = createAsyncThunk<{ items: Viewing[]; total: number }, FetchViewingsArgs, { rejectValue: string }>(
  'admin/realEstateViewings/fetch',
  async (args, { rejectWithValue }) => {
    try {
      const body = await request<Viewing[]>(viewingsQuery(args))
      return { items: Array.isArray(body.data) ? body.data : [], total: Number(body.total) || 0 }
    } catch {
      return rejectWithValue('Failed to load viewings')
    }
  },
)

export const createViewing = createAsyncThunk<Viewing, Record<string, unknown>, { rejectValue: string }>(
  'admin/realEstateViewings/create',
  async (body, { rejectWithValue }) => {
    try {
      const answer = await request<Viewing>(VIEWINGS, { method: 'POST', body: JSON.stringify(body) })
      if (!answer.data) return rejectWithValue('Failed to schedule viewing')
      return answer.data
    } catch {
      return rejectWithValue('Failed to schedule viewing')
    }
  },
)

export const completeViewing = createAsyncThunk<Viewing, { id: string; status: 'Completed' | 'Cancelled'; feedback?: string }, { rejectValue: string }>(
  'admin/realEstateViewings/complete',
  async ({ id, status, feedback }, { rejectWithValue }) => {
    try {
      const body = feedback ? { status, feedback } : { status }
      const answer = await request<Viewing>(`${VIEWINGS}/${encodeURIComponent(id)}/complete`, { method: 'PATCH', body: JSON.stringify(body) })
      if (!answer.data) return rejectWithValue('Failed to update viewing')
      return answer.data
    } catch {
      return rejectWithValue('Failed to update viewing')
    }
  },
)

const viewingsSlice = createSlice({
  name: 'adminRealEstateViewings',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchViewings.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchViewings.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload.items
        state.total = action.payload.total
      })
      .addCase(fetchViewings.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(createViewing.pending, (state) => {
        state.actionLoading = true
      })
      .addCase(createViewing.fulfilled, (state) => {
        state.actionLoading = false
      })
      .addCase(createViewing.rejected, (state) => {
        state.actionLoading = false
      })
      .addCase(completeViewing.fulfilled, (state, action) => {
        state.items = state.items.map((v) => (v.id === action.payload.id ? action.payload : v))
      })
  },
})

export default viewingsSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    realEstateViewings: ViewingsState
  }
}

export interface ViewingsRootState {
  admin: { realEstateViewings: ViewingsState }
}

export const selectViewings = (state: ViewingsRootState) => state.admin.realEstateViewings.items
export const selectViewingsTotal = (state: ViewingsRootState) => state.admin.realEstateViewings.total
export const selectViewingsLoading = (state: ViewingsRootState) => state.admin.realEstateViewings.loading
export const selectViewingsActionLoading = (state: ViewingsRootState) => state.admin.realEstateViewings.actionLoading
