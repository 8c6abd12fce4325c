// Demo requests from the landing site (GET /super-admin/demo-requests, PATCH .../{id}/status).
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { idPath, platformRequest, queryOf } from './platformRequest'

export type DemoRequestStatus = 'Pending' | 'Contacted' | 'Closed'
export const demoRequestStatuses: DemoRequestStatus[] = ['Pending', 'Contacted', 'Closed']

export interface DemoRequest {
  id: string
  name: string
  email: string
  phone?: string | null
  companyName?: string | null
  companySize?: string | null
  country?: string | null
  preferredTime?: string | null
  businessTypes?: string[] | null
  message?: string | null
  status: DemoRequestStatus
  createdAt: string
}

export interface DemoRequestsState {
  requests: DemoRequest[]
  total: number
  loading: boolean
  saving: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: DemoRequestsState = { requests: [], total: 0, loading: true, saving: false, error: null }

type Reject = { rejectValue: string }

export const fetchDemoRequests = createAsyncThunk<{ requests: DemoRequest[]; total: number }, string | undefined, Reject>(
  'superAdmin/fetchDemoRequests',
  async (status, { rejectWithValue }) => {
    try {
      const answer = await platformRequest(`/super-admin/demo-requests${queryOf({ status })}`, undefined, 'Failed to fetch demo requests', true)
      const requests = Array.isArray(answer.data) ? (answer.data as DemoRequest[]) : []
      return { requests, total: typeof answer.total === 'number' ? answer.total : 0 }
    } catch {
      return rejectWithValue('Failed to fetch demo requests')
    }
  },
)

export const updateDemoRequestStatus = createAsyncThunk<
  { id: string; status: DemoRequestStatus },
  { id: string; status: DemoRequestStatus },
  Reject
>('superAdmin/updateDemoRequestStatus', async ({ id, status }, { rejectWithValue }) => {
  try {
    await platformRequest(
      `${idPath('/super-admin/demo-requests', id)}/status`,
      { method: 'PATCH', body: JSON.stringify({ status }) },
      'Failed to update status',
      true,
    )
    return { id, status }
  } catch {
    return rejectWithValue('Failed to update status')
  }
})

const demoRequestsSlice = createSlice({
  name: 'demoRequests',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchDemoRequests.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchDemoRequests.fulfilled, (state, action) => {
        state.loading = false
        state.requests = action.payload.requests
        state.total = action.payload.total
      })
      .addCase(fetchDemoRequests.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load demo requests'
      })
      .addCase(updateDemoRequestStatus.pending, (state) => {
        state.saving = true
        state.error = null
      })
      .addCase(updateDemoRequestStatus.fulfilled, (state, action) => {
        state.saving = false
        const request = state.requests.find((r) => r.id === action.payload.id)
        if (request) request.status = action.payload.status
      })
      .addCase(updateDemoRequestStatus.rejected, (state, action) => {
        state.saving = false
        state.error = action.payload ?? 'Failed to update status'
      })
  },
})

export default demoRequestsSlice.reducer

declare module '@core/store' {
  interface SuperAdminSlices {
    demoRequests: DemoRequestsState
  }
}

interface Root {
  superAdmin: { demoRequests: DemoRequestsState }
}

export const selectDemoRequestsState = (state: Root) => state.superAdmin.demoRequests
