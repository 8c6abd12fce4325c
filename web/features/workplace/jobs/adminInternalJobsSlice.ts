// Internal job postings of the business and the applications of one of them (the managing page).
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { addBusyCases } from '@core/busyCases'
import type { RootState } from '@core/store'
import { readList, send } from './workplaceRequests'

export type JobStatus = 'open' | 'closed'
export type ApplicationStatus = 'applied' | 'reviewed' | 'accepted' | 'rejected'

export interface InternalJob {
  id: string
  title: string
  description: string
  department?: string | null
  requirements?: string | null
  deadline?: string | null
  status: JobStatus
  postedBy?: { name?: string | null } | null
}

export interface JobApplication {
  id: string
  applicant?: { name?: string | null } | null
  coverLetter?: string | null
  status: ApplicationStatus
}

export interface JobBody {
  title: string
  description: string
  department: string
  requirements: string
  deadline: string
}

export interface AdminInternalJobsState {
  items: InternalJob[]
  loading: boolean
  actionLoading: boolean
  applications: JobApplication[]
  appsLoading: boolean
  error: string | null
}

export const initialState: AdminInternalJobsState = {
  items: [],
  loading: true,
  actionLoading: false,
  applications: [],
  appsLoading: false,
  error: null,
}

type Reject = { rejectValue: string }

export const fetchJobs = createAsyncThunk<InternalJob[], void, Reject>('admin/internalJobs/fetch', async (_, { rejectWithValue }) => {
  try {
    return await readList<InternalJob>('/admin/internal-jobs')
  } catch {
    return rejectWithValue('Failed to load jobs')
  }
})

function write<A>(type: string, request: (arg: A) => [string, string, unknown], failure: string) {
  return createAsyncThunk<A, A, Reject>(type, async (arg, { rejectWithValue }) => {
    const [path, method, body] = request(arg)
    const refused = await send(path, method, body, failure)
    return refused ? rejectWithValue(refused) : arg
  })
}

export const createJob = write<JobBody>('admin/internalJobs/create', (body) => ['/admin/internal-jobs', 'POST', body], 'Failed to post job')
export const closeJob = write<string>(
  'admin/internalJobs/close',
  (id) => [`/admin/internal-jobs/${encodeURIComponent(id)}/close`, 'PATCH', undefined],
  'Failed to close job',
)
export const deleteJob = write<string>(
  'admin/internalJobs/delete',
  (id) => [`/admin/internal-jobs/${encodeURIComponent(id)}`, 'DELETE', undefined],
  'Failed to delete job',
)
export const updateAppStatus = write<{ appId: string; status: ApplicationStatus }>(
  'admin/internalJobs/updateAppStatus',
  ({ appId, status }) => [`/admin/internal-jobs/applications/${encodeURIComponent(appId)}`, 'PATCH', { status }],
  'Failed to update application',
)

export const fetchApplications = createAsyncThunk<JobApplication[], string, Reject>(
  'admin/internalJobs/fetchApplications',
  async (jobId, { rejectWithValue }) => {
    try {
      return await readList<JobApplication>(`/admin/internal-jobs/${encodeURIComponent(jobId)}/applications`)
    } catch {
      return rejectWithValue('Failed to load applications')
    }
  },
)

const slice = createSlice({
  name: 'adminInternalJobs',
  initialState,
  reducers: {
    clearApplications(state) {
      state.applications = []
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(fetchJobs.fulfilled, (state, action) => {
        state.items = action.payload
        state.loading = false
      })
      .addCase(fetchApplications.fulfilled, (state, action) => {
        state.applications = action.payload
        state.appsLoading = false
      })
      .addCase(updateAppStatus.fulfilled, (state, action) => {
        const app = state.applications.find((a) => a.id === action.payload.appId)
        if (app) app.status = action.payload.status
        state.actionLoading = false
      })
    addBusyCases(builder, 'loading', [[fetchJobs, 'Failed to load jobs']], { settle: false })
    addBusyCases(builder, 'appsLoading', [[fetchApplications, 'Failed to load applications']], { settle: false })
    addBusyCases(builder, 'actionLoading', [[updateAppStatus, 'Failed to update application']], { settle: false })
    addBusyCases(builder, 'actionLoading', [
      [createJob, 'Failed to post job'],
      [closeJob, 'Failed to close job'],
      [deleteJob, 'Failed to delete job'],
    ])
  },
})

export const { clearApplications } = slice.actions
declare module '@core/store' {
  interface AdminSlices {
    internalJobs: AdminInternalJobsState
  }
}

export const selectAdminInternalJobs = (s: RootState) => s.admin.internalJobs
export default slice.reducer
