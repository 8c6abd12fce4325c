// The business's custom roles as the roles page manages them.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'
import type { PermissionCode } from '@core/types'
import type { CustomRole } from './staffSlice'
import { addBusyCases } from '@core/busyCases'

export interface RolesState {
  roles: CustomRole[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

export const initialState: RolesState = { roles: [], loading: true, actionLoading: false, error: null }

export interface RoleBody {
  name: string
  description?: string
  permissionCodes: PermissionCode[]
}

async function readBody(res: Response): Promise<unknown> {
  try {
    return await res.json()
  } catch {
    return null
  }
}

export const fetchRoles = createAsyncThunk<CustomRole[], void, { rejectValue: string }>(
  'admin/roles/fetch',
  async (_, { rejectWithValue }) => {
    const failure = 'Failed to load roles'
    try {
      const res = await apiFetch('/admin/custom-roles')
      if (!res.ok) return rejectWithValue(failure)
      const data = ((await readBody(res)) as { data?: unknown } | null)?.data
      return Array.isArray(data) ? (data as CustomRole[]) : []
    } catch {
      return rejectWithValue(failure)
    }
  },
)

async function send(path: string, method: string, body: unknown, failure: string): Promise<string | null> {
  try {
    const res = await apiFetch(path, { method, body: body === undefined ? undefined : JSON.stringify(body) })
    return res.ok ? null : errorMessage(await readBody(res), failure)
  } catch {
    return failure
  }
}

export const createRole = createAsyncThunk<void, RoleBody, { rejectValue: string }>(
  'admin/roles/create',
  async (body, { rejectWithValue }) => {
    const refused = await send('/admin/custom-roles', 'POST', body, 'Failed to create role')
    if (refused) return rejectWithValue(refused)
  },
)

export const updateRole = createAsyncThunk<void, RoleBody & { id: string }, { rejectValue: string }>(
  'admin/roles/update',
  async ({ id, ...body }, { rejectWithValue }) => {
    const refused = await send(`/admin/custom-roles/${encodeURIComponent(id)}`, 'PATCH', body, 'Failed to update role')
    if (refused) return rejectWithValue(refused)
  },
)

export const deleteRole = createAsyncThunk<void, string, { rejectValue: string }>(
  'admin/roles/delete',
  async (id, { rejectWithValue }) => {
    const failure = 'Failed to delete role'
    if (await send(`/admin/custom-roles/${encodeURIComponent(id)}`, 'DELETE', undefined, failure)) return rejectWithValue(failure)
  },
)

const changes = [createRole, updateRole, deleteRole] as const

const rolesSlice = createSlice({
  name: 'adminRoles',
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
        state.roles = action.payload
      })
      .addCase(fetchRoles.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
    addBusyCases(builder, 'actionLoading', changes)
  },
})

export default rolesSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    roles: RolesState
  }
}

/** Any state that holds this slice at admin.roles. */
export interface RolesRootState {
  admin: { roles: RolesState }
}

export const selectRoles = (state: RolesRootState) => state.admin.roles.roles
export const selectRolesLoading = (state: RolesRootState) => state.admin.roles.loading
export const selectRolesActionLoading = (state: RolesRootState) => state.admin.roles.actionLoading
export const selectRolesError = (state: RolesRootState) => state.admin.roles.error
