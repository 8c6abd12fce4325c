// The open internal jobs an employee may apply to, and the ids applied to during this visit.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { addBusyCases } from '@core/busyCases'
import type { RootState } from '@core/store'
import type { InternalJob } from './adminInternalJobsSlice'
import { readList, send } from './workplaceRequests'

export interface JobBoardState {
  jobs: InternalJob[]
  appliedIds: string[]
  loading: boolean
  applying: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: JobBoardState = { jobs: [], appliedIds: [], loading: true, applying: false, error: null }

export const fetchAll = createAsyncThunk<InternalJob[], void, { rejectValue: string }>(
  'employee/jobBoard/fetchAll',
  async (_, { rejectWithValue }) => {
    try {
      return (await readList<InternalJob>('/admin/internal-jobs')).filter((job) => job.status === 'open')
    } catch {
      return rejectWithValue('Failed to fetch jobs')
    }
  },
)

export const apply = createAsyncThunk<string, { jobId: string; coverLetter: string }, { rejectValue: string }>(
  'employee/jobBoard/apply',
  async ({ jobId, coverLetter }, { rejectWithValue }) => {
    const refused = await send(`/admin/internal-jobs/${encodeURIComponent(jobId)}/apply`, 'POST', { coverLetter }, 'Failed to submit application')
    return refused ? rejectWithValue(refused) : jobId
  },
)

const slice = createSlice({
  name: 'employee/jobBoard',
  initialState,
  reducers: {
    clearError(state) {
      state.error = null
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(fetchAll.fulfilled, (state, action) => {
        state.jobs = action.payload
        state.loading = false
      })
      .addCase(apply.fulfilled, (state, action) => {
        if (!state.appliedIds.includes(action.payload)) state.appliedIds.push(action.payload)
        state.applying = false
      })
    addBusyCases(builder, 'loading', [[fetchAll, 'Failed to fetch jobs']], { settle: false })
    addBusyCases(builder, 'applying', [[apply, 'Failed to submit application']], { settle: false })
  },
})

export const { clearError } = slice.actions
declare module '@core/store' {
  interface EmployeeSlices {
    jobBoard: JobBoardState
  }
}

export const selectJobBoard = (s: RootState) => s.employee.jobBoard
export default slice.reducer
