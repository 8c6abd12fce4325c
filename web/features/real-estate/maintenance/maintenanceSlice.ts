// The agency's maintenance requests: the loaded page of the list, new requests, assigning and resolving.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import type { MaintenanceRequest } from './maintenanceRules'

export interface MaintenanceState {
  items: MaintenanceRequest[]
  total: number
  loading: boolean
  actionLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: MaintenanceState = { items: [], total: 0, loading: true, actionLoading: false, error: null }

export interface FetchMaintenanceArgs {
  page?: number
  limit?: number
  status?: string
  priority?: string
  search?: string
}

const BASE = '/admin/real-estate/maintenance-requests'

export function maintenanceQuery({ page, limit, status, priority, search }: FetchMaintenanceArgs): string {
  const query = new URLSearchParams({ page: String(page || 1), limit: String(limit || 20) })
  if (status) query.set('status', status)
  if (priority) query.set('priority', priority)
  if (search) query.set('search', search)
  return `${BASE}?${query.toString()}`
}

/** The answer's body, or null when the request is refused or its body is not JSON. */
async function answer<T>(path: string, init?: RequestInit): Promise<{ data?: T; total?: number } | null> {
  const res = await apiFetch(path, init)
  if (!res.ok) return null
  try {
    return ((await res.json()) ?? {}) as { data?: T; total?: number }
  } catch {
    return null
  }
}

export const fetchMaintenanceRequests = createAsyncThunk<
  { items: MaintenanceRequest[]; total: number },
  FetchMaintenanceArgs,
  { rejectValue: string }
>('admin/realEstateMaintenance/fetch', async (args, { rejectWithValue }) => {
  const failure = 'Failed to load maintenance requests'
  try {
    const body = await answer<MaintenanceRequest[]>(maintenanceQuery(args))
    if (!body) return rejectWithValue(failure)
    return { items: Array.isArray(body.data) ? body.data : [], total: Number(body.total) || 0 }
  } catch {
    return rejectWithValue(failure)
  }
})

/** A request whose answer's data is the request as saved. */
function writeThunk<A>(type: string, failure: string, toRequest: (args: A) => [string, string, Record<string, unknown>]) {
  return createAsyncThunk<MaintenanceRequest, A, { rejectValue: string }>(type, async (args, { rejectWithValue }) => {
    const [method, path, body] = toRequest(args)
    try {
      const saved = await answer<MaintenanceRequest>(path, { method, body: JSON.stringify(body) })
      if (!saved?.data) return rejectWithValue(failure)
      return saved.data
    } catch {
      return rejectWithValue(failure)
    }
  })
}

const requestPath = (id: string, action: string) => `${BASE}/${encodeURIComponent(id)}/${action}`

export const createMaintenanceRequest = writeThunk<Record<string, string>>(
  'admin/realEstateMaintenance/create',
  'Failed to create maintenance request',
  (body) => ['POST', BASE, body],
)

export const assignMaintenanceRequest = writeThunk<{ id: string; assignedToId: string }>(
  'admin/realEstateMaintenance/assign',
  'Failed to assign request',
  ({ id, assignedToId }) => ['PATCH', requestPath(id, 'assign'), { assignedToId }],
)

export const resolveMaintenanceRequest = writeThunk<{ id: string; resolutionNotes?: string }>(
  'admin/realEstateMaintenance/resolve',
  'Failed to resolve request',
  ({ id, resolutionNotes }) => ['PATCH', requestPath(id, 'resolve'), resolutionNotes ? { resolutionNotes } : {}],
)

const maintenanceSlice = createSlice({
  name: 'adminRealEstateMaintenance',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    const replace = (state: MaintenanceState, saved: MaintenanceRequest) => {
      state.items = state.items.map((r) => (r.id === saved.id ? saved : r))
    }
    builder
      .addCase(fetchMaintenanceRequests.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchMaintenanceRequests.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload.items
        state.total = action.payload.total
      })
      .addCase(fetchMaintenanceRequests.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(createMaintenanceRequest.pending, (state) => {
        state.actionLoading = true
      })
      .addCase(createMaintenanceRequest.fulfilled, (state) => {
        state.actionLoading = false
      })
      .addCase(createMaintenanceRequest.rejected, (state) => {
        state.actionLoading = false
      })
      .addCase(assignMaintenanceRequest.fulfilled, (state, action) => replace(state, action.payload))
      .addCase(resolveMaintenanceRequest.fulfilled, (state, action) => replace(state, action.payload))
  },
})

export default maintenanceSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    realEstateMaintenance: MaintenanceState
  }
}

export interface MaintenanceRootState {
  admin: { realEstateMaintenance: MaintenanceState }
}

export const selectMaintenanceState = (state: MaintenanceRootState) => state.admin.realEstateMaintenance
