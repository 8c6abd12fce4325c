// Leave requests (all of them for the owner, one's own for everyone else), the quotas they are taken
// against and the signed-in employee's use of them.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'
import { addBusyCases } from '@core/busyCases'

export type ApprovalStatus = 'Pending' | 'Approved' | 'Rejected'

export interface LeaveRequest {
  id: string
  user: { name: string | null; department: string | null; employeeId: string | null } | null
  leaveType: string
  quotaId: string | null
  quota: { title: string } | null
  startDate: string
  endDate: string
  durationType: string
  hours: number | null
  daysConsumed: number
  reason: string
  status: ApprovalStatus
  adminNotes: string | null
}

export interface LeaveQuota {
  id: string
  title: string
  totalDays: number
}

export interface QuotaUsage extends LeaveQuota {
  usedDays: number
  remainingDays: number
  isFull: boolean
  /** Why no leave can be taken at all (set for every quota alike). */
  unavailableReason?: string
}

export interface StaffEntry {
  id: string
  fullName: string
  email: string
}

export type StatusCounts = Record<ApprovalStatus, number>

export interface LeaveState {
  requests: LeaveRequest[]
  total: number
  statusCounts: StatusCounts
  loading: boolean
  actionLoading: boolean
  quotas: LeaveQuota[]
  quotasLoading: boolean
  /** The business's weekly days off, which a full-day leave does not use; null until known. */
  weeklyOffDays: string[] | null
  myUsage: QuotaUsage[]
  myUsageLoading: boolean
  staffList: StaffEntry[]
  staffLoading: boolean
  error: string | null
}

export const PAGE_SIZE = 10
const zeroCounts: StatusCounts = { Pending: 0, Approved: 0, Rejected: 0 }

export const initialState: LeaveState = {
  requests: [],
  total: 0,
  statusCounts: zeroCounts,
  loading: true,
  actionLoading: false,
  quotas: [],
  quotasLoading: false,
  weeklyOffDays: null,
  myUsage: [],
  myUsageLoading: false,
  staffList: [],
  staffLoading: false,
  error: null,
}

async function readBody(res: Response): Promise<unknown> {
  try {
    return await res.json()
  } catch {
    return null
  }
}

function bodyText(body: unknown, fallback: string): string {
  const e = (body as { error?: unknown } | null)?.error
  return typeof e === 'string' && e.trim() ? e : errorMessage(body, fallback)
}

export const fetchLeave = createAsyncThunk<
  { data: LeaveRequest[]; total: number; statusCounts: StatusCounts },
  { status?: string; page?: number; limit?: number },
  { rejectValue: string }
>('admin/leave/fetch', async ({ status, page = 1, limit = PAGE_SIZE }, { rejectWithValue }) => {
  const failure = 'Failed to load leave requests'
  try {
    const q = new URLSearchParams()
    if (status && status !== 'all') q.set('status', status)
    q.set('page', String(page))
    q.set('limit', String(limit))
    const res = await apiFetch(`/admin/leave?${q}`)
    if (!res.ok) return rejectWithValue(failure)
    const body = (await readBody(res)) as { data?: LeaveRequest[]; total?: number; statusCounts?: StatusCounts } | null
    return { data: body?.data ?? [], total: body?.total ?? 0, statusCounts: body?.statusCounts ?? zeroCounts }
  } catch {
    return rejectWithValue(failure)
  }
})

function listLoader<T>(type: string, path: string, failure: string) {
  return createAsyncThunk<T[], void, { rejectValue: string }>(type, async (_, { rejectWithValue }) => {
    try {
      const res = await apiFetch(path)
      if (!res.ok) return rejectWithValue(failure)
      const data = ((await readBody(res)) as { data?: unknown } | null)?.data
      return Array.isArray(data) ? (data as T[]) : []
    } catch {
      return rejectWithValue(failure)
    }
  })
}

