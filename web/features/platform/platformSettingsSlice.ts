// The platform-wide settings (GET, PUT /super-admin/platform-settings).
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import type { PlatformSetting } from './platformSettingsRules'
import { platformRequest, rejectionText } from './platformRequest'

export interface PlatformSettingsState {
  settings: PlatformSetting[]
  loading: boolean
  error: string | null
}

export const initialState: PlatformSettingsState = { settings: [], loading: false, error: null }

type Reject = { rejectValue: string }
const PATH = '/super-admin/platform-settings'

const settingsOf = (answer: { data?: unknown }): PlatformSetting[] => {
  const list = answer.data ?? answer
  return Array.isArray(list) ? (list as PlatformSetting[]) : []
}

export const fetchPlatformSettings = createAsyncThunk<PlatformSetting[], void, Reject>(
  'superAdmin/fetchPlatformSettings',
  async (_, { rejectWithValue }) => {
    const failure = 'Failed to fetch platform settings'
    try {
      return settingsOf(await platformRequest(PATH, undefined, failure))
    } catch (error) {
      return rejectWithValue(rejectionText(error, failure))
    }
  },
)

export const savePlatformSettings = createAsyncThunk<PlatformSetting[], PlatformSetting[], Reject>(
  'superAdmin/savePlatformSettings',
  async (list, { rejectWithValue }) => {
    const failure = 'Failed to save platform settings'
    try {
      return settingsOf(await platformRequest(PATH, { method: 'PUT', body: JSON.stringify(list) }, failure))
    } catch (error) {
      return rejectWithValue(rejectionText(error, failure))
    }
  },
)

const platformSettingsSlice = createSlice({
  name: 'platformSettings',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    for (const [thunk, text] of [
      [fetchPlatformSettings, 'Failed to load platform settings'],
      [savePlatformSettings, 'Failed to save platform settings'],
    ] as const) {
      builder
        .addCase(thunk.pending, (state) => {
          state.loading = true
          state.error = null
        })
        .addCase(thunk.fulfilled, (state, action) => {
          state.loading = false
          state.settings = action.payload
        })
        .addCase(thunk.rejected, (state, action) => {
          state.loading = false
          state.error = action.payload ?? text
        })
    }
  },
})

export default platformSettingsSlice.reducer

declare module '@core/store' {
  interface SuperAdminSlices {
    platformSettings: PlatformSettingsState
  }
}

export interface PlatformSettingsRootState {
  superAdmin: { platformSettings: PlatformSettingsState }
}

export const selectPlatformSettingsState = (state: PlatformSettingsRootState) => state.superAdmin.platformSettings
