// Slice "orders" (state.admin.orders; actions "admin/orders/..."): the loaded page of the unified invoice list, the sales order
// shown in the detail dialog, and the business name and logo the receipts print.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'

export type UnifiedInvoiceType = 'sales' | 'repair' | 'medical' | 'installment' | 'refund'

export interface UnifiedInvoice {
  id: string
  type: UnifiedInvoiceType | string
  invoiceNumber: string
  customerName: string | null
  date: string
  status: string
  /** refunds may be negative; may arrive as text */
  totalAmount: number | string | null
  amountPaid: number | string | null
}

export interface SalesOrderLine {
  id: string
  product?: { name?: string | null } | null
  quantity: number | string
  unitPrice: number | string
  warrantyDays?: number | string | null
}

export interface SalesOrder {
  id: string
  orderNumber: string
  placedAt: string
  status: string
  paymentMethod: string
  currency?: string | null
  customer?: { name?: string | null; phone?: string | null; email?: string | null } | null
  createdBy?: { name?: string | null } | null
  lines: SalesOrderLine[]
  subtotal: number | string
  taxAmount: number | string
  taxesJson?: string | null
  miscChargesJson?: string | null
  totalAmount: number | string
  amountPaid: number | string
  balanceDue: number | string
  /** in the refund answer only: what went back to the customer */
  refundAmount?: number | string | null
}

