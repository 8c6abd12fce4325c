// Trainings as an employee meets them: the list with their own enrolments, and enrolling and leaving.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import type { RootState } from '@core/store'
import { listData } from '../money/requests'
import type { Training } from './noticeboardRules'

export interface EmployeeTrainingsState {
  trainings: Training[]
  enrolledIds: string[]
  loading: boolean
  enrollingId: string | null
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: EmployeeTrainingsState = {
  trainings: [],
  enrolledIds: [],
  loading: true,
  enrollingId: null,
  error: null,
}

export const fetchMyTrainings = createAsyncThunk<
  { trainings: Training[]; enrolledIds: string[] },
  void,
  { rejectValue: string }
>('employee/trainings/fetchAll', async (_, { rejectWithValue }) => {
  const failure = 'Failed to fetch trainings'
  try {
    const [list, mine] = await Promise.all([
      apiFetch('/admin/trainings'),
      apiFetch('/admin/trainings/my-enrollments').catch(() => null),
    ])
    if (!list.ok) return rejectWithValue(failure)
    const enrolments = mine?.ok ? await listData<{ trainingId?: string }>(mine) : []
    return {
      trainings: await listData<Training>(list),
      enrolledIds: enrolments.map((e) => e.trainingId).filter((id): id is string => typeof id === 'string'),
    }
  } catch {
    return rejectWithValue(failure)
  }
})

function enrolment(type: string, method: string, suffix: string, failure: string) {
  return createAsyncThunk<string, string, { rejectValue: string }>(type, async (id, { rejectWithValue }) => {
    try {
      const res = await apiFetch(`/admin/trainings/${encodeURIComponent(id)}/${suffix}`, { method })
      return res.ok ? id : rejectWithValue(failure)
    } catch {
      return rejectWithValue(failure)
    }
  })
}

export const enroll = enrolment('employee/trainings/enroll', 'POST', 'enroll', 'Failed to enroll')
export const unenroll = enrolment('employee/trainings/unenroll', 'DELETE', 'unenroll', 'Failed to unenroll')

const slice = createSlice({
  name: 'employee/trainings',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchMyTrainings.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchMyTrainings.fulfilled, (state, action) => {
        state.loading = false
        state.trainings = action.payload.trainings
        state.enrolledIds = action.payload.enrolledIds
      })
      .addCase(fetchMyTrainings.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to fetch trainings'
      })
      .addCase(enroll.pending, (state, action) => {
        state.enrollingId = action.meta.arg
      })
      .addCase(enroll.fulfilled, (state, action) => {
        state.enrollingId = null
        if (state.enrolledIds.includes(action.payload)) return
        state.enrolledIds.push(action.payload)
        const t = state.trainings.find((x) => x.id === action.payload)
        if (t) t.enrolledCount = (t.enrolledCount ?? 0) + 1
      })
      .addCase(enroll.rejected, (state) => {
        state.enrollingId = null
      })
      .addCase(unenroll.pending, (state, action) => {
        state.enrollingId = action.meta.arg
      })
      .addCase(unenroll.fulfilled, (state, action) => {
        state.enrollingId = null
        state.enrolledIds = state.enrolledIds.filter((id) => id !== action.payload)
        const t = state.trainings.find((x) => x.id === action.payload)
        if (t) t.enrolledCount = Math.max(0, (t.enrolledCount ?? 0) - 1)
      })
      .addCase(unenroll.rejected, (state) => {
        state.enrollingId = null
      })
  },
})

export default slice.reducer

declare module '@core/store' {
  interface EmployeeSlices {
    trainings: EmployeeTrainingsState
  }
}

export const selectMyTrainings = (state: RootState) => state.employee.trainings
