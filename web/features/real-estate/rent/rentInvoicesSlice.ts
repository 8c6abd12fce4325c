// The agency's rent invoices: the loaded page of the list, payments and the run asked for now.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'
import type { RentInvoice } from './rentRules'

export interface RentInvoicesState {
  items: RentInvoice[]
  total: number
  loading: boolean
  actionLoading: boolean
  generating: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: RentInvoicesState = {
  items: [],
  total: 0,
  loading: true,
  actionLoading: false,
  generating: false,
  error: null,
}

export interface FetchRentInvoicesArgs {
  page?: number
  limit?: number
  status?: string
  dateFrom?: string
  dateTo?: string
  search?: string
}

export interface MarkPaidArgs {
  id: string
  paidAmount?: number
  paymentMethod?: string
  idempotencyKey?: string
}

interface Answer<T> {
  data?: T
  total?: number
  message?: string
}

async function answerOf<T>(res: Response): Promise<Answer<T>> {
  try {
    return ((await res.json()) ?? {}) as Answer<T>
  } catch {
    return {}
  }
}

export function rentInvoicesQuery({ page, limit, status, dateFrom, dateTo, search }: FetchRentInvoicesArgs): string {
  const query = new URLSearchParams({ page: String(page || 1), limit: String(limit || 20) })
  if (status) query.set('status', status)
  if (dateFrom) query.set('dateFrom', dateFrom)
  if (dateTo) query.set('dateTo', dateTo)
  if (search) query.set('search', search)
  return `/admin/real-estate/rent-invoices?${query.toString()}`
}

export const fetchRentInvoices = createAsyncThunk<{ items: RentInvoice[]; total: number }, FetchRentInvoicesArgs, { rejectValue: string }>(
  'admin/realEstateRentInvoices/fetch',
  async (args, { rejectWithValue }) => {
    try {
      const res = await apiFetch(rentInvoicesQuery(args))
      if (!res.ok) return rejectWithValue('Failed to load rent invoices')
      const body = await answerOf<RentInvoice[]>(res)
      return { items: Array.isArray(body.data) ? body.data : [], total: Number(body.total) || 0 }
    } catch {
      return rejectWithValue('Failed to load rent invoices')
    }
  },
)

/** Rejects with the server's reason when it gives one (a short payment, an invoice already paid). */
export const markRentInvoicePaid = createAsyncThunk<RentInvoice, MarkPaidArgs, { rejectValue: string }>(
  'admin/realEstateRentInvoices/markPaid',
  async ({ id, paidAmount, paymentMethod, idempotencyKey }, { rejectWithValue }) => {
    const failure = 'Failed to mark invoice paid'
    try {
      const body: Record<string, unknown> = {}
      if (paidAmount !== undefined) body.paidAmount = paidAmount
      if (paymentMethod !== undefined) body.paymentMethod = paymentMethod
      const res = await apiFetch(`/admin/real-estate/rent-invoices/${encodeURIComponent(id)}/mark-paid`, {
        method: 'PATCH',
        body: JSON.stringify(body),
        headers: idempotencyKey ? { 'Idempotency-Key': idempotencyKey } : undefined,
      })
      const answer = await answerOf<RentInvoice>(res)
      if (!res.ok) return rejectWithValue(errorMessage(answer, failure))
      if (!answer.data) return rejectWithValue(failure)
      return answer.data
    } catch {
      return rejectWithValue(failure)
    }
  },
)

export const generateRentInvoicesNow = createAsyncThunk<{ generated: number }, void, { rejectValue: string }>(
  'admin/realEstateRentInvoices/generateNow',
  async (_, { rejectWithValue }) => {
    try {
      const res = await apiFetch('/admin/real-estate/rent-invoices/generate-now', { method: 'POST' })
      if (!res.ok) return rejectWithValue('Failed to generate invoices')
      const answer = await answerOf<{ generated?: unknown }>(res)
      return { generated: Number(answer.data?.generated) || 0 }
    } catch {
      return rejectWithValue('Failed to generate invoices')
    }
  },
)

const rentInvoicesSlice = createSlice({
  name: 'adminRealEstateRentInvoices',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchRentInvoices.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchRentInvoices.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload.items
        state.total = action.payload.total
      })
      .addCase(fetchRentInvoices.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(markRentInvoicePaid.pending, (state) => {
        state.actionLoading = true
      })
      .addCase(markRentInvoicePaid.fulfilled, (state, action) => {
        state.actionLoading = false
        state.items = state.items.map((i) => (i.id === action.payload.id ? action.payload : i))
      })
      .addCase(markRentInvoicePaid.rejected, (state) => {
        state.actionLoading = false
      })
      .addCase(generateRentInvoicesNow.pending, (state) => {
        state.generating = true
      })
      .addCase(generateRentInvoicesNow.fulfilled, (state) => {
        state.generating = false
      })
      .addCase(generateRentInvoicesNow.rejected, (state) => {
        state.generating = false
      })
  },
})

export default rentInvoicesSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    realEstateRentInvoices: RentInvoicesState
  }
}

export interface RentInvoicesRootState {
  admin: { realEstateRentInvoices: RentInvoicesState }
}

export const selectRentInvoicesState = (state: RentInvoicesRootState) => state.admin.realEstateRentInvoices
export const selectRentInvoices = (state: RentInvoicesRootState) => state.admin.realEstateRentInvoices.items
export const selectRentInvoicesTotal = (state: RentInvoicesRootState) => state.admin.realEstateRentInvoices.total
