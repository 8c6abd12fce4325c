// Attendance records of a date range as managers see them, and the changes made from the attendance page.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'
import { addBusyCases } from '@core/busyCases'
import type { AttendanceRecord } from './attendanceRules'

export interface AttendanceState {
  records: AttendanceRecord[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

export const initialState: AttendanceState = { records: [], loading: false, actionLoading: false, error: null }

async function readBody(res: Response): Promise<unknown> {
  try {
    return await res.json()
  } catch {
    return null
  }
}

/** Body error, else message, else the fallback. */
function bodyText(body: unknown, fallback: string): string {
  const b = body as { error?: unknown } | null
  if (b && typeof b.error === 'string' && b.error.trim()) return b.error
  return errorMessage(body, fallback)
}

export const fetchRange = createAsyncThunk<AttendanceRecord[], { from: string; to: string }, { rejectValue: string }>(
  'admin/attendance/fetchRange',
  async ({ from, to }, { rejectWithValue }) => {
    const failure = 'Failed to load attendance'
    try {
      const res = await apiFetch(`/admin/attendance/staff?from=${encodeURIComponent(from)}&to=${encodeURIComponent(to)}`)
      if (!res.ok) return rejectWithValue(failure)
      const data = ((await readBody(res)) as { data?: unknown } | null)?.data
      return Array.isArray(data) ? (data as AttendanceRecord[]) : []
    } catch (error) {
      return rejectWithValue((error instanceof Error && error.message) || failure)
    }
  },
)

function change<A>(type: string, failure: string, request: (arg: A) => [string, RequestInit]) {
  return createAsyncThunk<void, A, { rejectValue: string }>(type, async (arg, { rejectWithValue }) => {
    try {
      const [path, init] = request(arg)
      const res = await apiFetch(path, init)
      if (!res.ok) return rejectWithValue(bodyText(await readBody(res), failure))
    } catch {
      return rejectWithValue(failure)
    }
  })
}

export interface ManualBody {
  userId: string
  date: string
  clockIn: string
  clockOut: string | null
  notes: string | null
}

export const addManual = change<ManualBody>('admin/attendance/addManual', 'Failed to add record', (body) => [
  '/admin/attendance/manual',
  { method: 'POST', body: JSON.stringify(body) },
])

export const updateRecord = change<{ id: string; body: Record<string, unknown> }>(
  'admin/attendance/update',
  'Failed to update record',
  ({ id, body }) => [`/admin/attendance/${encodeURIComponent(id)}`, { method: 'PATCH', body: JSON.stringify(body) }],
)

export const deleteRecord = createAsyncThunk<void, string, { rejectValue: string }>(
  'admin/attendance/delete',
  async (id, { rejectWithValue }) => {
    const failure = 'Failed to delete record'
    try {
      const res = await apiFetch(`/admin/attendance/${encodeURIComponent(id)}`, { method: 'DELETE' })
      if (!res.ok) return rejectWithValue(failure)
    } catch {
      return rejectWithValue(failure)
    }
  },
)

const attendanceSlice = createSlice({
  name: 'admin/attendance',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchRange.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchRange.fulfilled, (state, action) => {
        state.loading = false
        state.records = action.payload
      })
      .addCase(fetchRange.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
    addBusyCases(builder, 'actionLoading', [
      [addManual, 'Failed to add record'],
      [updateRecord, 'Failed to update record'],
      [deleteRecord, 'Failed to delete record'],
    ])
  },
})

export default attendanceSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    attendance: AttendanceState
  }
}

interface Root {
  admin: { attendance: AttendanceState }
}
export const selectAttendanceRecords = (state: Root) => state.admin.attendance.records
export const selectAttendanceLoading = (state: Root) => state.admin.attendance.loading
export const selectAttendanceActionLoading = (state: Root) => state.admin.attendance.actionLoading
export const selectAttendanceError = (state: Root) => state.admin.attendance.error
