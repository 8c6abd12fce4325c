// The deal board: its columns and deals, and the moves, columns and leases made from it.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'
import type { Deal, DealColumn } from './dealRules'

export interface DealsState {
  columns: DealColumn[]
  deals: Deal[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: DealsState = { columns: [], deals: [], loading: true, actionLoading: false, error: null }

type Body = Record<string, unknown>

/** A refused request: its status, for texts that depend on it. */
export class Refused extends Error {
  constructor(
    message: string,
    readonly status: number,
  ) {
    super(message)
  }
}

async function request<T>(path: string, init?: RequestInit): Promise<{ data?: T }> {
  const res = await apiFetch(path, init)
  if (!res.ok) throw new Refused(errorMessage(await res.json().catch(() => null), ''), res.status)
  try {
    return ((await res.json()) ?? {}) as { data?: T }
  } catch {
    return {}
  }
}

const COLUMNS = '/admin/real-estate/deal-columns'
const DEALS = '/admin/real-estate/deals'
const dealPath = (id: string, action: string) => `${DEALS}/${encodeURIComponent(id)}/${action}`

export const fetchDealColumns = createAsyncThunk<DealColumn[], void, { rejectValue: string }>(
  'admin/realEstateDeals/fetchColumns',
  async (_, { rejectWithValue }) => {
    try {
      const body = await request<DealColumn[]>(COLUMNS)
      return Array.isArray(body.data) ? body.data : []
    } catch {
      return rejectWithValue('Failed to load pipeline columns')
    }
  },
)

export const createDealColumn = createAsyncThunk<DealColumn, { name: string }, { rejectValue: string }>(
  'admin/realEstateDeals/createColumn',
  async (arg, { rejectWithValue }) => {
    try {
      const body = await request<DealColumn>(COLUMNS, { method: 'POST', body: JSON.stringify(arg) })
      if (!body.data) return rejectWithValue('Failed to add column')
      return body.data
    } catch {
      return rejectWithValue('Failed to add column')
    }
  },
)

export const deleteDealColumn = createAsyncThunk<string, string, { rejectValue: string }>(
  'admin/realEstateDeals/deleteColumn',
  async (id, { rejectWithValue }) => {
    try {
      await request(`${COLUMNS}/${encodeURIComponent(id)}`, { method: 'DELETE' })
      return id
    } catch (e) {
      return rejectWithValue(e instanceof Refused ? 'Failed to delete column (it may still have deals in it)' : 'Failed to delete column')
    }
  },
)

export type DealFilters = Partial<Record<'columnId' | 'status' | 'agentId' | 'dealType', string>>

export function dealsQuery(filters: DealFilters = {}): string {
  const query = new URLSearchParams()
  for (const [key, value] of Object.entries(filters)) if (value) query.set(key, value)
  const text = query.toString()
  return text ? `${DEALS}?${text}` : DEALS
}

export const fetchDeals = createAsyncThunk<Deal[], DealFilters | undefined, { rejectValue: string }>(
  'admin/realEstateDeals/fetch',
  async (filters, { rejectWithValue }) => {
    try {
      const body = await request<Deal[]>(dealsQuery(filters))
      return Array.isArray(body.data) ? body.data : []
    } catch {
      return rejectWithValue('Failed to load deals')
    }
  },
)

/** A thunk that sends one body and resolves with the answer's data, else rejects with `failure`. */
function sendThunk<Arg, T>(type: string, failure: string, send: (arg: Arg) => [string, string, Body]) {
  return createAsyncThunk<T, Arg, { rejectValue: string }>(type, async (arg, { rejectWithValue }) => {
    try {
      const [method, path, body] = send(arg)
      const answer = await request<T>(path, { method, body: JSON.stringify(body) })
      if (!answer.data) return rejectWithValue(failure)
      return answer.data
    } catch {
      return rejectWithValue(failure)
    }
  })
}

export const createDeal = sendThunk<Body, Deal>('admin/realEstateDeals/create', 'Failed to create deal', (body) => ['POST', DEALS, body])

export const moveDeal = sendThunk<{ id: string; columnId: string; order: number; lostReason?: string }, Deal>(
  'admin/realEstateDeals/move',
  'Failed to move deal',
  ({ id, columnId, order, lostReason }) => ['PATCH', dealPath(id, 'move'), lostReason ? { columnId, order, lostReason } : { columnId, order }],
)

export const createLeaseFromDeal = sendThunk<{ id: string; body: Body }, { deal: Deal; lease: { id: string; referenceNumber: string } }>(
  'admin/realEstateDeals/createLease',
  'Failed to create lease from deal',
  ({ id, body }) => ['POST', dealPath(id, 'create-lease'), body],
)

const dealsSlice = createSlice({
  name: 'adminRealEstateDeals',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchDealColumns.fulfilled, (state, action) => {
        state.columns = action.payload
      })
      .addCase(createDealColumn.fulfilled, (state, action) => {
        state.columns.push(action.payload)
      })
      .addCase(deleteDealColumn.fulfilled, (state, action) => {
        state.columns = state.columns.filter((c) => c.id !== action.payload)
      })
      .addCase(fetchDeals.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchDeals.fulfilled, (state, action) => {
        state.loading = false
        state.deals = action.payload
      })
      .addCase(fetchDeals.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(createDeal.pending, (state) => {
        state.actionLoading = true
      })
      .addCase(createDeal.fulfilled, (state) => {
        state.actionLoading = false
      })
      .addCase(createDeal.rejected, (state) => {
        state.actionLoading = false
      })
      .addCase(moveDeal.fulfilled, (state, action) => {
        state.deals = state.deals.map((d) => (d.id === action.payload.id ? action.payload : d))
      })
  },
})

export default dealsSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    realEstateDeals: DealsState
  }
}

export interface DealsRootState {
  admin: { realEstateDeals: DealsState }
}

export const selectDealColumns = (state: DealsRootState) => state.admin.realEstateDeals.columns
export const selectDeals = (state: DealsRootState) => state.admin.realEstateDeals.deals
export const selectDealsLoading = (state: DealsRootState) => state.admin.realEstateDeals.loading
export const selectDealsActionLoading = (state: DealsRootState) => state.admin.realEstateDeals.actionLoading
