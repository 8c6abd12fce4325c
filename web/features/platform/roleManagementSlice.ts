// The platform-wide role definitions of business staff (/super-admin/roles).
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { idPath, listOf, pagingAfter, pagingFor, platformRequest, queryOf, rejectionText, type PagingBlock } from './platformRequest'
import { addBusyCases } from '@core/busyCases'

export interface RoleDefinition {
  id: string
  name: string
  description?: string | null
  permissions: string[]
}

export interface RoleManagementState {
  roles: RoleDefinition[]
  pagination: PagingBlock
  loading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: RoleManagementState = {
  roles: [],
  pagination: { page: 1, limit: 20, total: 0, totalPages: 0 },
  loading: true,
  error: null,
}

/** The built-in roles: read-only, never deleted. */
export const systemRoleIds: readonly string[] = ['super-admin', 'admin', 'cashier', 'manager', 'technician']
export const isSystemRole = (id: string) => systemRoleIds.includes(id)

export interface RoleForm {
  name: string
  description: string
  permissions: string[]
}

export const fetchRoles = createAsyncThunk<
  { roles: RoleDefinition[]; pagination: PagingBlock },
  { page?: number; limit?: number; search?: string },
  { rejectValue: string }
>('superAdmin/fetchRoles', async ({ page, limit, search }, { rejectWithValue }) => {
  const failure = 'Failed to fetch roles'
  try {
    const answer = await platformRequest(`/super-admin/roles${queryOf({ page, limit, search })}`, undefined, failure)
    const roles = listOf<RoleDefinition>(answer)
    // The roles answer is the whole list.
    return { roles, pagination: pagingFor({}, roles.length) }
  } catch (error) {
    return rejectWithValue(rejectionText(error, failure))
  }
})

export const createRole = createAsyncThunk<RoleDefinition, RoleForm, { rejectValue: string }>(
  'superAdmin/createRole',
  async (body, { rejectWithValue }) => {
    const failure = 'Failed to create role'
    try {
      const answer = await platformRequest('/super-admin/roles', { method: 'POST', body: JSON.stringify(body) }, failure)
      return answer.data as RoleDefinition
    } catch (error) {
      return rejectWithValue(rejectionText(error, failure))
    }
  },
)

export const updateRole = createAsyncThunk<RoleDefinition, { id: string; data: Partial<RoleForm> }, { rejectValue: string }>(
  'superAdmin/updateRole',
  async ({ id, data }, { rejectWithValue }) => {
    const failure = 'Failed to update role'
    try {
      const answer = await platformRequest(idPath('/super-admin/roles', id), { method: 'PATCH', body: JSON.stringify(data) }, failure)
      return answer.data as RoleDefinition
    } catch (error) {
      return rejectWithValue(rejectionText(error, failure))
    }
  },
)

export const deleteRole = createAsyncThunk<string, string, { rejectValue: string }>(
  'superAdmin/deleteRole',
  async (id, { rejectWithValue }) => {
    const failure = 'Failed to delete role'
    try {
      await platformRequest(idPath('/super-admin/roles', id), { method: 'DELETE' }, failure)
      return id
    } catch (error) {
      return rejectWithValue(rejectionText(error, failure))
    }
  },
)

const roleManagementSlice = createSlice({
  name: 'superAdmin/roleManagement',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchRoles.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchRoles.fulfilled, (state, action) => {
        state.loading = false
        state.roles = action.payload.roles
        state.pagination = action.payload.pagination
      })
      .addCase(fetchRoles.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load roles'
      })
      .addCase(createRole.fulfilled, (state, action) => {
        state.loading = false
        state.roles.unshift(action.payload)
        state.pagination = pagingAfter(state.pagination, 1)
      })
      .addCase(updateRole.fulfilled, (state, action) => {
        state.loading = false
        state.roles = state.roles.map((role) => (role.id === action.payload.id ? action.payload : role))
      })
      .addCase(deleteRole.fulfilled, (state, action) => {
        state.loading = false
        const kept = state.roles.filter((role) => role.id !== action.payload)
        if (kept.length < state.roles.length) state.pagination = pagingAfter(state.pagination, -1)
        state.roles = kept
      })
    addBusyCases(
      builder,
      'loading',
      [
        [createRole, 'Failed to create role'],
        [updateRole, 'Failed to update role'],
        [deleteRole, 'Failed to delete role'],
      ],
      { settle: false },
    )
  },
})

export default roleManagementSlice.reducer

declare module '@core/store' {
  interface SuperAdminSlices {
    roleManagement: RoleManagementState
  }
}

export interface RoleManagementRootState {
  superAdmin: { roleManagement: RoleManagementState }
}

export const selectRoles = (state: RoleManagementRootState) => state.superAdmin.roleManagement.roles
export const selectRolesPagination = (state: RoleManagementRootState) => state.superAdmin.roleManagement.pagination
export const selectRolesLoading = (state: RoleManagementRootState) => state.superAdmin.roleManagement.loading
export const selectRolesError = (state: RoleManagementRootState) => state.superAdmin.roleManagement.error
