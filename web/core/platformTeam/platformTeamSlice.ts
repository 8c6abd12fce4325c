// The platform's support team (/support/staff): the team page manages it, the support pages pick agents
// from it.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'
import { addBusyCases } from '@core/busyCases'

export interface PlatformTeamMember {
  id: string
  name: string
  email: string
  permissions: string[]
}

export interface PlatformTeamState {
  staffList: PlatformTeamMember[]
  loading: boolean
  saving: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: PlatformTeamState = { staffList: [], loading: true, saving: false, error: null }

export interface TeamMemberForm {
  name: string
  email: string
  password: string
  permissions: string[]
}

const json = (method: string, body: unknown): RequestInit => ({ method, body: JSON.stringify(body) })

/** The answer's body, or an error with its text (the fallback when it has none, or always with fixedText). */
async function teamRequest(path: string, init: RequestInit | undefined, fallback: string, fixedText = false) {
  let res: Response
  try {
    res = await apiFetch(path, init)
  } catch {
    throw new Error(fallback)
  }
  const body = (await res.json().catch(() => null)) as { data?: unknown } | null
  if (!res.ok) throw new Error(fixedText ? fallback : errorMessage(body, fallback))
  return body ?? {}
}

const rejectionText = (error: unknown, fallback: string) => (error instanceof Error && error.message) || fallback
const idPath = (base: string, id: string) => `${base}/${encodeURIComponent(id)}`

export const fetchPlatformTeam = createAsyncThunk<PlatformTeamMember[], void, { rejectValue: string }>(
  'superAdmin/fetchPlatformTeam',
  async (_, { rejectWithValue }) => {
    const failure = 'Failed to fetch team'
    try {
      const answer = await teamRequest('/support/staff', undefined, failure, true)
      return Array.isArray(answer.data) ? (answer.data as PlatformTeamMember[]) : []
    } catch (error) {
      return rejectWithValue(rejectionText(error, failure))
    }
  },
)

export const createPlatformTeamMember = createAsyncThunk<void, TeamMemberForm, { rejectValue: string }>(
  'superAdmin/createPlatformTeamMember',
  async (form, { rejectWithValue }) => {
    const failure = 'Failed to create member'
    try {
      await teamRequest('/support/staff', json('POST', form), failure)
    } catch (error) {
      return rejectWithValue(rejectionText(error, failure))
    }
  },
)

/** The details first (an empty password is left out); the codes only once the details were saved. */
export const updatePlatformTeamMember = createAsyncThunk<void, TeamMemberForm & { id: string }, { rejectValue: string }>(
  'superAdmin/updatePlatformTeamMember',
  async ({ id, name, email, password, permissions }, { rejectWithValue }) => {
    const details = 'Failed to update member'
    try {
      await teamRequest(idPath('/support/staff', id), json('PATCH', { name, email, ...(password ? { password } : {}) }), details)
    } catch (error) {
      return rejectWithValue(rejectionText(error, details))
    }
    const codes = 'Failed to update permissions'
    try {
      await teamRequest(`${idPath('/support/staff', id)}/permissions`, json('PATCH', { permissions }), codes)
    } catch (error) {
      return rejectWithValue(rejectionText(error, codes))
    }
  },
)

export const deletePlatformTeamMember = createAsyncThunk<string, string, { rejectValue: string }>(
  'superAdmin/deletePlatformTeamMember',
  async (id, { rejectWithValue }) => {
    const failure = 'Failed to delete member'
    try {
      await teamRequest(idPath('/support/staff', id), { method: 'DELETE' }, failure, true)
      return id
    } catch (error) {
      return rejectWithValue(rejectionText(error, failure))
    }
  },
)

const platformTeamSlice = createSlice({
  name: 'superAdmin/platformTeam',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchPlatformTeam.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchPlatformTeam.fulfilled, (state, action) => {
        state.loading = false
        state.staffList = action.payload
      })
      .addCase(fetchPlatformTeam.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load team'
      })
      .addCase(deletePlatformTeamMember.fulfilled, (state, action) => {
        state.staffList = state.staffList.filter((member) => member.id !== action.payload)
      })
      .addCase(deletePlatformTeamMember.rejected, (state, action) => {
        state.error = action.payload ?? 'Failed to delete'
      })
    addBusyCases(builder, 'saving', [
      [createPlatformTeamMember, 'Failed to create'],
      [updatePlatformTeamMember, 'Failed to update'],
    ])
  },
})

export default platformTeamSlice.reducer

declare module '@core/store' {
  interface SuperAdminSlices {
    platformTeam: PlatformTeamState
  }
}

export interface PlatformTeamRootState {
  superAdmin: { platformTeam: PlatformTeamState }
}

export const selectPlatformTeam = (state: PlatformTeamRootState) => state.superAdmin.platformTeam.staffList
export const selectPlatformTeamLoading = (state: PlatformTeamRootState) => state.superAdmin.platformTeam.loading
export const selectPlatformTeamSaving = (state: PlatformTeamRootState) => state.superAdmin.platformTeam.saving
export const selectPlatformTeamError = (state: PlatformTeamRootState) => state.superAdmin.platformTeam.error
