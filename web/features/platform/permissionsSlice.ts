// The grantable permission records of businesses and their staff (GET /super-admin/permissions).
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import type { PermissionRecord } from './permissionRules'
import { listOf, platformRequest, rejectionText } from './platformRequest'

export interface PermissionsState {
  permissions: PermissionRecord[]
  loading: boolean
  error: string | null
}

export const initialState: PermissionsState = { permissions: [], loading: false, error: null }

export const fetchPermissions = createAsyncThunk<PermissionRecord[], void, { rejectValue: string }>(
  'superAdmin/fetchPermissions',
  async (_, { rejectWithValue }) => {
    const failure = 'Failed to fetch permissions'
    try {
      return listOf<PermissionRecord>(await platformRequest('/super-admin/permissions', undefined, failure))
    } catch (error) {
      return rejectWithValue(rejectionText(error, failure))
    }
  },
)

const permissionsSlice = createSlice({
  name: 'superAdmin/permissions',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchPermissions.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchPermissions.fulfilled, (state, action) => {
        state.loading = false
        state.permissions = action.payload
      })
      .addCase(fetchPermissions.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load permissions'
      })
  },
})

export default permissionsSlice.reducer

declare module '@core/store' {
  interface SuperAdminSlices {
    permissions: PermissionsState
  }
}

export interface PermissionsRootState {
  superAdmin: { permissions: PermissionsState }
}

export const selectPermissionRecords = (state: PermissionsRootState) => state.superAdmin.permissions.permissions
export const selectPermissionsLoading = (state: PermissionsRootState) => state.superAdmin.permissions.loading
