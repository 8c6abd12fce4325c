// The signed-in employee's own attendance: the history, their leave quotas and today's record, and the
// clock and break actions. The server writes every record; the client sends the action and its local date.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import { addBusyCases } from '@core/busyCases'
import type { RootState } from '@core/store'
import { todayDateString } from '@ui/workday'
import type { AttendanceRecord, LeaveQuotaUsage } from './workplaceRules'

export interface EmployeeAttendanceState {
  history: AttendanceRecord[]
  quotas: LeaveQuotaUsage[]
  today: AttendanceRecord | null
  loading: boolean
  actionLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: EmployeeAttendanceState = {
  history: [],
  quotas: [],
  today: null,
  loading: true,
  actionLoading: false,
  error: null,
}

async function readBody(res: Response): Promise<Record<string, unknown> | null> {
  try {
    const body = await res.json()
    return body && typeof body === 'object' ? (body as Record<string, unknown>) : null
  } catch {
    return null
  }
}

function listOf<T>(body: Record<string, unknown> | null): T[] {
  return Array.isArray(body?.data) ? (body.data as T[]) : []
}

export const fetchAll = createAsyncThunk<
  { history: AttendanceRecord[]; quotas: LeaveQuotaUsage[] },
  { from?: string; to?: string } | undefined,
  { rejectValue: string }
>('employee/attendance/fetchAll', async (range, { rejectWithValue }) => {
  const failure = 'Failed to load attendance data'
  const query =
    range?.from && range?.to ? `?from=${encodeURIComponent(range.from)}&to=${encodeURIComponent(range.to)}` : ''
  try {
    const [history, quotas] = await Promise.all([
      apiFetch(`/admin/attendance/history${query}`),
      apiFetch('/admin/leave-quotas/my-usage'),
    ])
    if (!history.ok) return rejectWithValue(failure)
    const historyBody = await readBody(history)
    const quotaBody = quotas.ok ? await readBody(quotas) : null
    return { history: listOf<AttendanceRecord>(historyBody), quotas: listOf<LeaveQuotaUsage>(quotaBody) }
  } catch {
    return rejectWithValue(failure)
  }
})

export const fetchToday = createAsyncThunk<AttendanceRecord | null, void, { rejectValue: string }>(
  'employee/attendance/fetchToday',
  async (_, { rejectWithValue }) => {
    const failure = "Failed to load today's attendance"
    try {
      const res = await apiFetch(`/admin/attendance/current?clientDate=${todayDateString()}`)
      if (!res.ok) return rejectWithValue(failure)
      const data = (await readBody(res))?.data
      return data && typeof data === 'object' ? (data as AttendanceRecord) : null
    } catch {
      return rejectWithValue(failure)
    }
  },
)

// A clock action: POSTs the local date, then reads today's record and the whole history again.
function clockAction(type: string, path: string, failure: string) {
  return createAsyncThunk<void, void, { rejectValue: string }>(type, async (_, { dispatch, rejectWithValue }) => {
    let res: Response
    try {
      res = await apiFetch(path, { method: 'POST', body: JSON.stringify({ clientDate: todayDateString() }) })
    } catch {
      return rejectWithValue(failure)
    }
    if (!res.ok) {
      const body = await readBody(res)
      const text = [body?.error, body?.message].find((v) => typeof v === 'string' && v.trim() !== '')
      return rejectWithValue((text as string | undefined) ?? failure)
    }
    await dispatch(fetchToday())
    await dispatch(fetchAll())
  })
}

export const clockIn = clockAction('employee/attendance/clockIn', '/admin/attendance/clock-in', 'Clock-in failed')
export const clockOut = clockAction('employee/attendance/clockOut', '/admin/attendance/clock-out', 'Clock-out failed')
export const breakStart = clockAction('employee/attendance/breakStart', '/admin/attendance/break-start', 'Failed to start break')
export const breakEnd = clockAction('employee/attendance/breakEnd', '/admin/attendance/break-end', 'Failed to end break')

const employeeAttendanceSlice = createSlice({
  name: 'employee/attendance',
  initialState,
  reducers: {
    clearError(state) {
      state.error = null
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(fetchAll.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchAll.fulfilled, (state, action) => {
        state.loading = false
        state.history = action.payload.history
        state.quotas = action.payload.quotas
        const today = todayDateString()
        const record = action.payload.history.find((r) => (r.date ?? '').startsWith(today))
        if (record) state.today = record
      })
      .addCase(fetchAll.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load attendance data'
      })
      .addCase(fetchToday.fulfilled, (state, action) => {
        state.today = action.payload
      })
    addBusyCases(builder, 'actionLoading', [
      [clockIn, 'Clock-in failed'],
      [clockOut, 'Clock-out failed'],
      [breakStart, 'Failed to start break'],
      [breakEnd, 'Failed to end break'],
    ])
  },
})

export const { clearError } = employeeAttendanceSlice.actions
export default employeeAttendanceSlice.reducer

declare module '@core/store' {
  interface EmployeeSlices {
    attendance: EmployeeAttendanceState
  }
}

export const selectEmployeeAttendance = (state: RootState) => state.employee.attendance
