// The business's attendance policy (edited in the HR settings tab).
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'

export interface AttendancePolicy {
  lateGraceMinutes: number
  lateDeductionMultiplier: number
  halfDayShiftCutoffTime: string
  shortLeaveCutoffTime: string
  sandwichLeaveEnabled: boolean
  dailyBreakMinutesAllowed: number
  weeklyOffDays: string[]
}

export interface AttendancePolicyState {
  policy: AttendancePolicy | null
  loading: boolean
  actionLoading: boolean
  error: string | null
}

export const initialState: AttendancePolicyState = { policy: null, loading: false, actionLoading: false, error: null }

async function readBody(res: Response): Promise<unknown> {
  try {
    return await res.json()
  } catch {
    return null
  }
}

export const fetchPolicy = createAsyncThunk<AttendancePolicy, void, { rejectValue: string }>(
  'admin/attendancePolicy/fetch',
  async (_, { rejectWithValue }) => {
    const failure = 'Failed to load attendance policy'
    try {
      const res = await apiFetch('/admin/attendance-policy')
      if (!res.ok) return rejectWithValue(failure)
      return ((await readBody(res)) as { data: AttendancePolicy }).data
    } catch {
      return rejectWithValue(failure)
    }
  },
)

export const updatePolicy = createAsyncThunk<AttendancePolicy, AttendancePolicy, { rejectValue: string }>(
  'admin/attendancePolicy/update',
  async (policy, { rejectWithValue }) => {
    const failure = 'Failed to update attendance policy'
    try {
      const res = await apiFetch('/admin/attendance-policy', { method: 'PATCH', body: JSON.stringify(policy) })
      const body = await readBody(res)
      if (!res.ok) {
        const e = (body as { error?: unknown } | null)?.error
        return rejectWithValue(typeof e === 'string' && e ? e : errorMessage(body, failure))
      }
      return (body as { data: AttendancePolicy }).data
    } catch {
      return rejectWithValue(failure)
    }
  },
)

const policySlice = createSlice({
  name: 'adminAttendancePolicy',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchPolicy.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchPolicy.fulfilled, (state, action) => {
        state.loading = false
        state.policy = action.payload
      })
      .addCase(fetchPolicy.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(updatePolicy.pending, (state) => {
        state.actionLoading = true
        state.error = null
      })
      .addCase(updatePolicy.fulfilled, (state, action) => {
        state.actionLoading = false
        state.policy = action.payload
      })
      .addCase(updatePolicy.rejected, (state, action) => {
        state.actionLoading = false
        state.error = action.payload ?? 'Error'
      })
  },
})

export default policySlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    attendancePolicy: AttendancePolicyState
  }
}

interface Root {
  admin: { attendancePolicy: AttendancePolicyState }
}
export const selectAttendancePolicy = (state: Root) => state.admin.attendancePolicy.policy
export const selectAttendancePolicyLoading = (state: Root) => state.admin.attendancePolicy.loading
export const selectAttendancePolicySaving = (state: Root) => state.admin.attendancePolicy.actionLoading
