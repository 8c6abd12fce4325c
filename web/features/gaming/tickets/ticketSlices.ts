// Slices `adminGamingTickets`, `adminGamingTicketRates` and `gamingTicketTemplate`: the branch's tickets
// (with the offset of the server's clock, which the countdown runs on), the business's rates and the
// printed ticket's template.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { createDocumentTemplateSlice, type DocumentTemplateState } from '@ui/print/documentTemplateSlice'
import { read, send } from '../gamingRequests'
import { ticketQuery, type GamingTicket, type GamingTicketRate, type TicketFilters } from './ticketRules'

type Reject = { rejectValue: string }

export interface GamingTicketsState {
  items: GamingTicket[]
  loading: boolean
  actionLoading: boolean
  error: string | null
  /** Server clock minus this machine's clock, in ms, as of the last answer that carried it. */
  clockOffset: number
}
export interface GamingTicketRatesState {
  items: GamingTicketRate[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}
export type GamingTicketTemplateState = DocumentTemplateState

const offsetOf = (serverTime: number | null) => (serverTime === null ? null : serverTime - Date.now())

export const fetchGamingTickets = createAsyncThunk<{ items: GamingTicket[]; offset: number | null }, TicketFilters, Reject>(
  'admin/gamingTickets/fetch',
  async (filters, { rejectWithValue }) => {
    try {
      const answer = await read(`/admin/gaming-tickets${ticketQuery(filters)}`)
      return { items: Array.isArray(answer.data) ? (answer.data as GamingTicket[]) : [], offset: offsetOf(answer.serverTime) }
    } catch {
      return rejectWithValue('Failed to load tickets')
    }
  },
)

export interface CreateTicketArgs {
  customerId?: string
  ticketName: string
  numberOfUsers: number
  rateId: string
  amount: number
  currency: string
  amountInUSD?: number
  idempotencyKey?: string
}

export const createGamingTicket = createAsyncThunk<{ ticket: GamingTicket; offset: number | null }, CreateTicketArgs, Reject>(
  'admin/gamingTickets/create',
  async ({ idempotencyKey, ...body }, { rejectWithValue }) => {
    const headers = idempotencyKey ? { 'Idempotency-Key': idempotencyKey } : undefined
    const sent = await send('/admin/gaming-tickets', 'POST', body, 'Failed to create ticket', headers)
    if (!sent.ok) return rejectWithValue(sent.error)
    const ticket = sent.answer.data as GamingTicket | undefined
    if (!ticket || typeof ticket !== 'object') return rejectWithValue('Failed to create ticket')
    return { ticket, offset: offsetOf(sent.answer.serverTime) }
  },
)

export const fetchGamingTicketRates = createAsyncThunk<GamingTicketRate[], void, Reject>(
  'admin/gamingTicketRates/fetch',
  async (_, { rejectWithValue }) => {
    try {
      const answer = await read('/admin/gaming-ticket-rates')
      return Array.isArray(answer.data) ? (answer.data as GamingTicketRate[]) : []
    } catch {
      return rejectWithValue('Failed to load rates')
    }
  },
)

export interface RateBody {
  label: string
  durationMinutes: number
  price: number
  currency: string | null
  isActive: boolean
}

/** Resolves with the created rate, so that a caller can pick exactly that one. */
export const createGamingTicketRate = createAsyncThunk<GamingTicketRate, RateBody, Reject>(
  'admin/gamingTicketRates/create',
  async (body, { rejectWithValue }) => {
    const sent = await send('/admin/gaming-ticket-rates', 'POST', body, 'Failed to create rate')
    if (!sent.ok) return rejectWithValue(sent.error)
    const rate = sent.answer.data as GamingTicketRate | undefined
    if (!rate || typeof rate !== 'object' || !rate.id) return rejectWithValue('Failed to create rate')
    return rate
  },
)

export const updateGamingTicketRate = createAsyncThunk<void, { id: string } & Partial<RateBody>, Reject>(
  'admin/gamingTicketRates/update',
  async ({ id, ...fields }, { rejectWithValue }) => {
    const sent = await send(`/admin/gaming-ticket-rates/${encodeURIComponent(id)}`, 'PATCH', fields, 'Failed to update rate')
    if (!sent.ok) return rejectWithValue(sent.error)
  },
)

export const deleteGamingTicketRate = createAsyncThunk<void, string, Reject>(
  'admin/gamingTicketRates/delete',
  async (id, { rejectWithValue }) => {
    const sent = await send(`/admin/gaming-ticket-rates/${encodeURIComponent(id)}`, 'DELETE', undefined, 'Failed to delete rate')
    if (!sent.ok) return rejectWithValue(sent.error)
  },
)

const template = createDocumentTemplateSlice('gamingTicket')

/** The default overlaid with the stored config; a failed load gives null, which keeps the current one. */
export const fetchGamingTicketTemplate = template.fetchTemplate
export const saveGamingTicketTemplate = template.saveTemplate

const ticketsSlice = createSlice({
  name: 'adminGamingTickets',
  // Loading until the first answer, so that the page does not show its empty text before it.
  initialState: { items: [], loading: true, actionLoading: false, error: null, clockOffset: 0 } as GamingTicketsState,
  reducers: {},
  extraReducers: (b) => {
    b.addCase(fetchGamingTickets.pending, (s) => {
      s.loading = true
      s.error = null
    })
      .addCase(fetchGamingTickets.fulfilled, (s, a) => {
        s.loading = false
        s.items = a.payload.items
        if (a.payload.offset !== null) s.clockOffset = a.payload.offset
      })
      .addCase(fetchGamingTickets.rejected, (s, a) => {
        s.loading = false
        s.error = a.payload ?? 'Failed to load tickets'
      })
      .addCase(createGamingTicket.pending, (s) => {
        s.actionLoading = true
      })
      .addCase(createGamingTicket.fulfilled, (s, a) => {
        s.actionLoading = false
        if (a.payload.offset !== null) s.clockOffset = a.payload.offset
      })
      .addCase(createGamingTicket.rejected, (s, a) => {
        s.actionLoading = false
        s.error = a.payload ?? 'Failed to create ticket'
      })
  },
})

const ratesSlice = createSlice({
  name: 'adminGamingTicketRates',
  // Loading until the first answer, so that the page does not show its empty text before it.
  initialState: { items: [], loading: true, actionLoading: false, error: null } as GamingTicketRatesState,
  reducers: {},
  extraReducers: (b) => {
    b.addCase(fetchGamingTicketRates.pending, (s) => {
      s.loading = true
      s.error = null
    })
      .addCase(fetchGamingTicketRates.fulfilled, (s, a) => {
        s.loading = false
        s.items = a.payload
      })
      .addCase(fetchGamingTicketRates.rejected, (s, a) => {
        s.loading = false
        s.error = a.payload ?? 'Failed to load rates'
      })
    for (const thunk of [createGamingTicketRate, updateGamingTicketRate, deleteGamingTicketRate]) {
      b.addCase(thunk.pending, (s) => {
        s.actionLoading = true
      })
        .addCase(thunk.fulfilled, (s) => {
          s.actionLoading = false
        })
        .addCase(thunk.rejected, (s, a) => {
          s.actionLoading = false
          s.error = a.payload ?? 'Failed'
        })
    }
  },
})

export const gamingTicketsReducer = ticketsSlice.reducer
export const gamingTicketRatesReducer = ratesSlice.reducer
export const gamingTicketTemplateReducer = template.reducer

declare module '@core/store' {
  interface AdminSlices {
    gamingTickets: GamingTicketsState
    gamingTicketRates: GamingTicketRatesState
    gamingTicketTemplate: GamingTicketTemplateState
  }
}

interface Root {
  admin: { gamingTickets: GamingTicketsState; gamingTicketRates: GamingTicketRatesState; gamingTicketTemplate: GamingTicketTemplateState }
}
export const selectGamingTickets = (s: Root) => s.admin.gamingTickets
export const selectGamingTicketRates = (s: Root) => s.admin.gamingTicketRates
export const selectGamingTicketTemplate = (s: Root) => s.admin.gamingTicketTemplate
