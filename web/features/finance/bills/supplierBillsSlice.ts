// The business's supplier bills and their ageing (state.admin.supplierBills). A bill's amount due and status
// come from the server's answers only.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'
import { queryOf } from '../expenses/financeRequests'

export type BillStatus = 'Draft' | 'Pending' | 'Partial' | 'Paid' | 'Overdue'

export interface SupplierBill {
  id: string
  billNumber: string
  title: string
  supplier: { id: string | null; name: string } | null
  amount: number
  amountDue: number
  issueDate: string
  dueDate: string
  status: BillStatus | string
  notes?: string | null
}

export interface AgingBill {
  id: string
  billNumber: string
  title: string
  supplier: string | null
  daysOverdue: number
  outstanding: number
}

export interface ApAging {
  totalOutstanding: number
  summary: Array<{ label: string; amount: number }>
  bills: AgingBill[]
}

export interface SupplierBillsState {
  items: SupplierBill[]
  aging: ApAging | null
  loading: boolean
  agingLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: SupplierBillsState = { items: [], aging: null, loading: true, agingLoading: false, error: null }

export interface BillFilters {
  status?: string
  from?: string
  to?: string
}

export interface BillBody {
  title: string
  amount: number
  issueDate: string
  dueDate: string
  /** "" for none; left out of an edit that keeps the supplier. */
  supplierId?: string
  notes: string
}

export type PaymentMethod = 'Cash' | 'Bank Transfer' | 'Cheque' | 'Card' | 'Other'

export interface PaymentBody {
  amount: number
  paymentDate: string
  paymentMethod: PaymentMethod
  notes: string
}

async function readBody(res: Response): Promise<unknown> {
  try {
    return await res.json()
  } catch {
    return null
  }
}

/** The answer's data; throws the server's message (or `failure`) when the request is refused or fails. */
async function request(path: string, init: RequestInit, failure: string): Promise<unknown> {
  let res: Response
  try {
    res = await apiFetch(path, init)
  } catch {
    throw new Error(failure)
  }
  const body = await readBody(res)
  if (!res.ok) throw new Error(errorMessage(body, failure))
  return (body as { data?: unknown } | null)?.data
}

const billOf = (data: unknown): SupplierBill | null =>
  data && typeof data === 'object' && typeof (data as SupplierBill).id === 'string' ? (data as SupplierBill) : null

const reason = (error: unknown, fallback: string) => (error instanceof Error && error.message) || fallback

export const fetchSupplierBills = createAsyncThunk<SupplierBill[], BillFilters | undefined>(
  'supplierBills/fetchAll',
  async (filters = {}) => {
    const query = queryOf([
      ['status', filters.status],
      ['from', filters.from],
      ['to', filters.to],
    ])
    const data = await request(`/admin/supplier-bills${query}`, {}, 'Error')
    return Array.isArray(data) ? (data as SupplierBill[]) : []
  },
)

export const fetchApAging = createAsyncThunk<ApAging | null>('supplierBills/fetchAging', async () => {
  const data = await request('/admin/supplier-bills/aging', {}, 'Error')
  return data && typeof data === 'object' ? (data as ApAging) : null
})

export const createSupplierBill = createAsyncThunk<SupplierBill | null, BillBody, { rejectValue: string }>(
  'supplierBills/create',
  async (body, { rejectWithValue }) => {
    try {
      return billOf(await request('/admin/supplier-bills', { method: 'POST', body: JSON.stringify(body) }, 'Failed to save bill'))
    } catch (e) {
      return rejectWithValue(reason(e, 'Failed to save bill'))
    }
  },
)

export const updateSupplierBill = createAsyncThunk<SupplierBill | null, Partial<BillBody> & { id: string }, { rejectValue: string }>(
  'supplierBills/update',
  async ({ id, ...body }, { rejectWithValue }) => {
    try {
      const path = `/admin/supplier-bills/${encodeURIComponent(id)}`
      return billOf(await request(path, { method: 'PATCH', body: JSON.stringify(body) }, 'Failed to save bill'))
    } catch (e) {
      return rejectWithValue(reason(e, 'Failed to save bill'))
    }
  },
)

export const addBillPayment = createAsyncThunk<
  SupplierBill | null,
  PaymentBody & { billId: string; idempotencyKey?: string },
  { rejectValue: string }
>('supplierBills/addPayment', async ({ billId, idempotencyKey, ...payment }, { rejectWithValue }) => {
  try {
    const path = `/admin/supplier-bills/${encodeURIComponent(billId)}/payments`
    const headers = idempotencyKey ? { 'Idempotency-Key': idempotencyKey } : undefined
    return billOf(await request(path, { method: 'POST', body: JSON.stringify(payment), headers }, 'Failed to record payment'))
  } catch (e) {
    return rejectWithValue(reason(e, 'Failed to record payment'))
  }
})

export const deleteSupplierBill = createAsyncThunk<string, string, { rejectValue: string }>(
  'supplierBills/delete',
  async (id, { rejectWithValue }) => {
    try {
      await request(`/admin/supplier-bills/${encodeURIComponent(id)}`, { method: 'DELETE' }, 'Failed to delete bill')
      return id
    } catch (e) {
      return rejectWithValue(reason(e, 'Failed to delete bill'))
    }
  },
)

const supplierBillsSlice = createSlice({
  name: 'supplierBills',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    const replace = (state: SupplierBillsState, bill: SupplierBill | null) => {
      if (!bill) return
      state.items = state.items.map((b) => (b.id === bill.id ? bill : b))
    }
    builder
      .addCase(fetchSupplierBills.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchSupplierBills.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload
      })
      .addCase(fetchSupplierBills.rejected, (state, action) => {
        state.loading = false
        state.error = action.error.message || 'Error'
      })
      .addCase(fetchApAging.pending, (state) => {
        state.agingLoading = true
      })
      .addCase(fetchApAging.fulfilled, (state, action) => {
        state.agingLoading = false
        state.aging = action.payload
      })
      .addCase(fetchApAging.rejected, (state) => {
        state.agingLoading = false
      })
      .addCase(createSupplierBill.fulfilled, (state, action) => {
        if (action.payload) state.items = [action.payload, ...state.items]
      })
      .addCase(updateSupplierBill.fulfilled, (state, action) => replace(state, action.payload))
      .addCase(addBillPayment.fulfilled, (state, action) => replace(state, action.payload))
      .addCase(deleteSupplierBill.fulfilled, (state, action) => {
        state.items = state.items.filter((b) => b.id !== action.payload)
      })
  },
})

export default supplierBillsSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    supplierBills: SupplierBillsState
  }
}

export interface SupplierBillsRootState {
  admin: { supplierBills: SupplierBillsState }
}

export const selectSupplierBills = (state: SupplierBillsRootState) => state.admin.supplierBills.items
export const selectApAging = (state: SupplierBillsRootState) => state.admin.supplierBills.aging
export const selectSupplierBillsLoading = (state: SupplierBillsRootState) => state.admin.supplierBills.loading
export const selectSupplierBillsError = (state: SupplierBillsRootState) => state.admin.supplierBills.error
