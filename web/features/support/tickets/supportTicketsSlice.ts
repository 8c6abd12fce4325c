// The support team's tickets (/support/tickets): the list, an edit and a removal. Tickets are created from
// the chat console, which posts them itself.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'
import type { TicketPriority, TicketStatus } from '@ui/constants'

export interface SupportTicket {
  id: string
  ticketRef: string
  title: string
  description?: string | null
  status: TicketStatus | string
  priority: TicketPriority | string
  imageUrl?: string | null
  conversationId?: string | null
  conversationType?: 'admin' | 'guest' | string
  customerId?: string | null
  customerEmail?: string | null
  customerName?: string | null
  assignedToId?: string | null
  assignedToName?: string | null
  createdByName?: string | null
  insertedDate?: string
}

/** What an edit sends: every field, empty texts as null. */
export interface SupportTicketChanges {
  title: string | null
  description: string | null
  status: string | null
  priority: string | null
  imageUrl: string | null
  assignedToId: string | null
  assignedToName: string | null
}

export interface SupportTicketsState {
  tickets: SupportTicket[]
  loading: boolean
  saving: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: SupportTicketsState = { tickets: [], loading: true, saving: false, error: null }

const path = (id: string) => `/support/tickets/${encodeURIComponent(id)}`

async function bodyOf(res: Response): Promise<{ data?: unknown; message?: string } | null> {
  try {
    return (await res.json()) as { data?: unknown }
  } catch {
    return null
  }
}

export const fetchSupportTickets = createAsyncThunk<SupportTicket[], void, { rejectValue: string }>(
  'superAdmin/fetchSupportTickets',
  async (_, { rejectWithValue }) => {
    try {
      const res = await apiFetch('/support/tickets')
      const body = await bodyOf(res)
      if (!res.ok) return rejectWithValue('Failed to fetch tickets')
      return Array.isArray(body?.data) ? (body.data as SupportTicket[]) : []
    } catch {
      return rejectWithValue('Failed to fetch tickets')
    }
  },
)

export const updateSupportTicket = createAsyncThunk<SupportTicket, { id: string; data: SupportTicketChanges }, { rejectValue: string }>(
  'superAdmin/updateSupportTicket',
  async ({ id, data }, { rejectWithValue }) => {
    try {
      const res = await apiFetch(path(id), { method: 'PATCH', body: JSON.stringify(data) })
      const body = await bodyOf(res)
      if (!res.ok) return rejectWithValue(errorMessage(body, 'Failed to update'))
      return body?.data as SupportTicket
    } catch {
      return rejectWithValue('Failed to update ticket')
    }
  },
)

export const deleteSupportTicket = createAsyncThunk<string, string, { rejectValue: string }>(
  'superAdmin/deleteSupportTicket',
  async (id, { rejectWithValue }) => {
    try {
      const res = await apiFetch(path(id), { method: 'DELETE' })
      if (!res.ok) return rejectWithValue(errorMessage(await bodyOf(res), 'Failed to delete'))
      return id
    } catch {
      return rejectWithValue('Failed to delete ticket')
    }
  },
)

const supportTicketsSlice = createSlice({
  name: 'superAdmin/supportTickets',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchSupportTickets.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchSupportTickets.fulfilled, (state, action) => {
        state.loading = false
        state.tickets = action.payload
      })
      .addCase(fetchSupportTickets.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload || 'Error'
      })
      .addCase(updateSupportTicket.pending, (state) => {
        state.saving = true
        state.error = null
      })
      .addCase(updateSupportTicket.fulfilled, (state, action) => {
        state.saving = false
        const ticket = action.payload
        if (ticket?.id) state.tickets = state.tickets.map((t) => (t.id === ticket.id ? ticket : t))
      })
      .addCase(updateSupportTicket.rejected, (state, action) => {
        state.saving = false
        state.error = action.payload || 'Error'
      })
      .addCase(deleteSupportTicket.fulfilled, (state, action) => {
        state.tickets = state.tickets.filter((t) => t.id !== action.payload)
      })
      .addCase(deleteSupportTicket.rejected, (state, action) => {
        state.error = action.payload || 'Error'
      })
  },
})

export default supportTicketsSlice.reducer

declare module '@core/store' {
  interface SuperAdminSlices {
    supportTickets: SupportTicketsState
  }
}

export interface SupportTicketsRootState {
  superAdmin: { supportTickets: SupportTicketsState }
}

export const selectSupportTickets = (state: SupportTicketsRootState) => state.superAdmin.supportTickets.tickets
export const selectSupportTicketsLoading = (state: SupportTicketsRootState) => state.superAdmin.supportTickets.loading
export const selectSupportTicketsSaving = (state: SupportTicketsRootState) => state.superAdmin.supportTickets.saving
export const selectSupportTicketsError = (state: SupportTicketsRootState) => state.superAdmin.supportTickets.error
