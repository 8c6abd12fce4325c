// The agency's leases: the loaded page of the list, its renewals and terminations, and the staff the lease
// form offers as agents (read here, through this slice, from the staff endpoint).
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'
import type { Lease, LeaseAgent } from './leaseRules'

export interface LeasesState {
  items: Lease[]
  total: number
  loading: boolean
  actionLoading: boolean
  error: string | null
  agents: LeaseAgent[]
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: LeasesState = {
  items: [],
  total: 0,
  loading: true,
  actionLoading: false,
  error: null,
  agents: [],
}

export interface FetchLeasesArgs {
  page?: number
  limit?: number
  status?: string
  search?: string
}

type Body = Record<string, unknown>

/** The answer's body; throws when the request fails or is refused. */
async function request<T>(path: string, init?: RequestInit): Promise<{ data?: T; total?: number }> {
  const res = await apiFetch(path, init)
  if (!res.ok) throw new Error(errorMessage(await res.json().catch(() => null), ''))
  try {
    return ((await res.json()) ?? {}) as { data?: T; total?: number }
  } catch {
    return {}
  }
}

const leasePath = (id: string, action: string) => `/admin/real-estate/leases/${encodeURIComponent(id)}/${action}`

export function leasesQuery({ page, limit, status, search }: FetchLeasesArgs): string {
  const query = new URLSearchParams({ page: String(page || 1), limit: String(limit || 20) })
  if (status) query.set('status', status)
  if (search) query.set('search', search)
  return `/admin/real-estate/leases?${query.toString()}`
}

export const fetchLeases = createAsyncThunk<{ items: Lease[]; total: number }, FetchLeasesArgs, { rejectValue: string }>(
  'admin/realEstateLeases/fetch',
  async (args, { rejectWithValue }) => {
    try {
      const body = await request<Lease[]>(leasesQuery(args))
      return { items: Array.isArray(body.data) ? body.data : [], total: Number(body.total) || 0 }
    } catch {
      return rejectWithValue('Failed to load leases')
    }
  },
)

/** A thunk that posts one body and resolves with the answer's data, else rejects with the text. */
function postThunk<Arg>(type: string, failure: string, send: (arg: Arg) => [string, Body]) {
  return createAsyncThunk<Lease, Arg, { rejectValue: string }>(type, async (arg, { rejectWithValue }) => {
    try {
      const [path, body] = send(arg)
      const answer = await request<Lease>(path, { method: 'POST', body: JSON.stringify(body) })
      if (!answer.data) return rejectWithValue(failure)
      return answer.data
    } catch (e) {
      return rejectWithValue((e instanceof Error && e.message) || failure)
    }
  })
}

export const createLease = postThunk<Body>('admin/realEstateLeases/create', 'Failed to create lease', (body) => [
  '/admin/real-estate/leases',
  body,
])

export const renewLease = postThunk<{ id: string; body: Body }>('admin/realEstateLeases/renew', 'Failed to renew lease', ({ id, body }) => [
  leasePath(id, 'renew'),
  body,
])

export const terminateLease = postThunk<{ id: string; reason?: string }>(
  'admin/realEstateLeases/terminate',
  'Failed to terminate lease',
  ({ id, reason }) => [leasePath(id, 'terminate'), reason ? { reason } : {}],
)

export const fetchLeaseAgents = createAsyncThunk<LeaseAgent[], void, { rejectValue: string }>(
  'admin/realEstateLeases/fetchAgents',
  async (_, { rejectWithValue }) => {
    try {
      const body = await request<LeaseAgent[]>('/admin/staff')
      return Array.isArray(body.data) ? body.data : []
    } catch {
      return rejectWithValue('Failed to load staff')
    }
  },
)

const leasesSlice = createSlice({
  name: 'adminRealEstateLeases',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchLeases.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchLeases.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload.items
        state.total = action.payload.total
      })
      .addCase(fetchLeases.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(createLease.pending, (state) => {
        state.actionLoading = true
      })
      .addCase(createLease.fulfilled, (state) => {
        state.actionLoading = false
      })
      .addCase(createLease.rejected, (state) => {
        state.actionLoading = false
      })
      .addCase(renewLease.fulfilled, (state, action) => {
        const next = action.payload
        const items = state.items.map((l) => (l.id === next.renewalOfLeaseId ? { ...l, status: 'Renewed' } : l))
        state.items = [next, ...items.filter((l) => l.id !== next.id)]
      })
      .addCase(terminateLease.fulfilled, (state, action) => {
        state.items = state.items.map((l) => (l.id === action.payload.id ? action.payload : l))
      })
      .addCase(fetchLeaseAgents.fulfilled, (state, action) => {
        state.agents = action.payload
      })
  },
})

export default leasesSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    realEstateLeases: LeasesState
  }
}

export interface LeasesRootState {
  admin: { realEstateLeases: LeasesState }
}

export const selectLeases = (state: LeasesRootState) => state.admin.realEstateLeases.items
export const selectLeasesTotal = (state: LeasesRootState) => state.admin.realEstateLeases.total
export const selectLeasesLoading = (state: LeasesRootState) => state.admin.realEstateLeases.loading
export const selectLeasesActionLoading = (state: LeasesRootState) => state.admin.realEstateLeases.actionLoading
export const selectLeasesError = (state: LeasesRootState) => state.admin.realEstateLeases.error
export const selectLeaseAgents = (state: LeasesRootState) => state.admin.realEstateLeases.agents
