// Slice "adminTickets" (state.admin.adminTickets): the loaded page of repair tickets, the ticket open in
// the detail dialog, the staff the dialog assigns to, and the changes made from the dialog.
import { createAsyncThunk, createSlice, type PayloadAction } from '@reduxjs/toolkit'
import { addBusyCases } from '@core/busyCases'
import type { RepairTicket } from './ticketRules'
import { jsonBody, refusal, send, ticketPath } from './request'

export interface StaffOption {
  id: string
  fullName: string
}

export interface AdminTicketsState {
  items: RepairTicket[]
  selectedTicket: RepairTicket | null
  staffList: StaffOption[]
  total: number
  loading: boolean
  detailLoading: boolean
  actionLoading: boolean
  error: string | null
}

export const initialState: AdminTicketsState = {
  items: [],
  selectedTicket: null,
  staffList: [],
  total: 0,
  loading: true,
  detailLoading: false,
  actionLoading: false,
  error: null,
}

declare module '@core/store' {
  interface AdminSlices {
    adminTickets: AdminTicketsState
  }
}

export interface FetchTicketsArgs {
  page?: number
  status?: string
  search?: string
  limit?: number
}

export function ticketsQuery({ page = 1, status, search, limit = 20 }: FetchTicketsArgs): string {
  const query = new URLSearchParams({ page: String(page), limit: String(limit) })
  if (status && status !== 'all') query.set('status', status)
  if (search) query.set('search', search)
  return `/admin/tickets?${query.toString()}`
}

type Reject = { rejectValue: string }

export const fetchTickets = createAsyncThunk<{ items: RepairTicket[]; total: number }, FetchTicketsArgs, Reject>(
  'admin/tickets/fetch',
  async (args, { rejectWithValue }) => {
    const failure = 'Failed to load tickets'
    try {
      const { ok, body } = await send<RepairTicket[]>(ticketsQuery(args))
      if (!ok) return rejectWithValue(failure)
      return { items: Array.isArray(body?.data) ? body.data : [], total: Number(body?.total) || 0 }
    } catch {
      return rejectWithValue(failure)
    }
  },
)

export const fetchTicketDetail = createAsyncThunk<RepairTicket, string, Reject>(
  'admin/tickets/fetchDetail',
  async (id, { rejectWithValue }) => {
    const failure = 'Failed to load ticket details'
    try {
      const { ok, body } = await send<RepairTicket>(ticketPath(id))
      if (!ok || !body?.data) return rejectWithValue(failure)
      return body.data
    } catch {
      return rejectWithValue(failure)
    }
  },
)

export const fetchTicketStaff = createAsyncThunk<StaffOption[], void, Reject>(
  'admin/tickets/fetchStaff',
  async (_, { rejectWithValue }) => {
    const failure = 'Failed to load staff'
    try {
      const { ok, body } = await send<StaffOption[]>('/admin/staff')
      if (!ok) return rejectWithValue(failure)
      return Array.isArray(body?.data) ? body.data : []
    } catch {
      return rejectWithValue(failure)
    }
  },
)

export type TicketChange = { advancePayment: number } | { assignedUserId: string | null } | { status: string }

/** Rejects with the server's reason (a payment another collector recorded first, an unpaid completion). */
export const updateTicket = createAsyncThunk<RepairTicket, { id: string } & TicketChange, Reject>(
  'admin/tickets/update',
  async ({ id, ...fields }, { rejectWithValue }) => {
    const failure = 'Failed to update ticket'
    try {
      const { ok, body } = await send<RepairTicket>(ticketPath(id), jsonBody('PATCH', fields))
      if (!ok || !body?.data) return rejectWithValue(refusal(body, failure))
      return body.data
    } catch {
      return rejectWithValue(failure)
    }
  },
)

export const deleteTicket = createAsyncThunk<string, string, Reject>('admin/tickets/delete', async (id, { rejectWithValue }) => {
  const failure = 'Failed to delete ticket'
  try {
    const { ok } = await send(ticketPath(id), { method: 'DELETE' })
    return ok ? id : rejectWithValue(failure)
  } catch {
    return rejectWithValue(failure)
  }
})

const adminTicketsSlice = createSlice({
  name: 'adminTickets',
  initialState,
  reducers: {
    setSelectedTicket(state, action: PayloadAction<RepairTicket | null>) {
      state.selectedTicket = action.payload
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(fetchTickets.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchTickets.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload.items
        state.total = action.payload.total
      })
      .addCase(fetchTickets.rejected, (state, action) => {
        state.loading = false
        state.items = []
        state.total = 0
        state.error = action.payload ?? 'Failed to load tickets'
      })
      .addCase(fetchTicketDetail.pending, (state) => {
        state.detailLoading = true
      })
      .addCase(fetchTicketDetail.fulfilled, (state, action) => {
        state.detailLoading = false
        if (!state.selectedTicket || state.selectedTicket.id === action.payload.id) state.selectedTicket = action.payload
      })
      .addCase(fetchTicketDetail.rejected, (state, action) => {
        state.detailLoading = false
        state.error = action.payload ?? 'Failed to load ticket details'
      })
      .addCase(fetchTicketStaff.fulfilled, (state, action) => {
        state.staffList = action.payload
      })
      .addCase(fetchTicketStaff.rejected, (state) => {
        state.staffList = []
      })
    addBusyCases(builder, 'actionLoading', [
      [updateTicket, 'Failed to update ticket'],
      [deleteTicket, 'Failed to delete ticket'],
    ])
    builder.addMatcher(updateTicket.fulfilled.match, (state, action) => {
      state.selectedTicket = action.payload
    })
  },
})

export const { setSelectedTicket } = adminTicketsSlice.actions
export default adminTicketsSlice.reducer

export const selectAdminTickets = (state: { admin: { adminTickets: AdminTicketsState } }) => state.admin.adminTickets
