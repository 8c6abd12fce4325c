// Slice "ticketStatuses" (state.admin.ticketStatuses): the business's ticket statuses and their changes.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { addBusyCases } from '@core/busyCases'
import type { TicketStatus } from './ticketRules'
import { jsonBody, refusal, send } from './request'

export interface TicketStatusesState {
  items: TicketStatus[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

export const initialState: TicketStatusesState = { items: [], loading: true, actionLoading: false, error: null }

declare module '@core/store' {
  interface AdminSlices {
    ticketStatuses: TicketStatusesState
  }
}

export interface StatusBody {
  name: string
  color?: string
  isDefault: boolean
  sortOrder: number
}

type Reject = { rejectValue: string }
const statusPath = (id: string) => `/admin/ticket-statuses/${encodeURIComponent(id)}`

export const fetchTicketStatuses = createAsyncThunk<TicketStatus[], void, Reject>(
  'admin/ticketStatuses/fetch',
  async (_, { rejectWithValue }) => {
    const failure = 'Failed to load ticket statuses'
    try {
      const { ok, body } = await send<TicketStatus[]>('/admin/ticket-statuses')
      if (!ok) return rejectWithValue(failure)
      return Array.isArray(body?.data) ? body.data : []
    } catch {
      return rejectWithValue(failure)
    }
  },
)

/** A write that resolves with nothing; a refusal carries the server's reason (a name in use). */
function write<Arg>(type: string, failure: string, request: (arg: Arg) => [string, RequestInit]) {
  return createAsyncThunk<void, Arg, Reject>(type, async (arg, { rejectWithValue }) => {
    try {
      const { ok, body } = await send(...request(arg))
      if (!ok) return rejectWithValue(refusal(body, failure))
    } catch {
      return rejectWithValue(failure)
    }
  })
}

export const createTicketStatus = write<StatusBody>('admin/ticketStatuses/create', 'Failed to create status', (body) => [
  '/admin/ticket-statuses',
  jsonBody('POST', body),
])

export const updateTicketStatus = write<{ id: string } & StatusBody>(
  'admin/ticketStatuses/update',
  'Failed to update status',
  ({ id, ...body }) => [statusPath(id), jsonBody('PATCH', body)],
)

export const deleteTicketStatus = write<string>('admin/ticketStatuses/delete', 'Failed to delete status', (id) => [
  statusPath(id),
  { method: 'DELETE' },
])

const ticketStatusesSlice = createSlice({
  name: 'ticketStatuses',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchTicketStatuses.pending, (state) => {
        state.loading = true
      })
      .addCase(fetchTicketStatuses.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload
      })
      .addCase(fetchTicketStatuses.rejected, (state, action) => {
        state.loading = false
        state.items = []
        state.error = action.payload ?? 'Failed to load ticket statuses'
      })
    addBusyCases(builder, 'actionLoading', [
      [createTicketStatus, 'Failed to create status'],
      [updateTicketStatus, 'Failed to update status'],
      [deleteTicketStatus, 'Failed to delete status'],
    ])
  },
})

export default ticketStatusesSlice.reducer

export const selectTicketStatuses = (state: { admin: { ticketStatuses: TicketStatusesState } }) => state.admin.ticketStatuses