export interface OrdersState {
  unifiedItems: UnifiedInvoice[]
  unifiedTotal: number
  unifiedLoading: boolean
  selectedDetail: SalesOrder | null
  detailLoading: boolean
  actionLoading: boolean
  businessName: string
  businessLogoUrl: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: OrdersState = {
  unifiedItems: [],
  unifiedTotal: 0,
  unifiedLoading: true,
  selectedDetail: null,
  detailLoading: false,
  actionLoading: false,
  businessName: 'My Business',
  businessLogoUrl: null,
}

export interface FetchUnifiedArgs {
  page: number
  limit: number
  type?: string
  status?: string
  /** matched by the server against invoice number, customer and status over the whole list */
  search?: string
}

type Answer = { data?: unknown; total?: unknown; error?: string; message?: string } | null

async function readAnswer(res: Response): Promise<Answer> {
  try {
    return (await res.json()) as Answer
  } catch {
    return null
  }
}

/** The server answered and refused; as opposed to a request that got no answer. */
class Refused extends Error {}

/**
 * Sends the request; rejects with the fallback when it cannot be sent, and with the answer's own text
 * (its error, else its message) when the server refuses it, the fallback when the answer has none.
 */
async function request(path: string, init: RequestInit, fallback: string): Promise<Answer> {
  let res: Response
  try {
    res = await apiFetch(path, init)
  } catch {
    throw new Error(fallback)
  }
  const answer = await readAnswer(res)
  if (!res.ok) throw new Refused(answerText(answer) || fallback)
  return answer
}

function answerText(answer: Answer): string {
  for (const text of [answer?.error, answer?.message]) if (typeof text === 'string' && text.trim()) return text.trim()
  return ''
}

/** The header of a money-moving request sent under the user's attempt key. */
const keyed = (idempotencyKey: string | undefined): HeadersInit | undefined =>
  idempotencyKey ? { 'Idempotency-Key': idempotencyKey } : undefined

const rejectText = (error: unknown, fallback: string) => (error instanceof Error && error.message) || fallback

/** The query text of a unified-list request: type, status and search only when given and not "all". */
export function unifiedQuery({ page, limit, type, status, search }: FetchUnifiedArgs): string {
  const params = new URLSearchParams({ page: String(page), limit: String(limit) })
  if (type && type !== 'all') params.set('type', type)
  if (status && status !== 'all') params.set('status', status)
  if (search && search.trim()) params.set('search', search.trim())
  return params.toString()
}

export async function requestUnified(args: FetchUnifiedArgs): Promise<{ items: UnifiedInvoice[]; total: number }> {
  const answer = await request(`/admin/orders/unified?${unifiedQuery(args)}`, {}, 'Failed to load invoices')
  const items = Array.isArray(answer?.data) ? (answer.data as UnifiedInvoice[]) : []
  const total = Number(answer?.total)
  return { items, total: Number.isFinite(total) ? total : 0 }
}

export const fetchUnified = createAsyncThunk<
  { items: UnifiedInvoice[]; total: number },
  FetchUnifiedArgs,
  { rejectValue: string }
>('admin/orders/fetchUnified', async (args, { rejectWithValue }) => {
  try {
    return await requestUnified(args)
  } catch (e) {
    return rejectWithValue(rejectText(e, 'Failed to load invoices'))
  }
})

function orderOf(answer: Answer, fallback: string): SalesOrder {
  const data = answer?.data
  if (!data || typeof data !== 'object') throw new Error(fallback)
  return data as SalesOrder
}

export const fetchDetail = createAsyncThunk<SalesOrder, string, { rejectValue: string }>(
  'admin/orders/fetchDetail',
  async (id, { rejectWithValue }) => {
    const fallback = 'Failed to load invoice detail'
    try {
      return orderOf(await request(`/admin/orders/${encodeURIComponent(id)}`, {}, fallback), fallback)
    } catch (e) {
      return rejectWithValue(rejectText(e, fallback))
    }
  },
)

export const recordPayment = createAsyncThunk<
  SalesOrder,
  { id: string; amountPaid: number; idempotencyKey?: string },
  // answered: the server refused the amount (the invoice may have changed); false when no answer came
  { rejectValue: string; rejectedMeta: { answered: boolean } }
>('admin/orders/recordPayment', async ({ id, amountPaid, idempotencyKey }, { rejectWithValue }) => {
  const fallback = 'Failed to record payment'
  try {
    // The server refuses an amount made from a stale balance and says why; that text is shown.
    const answer = await request(
      `/admin/orders/${encodeURIComponent(id)}/payment`,
      { method: 'PATCH', body: JSON.stringify({ amountPaid }), headers: keyed(idempotencyKey) },
      fallback,
    )
    return orderOf(answer, fallback)
  } catch (e) {
    return rejectWithValue(rejectText(e, fallback), { answered: e instanceof Refused })
  }
})

export const refundOrder = createAsyncThunk<
  SalesOrder,
  { id: string; restoreStock: boolean; reason?: string; idempotencyKey?: string },
  { rejectValue: string }
>('admin/orders/refund', async ({ id, restoreStock, reason, idempotencyKey }, { rejectWithValue }) => {
  const fallback = 'Failed to process refund'
  try {
    const body: { restoreStock: boolean; reason?: string } = { restoreStock }
    if (reason) body.reason = reason
    const answer = await request(
      `/admin/orders/${encodeURIComponent(id)}/refund`,
      { method: 'PATCH', body: JSON.stringify(body), headers: keyed(idempotencyKey) },
      fallback,
    )
    return orderOf(answer, fallback)
  } catch (e) {
    return rejectWithValue(rejectText(e, fallback))
  }
})

export const deleteOrder = createAsyncThunk<string, string, { rejectValue: string }>(
  'admin/orders/delete',
  async (id, { rejectWithValue }) => {
    try {
      await request(`/admin/orders/${encodeURIComponent(id)}`, { method: 'DELETE' }, 'Failed to delete invoice')
      return id
    } catch (e) {
      return rejectWithValue(rejectText(e, 'Failed to delete invoice'))
    }
  },
)

export const fetchOrdersSettings = createAsyncThunk<
  { businessName: string; businessLogoUrl: string | null },
  void,
  { rejectValue: string }
>('admin/orders/fetchSettings', async (_, { rejectWithValue }) => {
  try {
    const answer = await request('/admin/settings', {}, 'Failed to load settings')
    const data = (answer?.data ?? {}) as { name?: string | null; logoUrl?: string | null }
    return { businessName: data.name || 'My Business', businessLogoUrl: data.logoUrl || null }
  } catch (e) {
    return rejectWithValue(rejectText(e, 'Failed to load settings'))
  }
})

const ordersSlice = createSlice({
  name: 'orders',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchUnified.pending, (state) => {
        state.unifiedLoading = true
      })
      .addCase(fetchUnified.fulfilled, (state, action) => {
        state.unifiedLoading = false
        state.unifiedItems = action.payload.items
        state.unifiedTotal = action.payload.total
      })
      // A failed load keeps the rows shown.
      .addCase(fetchUnified.rejected, (state) => {
        state.unifiedLoading = false
      })
      .addCase(fetchDetail.pending, (state) => {
        state.detailLoading = true
      })
      .addCase(fetchDetail.fulfilled, (state, action) => {
        state.detailLoading = false
        state.selectedDetail = action.payload
      })
      .addCase(fetchDetail.rejected, (state) => {
        state.detailLoading = false
      })
      .addCase(recordPayment.fulfilled, (state, action) => {
        state.actionLoading = false
        state.selectedDetail = action.payload
        const row = state.unifiedItems.find((r) => r.id === action.payload.id)
        if (row) {
          row.status = action.payload.status
          row.amountPaid = action.payload.amountPaid
        }
      })
      .addCase(refundOrder.fulfilled, (state, action) => {
        state.actionLoading = false
        state.selectedDetail = action.payload
      })
      .addCase(deleteOrder.fulfilled, (state, action) => {
        state.actionLoading = false
        state.unifiedItems = state.unifiedItems.filter((r) => r.id !== action.payload)
        state.unifiedTotal = Math.max(0, state.unifiedTotal - 1)
        if (state.selectedDetail?.id === action.payload) state.selectedDetail = null
      })
      .addCase(fetchOrdersSettings.fulfilled, (state, action) => {
        state.businessName = action.payload.businessName
        state.businessLogoUrl = action.payload.businessLogoUrl
      })
      .addMatcher(
        (action) =>
          [recordPayment.pending.type, refundOrder.pending.type, deleteOrder.pending.type].includes(action.type),
        (state) => {
          state.actionLoading = true
        },
      )
      .addMatcher(
        (action) =>
          [recordPayment.rejected.type, refundOrder.rejected.type, deleteOrder.rejected.type].includes(action.type),
        (state) => {
          state.actionLoading = false
        },
      )
  },
})

export default ordersSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    orders: OrdersState
  }
}

type WithOrders = { admin: { orders: OrdersState } }
export const selectOrdersState = (state: WithOrders) => state.admin.orders
export const selectUnifiedItems = (state: WithOrders) => state.admin.orders.unifiedItems
export const selectUnifiedTotal = (state: WithOrders) => state.admin.orders.unifiedTotal
export const selectUnifiedLoading = (state: WithOrders) => state.admin.orders.unifiedLoading
export const selectOrderDetail = (state: WithOrders) => state.admin.orders.selectedDetail
export const selectDetailLoading = (state: WithOrders) => state.admin.orders.detailLoading
export const selectOrdersActionLoading = (state: WithOrders) => state.admin.orders.actionLoading
