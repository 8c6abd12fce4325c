// The business's leave quotas as the HR settings tab edits them (callers re-fetch after each change).
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'
import { addBusyCases } from '@core/busyCases'
import type { LeaveQuota } from './leaveSlice'

export interface LeaveQuotasState {
  items: LeaveQuota[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: LeaveQuotasState = { items: [], loading: true, actionLoading: false, error: null }

async function bodyText(res: Response, fallback: string): Promise<string> {
  try {
    const body = await res.json()
    const e = (body as { error?: unknown } | null)?.error
    return typeof e === 'string' && e.trim() ? e : errorMessage(body, fallback)
  } catch {
    return fallback
  }
}

export const fetchLeaveQuotas = createAsyncThunk<LeaveQuota[], void, { rejectValue: string }>(
  'admin/leaveQuotas/fetch',
  async (_, { rejectWithValue }) => {
    try {
      const res = await apiFetch('/admin/leave-quotas')
      if (!res.ok) return rejectWithValue('Failed to load leave quotas')
      const data = ((await res.json()) as { data?: unknown }).data
      return Array.isArray(data) ? (data as LeaveQuota[]) : []
    } catch {
      return rejectWithValue('Failed to load leave quotas')
    }
  },
)

function change<A>(type: string, failure: string, request: (arg: A) => [string, RequestInit]) {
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

export const createLeaveQuota = change<{ title: string; totalDays: number }>(
  'admin/leaveQuotas/create',
  'Failed to create leave quota',
  (body) => ['/admin/leave-quotas', { method: 'POST', body: JSON.stringify(body) }],
)
export const updateLeaveQuota = change<{ id: string; title?: string; totalDays?: number }>(
  'admin/leaveQuotas/update',
  'Failed to update leave quota',
  ({ id, ...fields }) => [`/admin/leave-quotas/${encodeURIComponent(id)}`, { method: 'PATCH', body: JSON.stringify(fields) }],
)
export const deleteLeaveQuota = change<string>('admin/leaveQuotas/delete', 'Failed to delete leave quota', (id) => [
  `/admin/leave-quotas/${encodeURIComponent(id)}`,
  { method: 'DELETE' },
])

const quotasSlice = createSlice({
  name: 'adminLeaveQuotas',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchLeaveQuotas.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchLeaveQuotas.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload
      })
      .addCase(fetchLeaveQuotas.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
    addBusyCases(builder, 'actionLoading', [
      [createLeaveQuota, 'Failed to create leave quota'],
      [updateLeaveQuota, 'Failed to update leave quota'],
      [deleteLeaveQuota, 'Failed to delete leave quota'],
    ])
  },
})

export default quotasSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    leaveQuotas: LeaveQuotasState
  }
}

interface Root {
  admin: { leaveQuotas: LeaveQuotasState }
}
export const selectLeaveQuotas = (state: Root) => state.admin.leaveQuotas.items
