// Expense claims: the owner reviews the business's claims, everyone else files and follows their own.
// A refused list rejects (the page says so) instead of reading as an empty list.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import { addBusyCases } from '@core/busyCases'
import { enc, json } from './requests'

export type ApprovalStatus = 'Pending' | 'Approved' | 'Rejected'
export type StatusCounts = Record<ApprovalStatus, number>

export interface ExpenseClaim {
  id: string
  title: string
  description?: string | null
  amount: number
  receiptUrl?: string | null
  status: ApprovalStatus | string
  user?: { name?: string | null } | null
  createdAt: string
  adminNotes?: string | null
}

export const CLAIMS_PAGE_SIZE = 10
const zeroCounts = (): StatusCounts => ({ Pending: 0, Approved: 0, Rejected: 0 })

export interface ClaimsPage {
  data: ExpenseClaim[]
  total: number
  statusCounts: StatusCounts
  approvedAmount: number
}

export interface ClaimsState {
  items: ExpenseClaim[]
  total: number
  statusCounts: StatusCounts
  approvedAmount: number
  loading: boolean
  actionLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: ClaimsState = {
  items: [],
  total: 0,
  statusCounts: zeroCounts(),
  approvedAmount: 0,
  loading: true,
  actionLoading: false,
  error: null,
}

export interface ClaimsQuery {
  status?: string
  page?: number
  limit?: number
}

export const fetchClaims = createAsyncThunk<ClaimsPage, ClaimsQuery | undefined, { rejectValue: string }>(
  'admin/claims/fetch',
  async (query = {}, { rejectWithValue }) => {
    const params = new URLSearchParams()
    if (query.status && query.status !== 'all') params.set('status', query.status)
    params.set('page', String(query.page ?? 1))
    params.set('limit', String(query.limit ?? CLAIMS_PAGE_SIZE))
    try {
      const res = await apiFetch(`/admin/claims?${params}`)
      if (!res.ok) return rejectWithValue('Failed to load claims')
      const body = (await res.json()) as Partial<ClaimsPage> | null
      const counts = { ...zeroCounts(), ...(body?.statusCounts ?? {}) }
      return {
        data: Array.isArray(body?.data) ? body.data : [],
        total: typeof body?.total === 'number' ? body.total : 0,
        statusCounts: counts,
        approvedAmount: typeof body?.approvedAmount === 'number' ? body.approvedAmount : 0,
      }
    } catch {
      return rejectWithValue('Failed to load claims')
    }
  },
)

export interface ClaimBody {
  title: string
  description: string
  amount: number
  receiptUrl: string
}

/** Submission and review report fixed texts only. */
function fixedText<A>(type: string, failure: string, request: (arg: A) => [string, RequestInit]) {
  return createAsyncThunk<void, A, { rejectValue: string }>(type, async (arg, { rejectWithValue }) => {
    try {
      const [path, init] = request(arg)
      const res = await apiFetch(path, init)
      if (!res.ok) return rejectWithValue(failure)
    } catch {
      return rejectWithValue(failure)
    }
  })
}

export const submitClaim = fixedText<ClaimBody>('admin/claims/submit', 'Failed to submit claim', (body) => ['/admin/claims', json('POST', body)])
export const reviewClaim = fixedText<{ id: string; action: 'approve' | 'reject'; adminNotes: string }>(
  'admin/claims/review',
  'Failed to review claim',
  ({ id, action, adminNotes }) => [`/admin/claims/${enc(id)}/${action}`, json('PATCH', { adminNotes })],
)

const slice = createSlice({
  name: 'admin/claims',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchClaims.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchClaims.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload.data
        state.total = action.payload.total
        state.statusCounts = action.payload.statusCounts
        state.approvedAmount = action.payload.approvedAmount
      })
      .addCase(fetchClaims.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
    addBusyCases(builder, 'actionLoading', [submitClaim, reviewClaim])
  },
})

export default slice.reducer

declare module '@core/store' {
  interface AdminSlices {
    claims: ClaimsState
  }
}

interface Root {
  admin: { claims: ClaimsState }
}
export const selectClaims = (state: Root) => state.admin.claims