export const fetchQuotas = createAsyncThunk<{ quotas: LeaveQuota[]; weeklyOffDays: string[] | null }, void, { rejectValue: string }>(
  'admin/leave/fetchQuotas',
  async (_, { rejectWithValue }) => {
    const failure = 'Failed to load quotas'
    try {
      const res = await apiFetch('/admin/leave-quotas')
      if (!res.ok) return rejectWithValue(failure)
      const body = (await readBody(res)) as { data?: unknown; weeklyOffDays?: unknown } | null
      const offDays = body?.weeklyOffDays
      return {
        quotas: Array.isArray(body?.data) ? (body.data as LeaveQuota[]) : [],
        weeklyOffDays: Array.isArray(offDays) ? offDays.filter((d): d is string => typeof d === 'string') : null,
      }
    } catch {
      return rejectWithValue(failure)
    }
  },
)
export const fetchMyUsage = listLoader<QuotaUsage>('admin/leave/fetchMyUsage', '/admin/leave-quotas/my-usage', 'Failed to load quota usage')
export const fetchLeaveStaff = listLoader<StaffEntry>('admin/leave/fetchStaff', '/admin/staff', 'Failed to load staff')

function change<A>(type: string, failure: string, request: (arg: A) => [string, RequestInit], fromBody = true) {
  return createAsyncThunk<void, A, { rejectValue: string }>(type, async (arg, { rejectWithValue }) => {
    try {
      const [path, init] = request(arg)
      const res = await apiFetch(path, init)
      if (!res.ok) return rejectWithValue(fromBody ? bodyText(await readBody(res), failure) : failure)
    } catch {
      return rejectWithValue(failure)
    }
  })
}

export const applyLeave = change<Record<string, unknown>>('admin/leave/apply', 'Failed to submit request', (body) => [
  '/admin/leave',
  { method: 'POST', body: JSON.stringify(body) },
])
export const addLeaveForStaff = change<Record<string, unknown>>('admin/leave/addForStaff', 'Failed to add leave', (body) => [
  '/admin/leave/add-for-staff',
  { method: 'POST', body: JSON.stringify(body) },
])
export const approveLeave = change<{ id: string; adminNotes: string }>(
  'admin/leave/approve',
  'Failed to approve leave',
  ({ id, adminNotes }) => [`/admin/leave/${encodeURIComponent(id)}/approve`, { method: 'PATCH', body: JSON.stringify({ adminNotes }) }],
  false,
)
export const rejectLeave = change<{ id: string; adminNotes: string }>(
  'admin/leave/reject',
  'Failed to reject leave',
  ({ id, adminNotes }) => [`/admin/leave/${encodeURIComponent(id)}/reject`, { method: 'PATCH', body: JSON.stringify({ adminNotes }) }],
  false,
)

const leaveSlice = createSlice({
  name: 'adminLeave',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchLeave.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchLeave.fulfilled, (state, action) => {
        state.loading = false
        state.requests = action.payload.data
        state.total = action.payload.total
        state.statusCounts = action.payload.statusCounts
      })
      .addCase(fetchLeave.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
    builder
      .addCase(fetchQuotas.pending, (state) => {
        state.quotasLoading = true
      })
      .addCase(fetchQuotas.fulfilled, (state, action) => {
        state.quotasLoading = false
        state.quotas = action.payload.quotas
        state.weeklyOffDays = action.payload.weeklyOffDays
      })
      .addCase(fetchQuotas.rejected, (state) => {
        state.quotasLoading = false
      })
    const lists = [
      [fetchMyUsage, 'myUsage', 'myUsageLoading'],
      [fetchLeaveStaff, 'staffList', 'staffLoading'],
    ] as const
    for (const [thunk, key, flag] of lists) {
      builder
        .addCase(thunk.pending, (state) => {
          state[flag] = true
        })
        .addCase(thunk.fulfilled, (state, action) => {
          state[flag] = false
          ;(state as Record<string, unknown>)[key] = action.payload
        })
        .addCase(thunk.rejected, (state) => {
          state[flag] = false
        })
    }
    addBusyCases(builder, 'actionLoading', [applyLeave, addLeaveForStaff, approveLeave, rejectLeave])
  },
})

export default leaveSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    leave: LeaveState
  }
}

interface Root {
  admin: { leave: LeaveState }
}
export const selectLeave = (state: Root) => state.admin.leave
