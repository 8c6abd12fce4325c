// The business's people: the staff directory (read by every page that picks employees) and the custom
// roles the employee form offers as templates; the changes made from the staff page.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'
import type { PermissionCode } from '@core/types'
import { addBusyCases } from '@core/busyCases'

export interface StaffMember {
  id: string
  fullName: string
  email: string
  phoneNumber: string | null
  role: string
  permissionCodes: PermissionCode[]
  customRoleId: string | null
  isActive: boolean
  employeeId: string | null
  employeeType: string | null
}

export interface CustomRole {
  id: string
  name: string
  description: string | null
  permissionCodes: PermissionCode[]
}

export interface StaffState {
  items: StaffMember[]
  customRoles: CustomRole[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

export const initialState: StaffState = { items: [], customRoles: [], loading: true, actionLoading: false, error: null }

/** The employee form's account fields. */
export interface EmployeeForm {
  fullName: string
  email: string
  phoneNumber: string
  password: string
  role: string
  permissionCodes: PermissionCode[]
  customRoleId: string | null
  isActive: boolean
}

export interface MedicalSchedule {
  workingDays: string[]
  workStartTime: string
  workEndTime: string
}

export interface CreateStaffArgs {
  form: EmployeeForm
  /** Sent as "X-Branch-Id" whichever branch is active: the branch the employee joins. */
  branchId?: string
  baseSalary?: number
  departmentId?: string
  isMedical: boolean
  schedule?: MedicalSchedule
}

export interface UpdateStaffArgs extends MedicalSchedule {
  id: string
  payload: {
    fullName: string
    role: string
    permissionCodes: PermissionCode[]
    customRoleId: string | null
    isActive: boolean
  }
  isMedical: boolean
}

async function readBody(res: Response): Promise<unknown> {
  try {
    return await res.json()
  } catch {
    return null
  }
}

const listOf = <T>(body: unknown): T[] => {
  const data = (body as { data?: unknown } | null)?.data
  return Array.isArray(data) ? (data as T[]) : []
}

const rejectText = (error: unknown, fallback: string) => (error instanceof Error && error.message) || fallback

/** The POST body of a new employee: phone and template left out when empty. */
export function createBody(form: EmployeeForm): Record<string, unknown> {
  return {
    fullName: form.fullName,
    email: form.email,
    ...(form.phoneNumber ? { phoneNumber: form.phoneNumber } : {}),
    password: form.password,
    role: form.role,
    permissionCodes: form.permissionCodes,
    ...(form.customRoleId ? { customRoleId: form.customRoleId } : {}),
  }
}

export const fetchStaff = createAsyncThunk<StaffMember[], void, { rejectValue: string }>(
  'admin/staff/fetch',
  async (_, { rejectWithValue }) => {
    const failure = 'Failed to load employees'
    try {
      const res = await apiFetch('/admin/staff')
      if (!res.ok) return rejectWithValue(failure)
      return listOf<StaffMember>(await readBody(res))
    } catch {
      return rejectWithValue(failure)
    }
  },
)

export const fetchCustomRoles = createAsyncThunk<CustomRole[], void, { rejectValue: string }>(
  'admin/staff/fetchCustomRoles',
  async (_, { rejectWithValue }) => {
    const failure = 'Failed to load roles'
    try {
      const res = await apiFetch('/admin/custom-roles')
      if (!res.ok) return rejectWithValue(failure)
      return listOf<CustomRole>(await readBody(res))
    } catch {
      return rejectWithValue(failure)
    }
  },
)

/**
 * Creates the account, then (answers not examined) its salary and department and, for a business with the
 * medical module, its working schedule.
 */
export const createStaff = createAsyncThunk<{ id: string }, CreateStaffArgs, { rejectValue: string }>(
  'admin/staff/create',
  async ({ form, branchId, baseSalary, departmentId, isMedical, schedule }, { rejectWithValue }) => {
    const failure = 'Failed to create employee'
    try {
      const res = await apiFetch('/admin/staff', {
        method: 'POST',
        body: JSON.stringify(createBody(form)),
        ...(branchId ? { headers: { 'X-Branch-Id': branchId } } : {}),
      })
      const body = await readBody(res)
      if (!res.ok) return rejectWithValue(errorMessage(body, failure))
      const id = String((body as { data?: { id?: unknown } } | null)?.data?.id ?? '')
      if (baseSalary !== undefined || departmentId) {
        const profile = { ...(baseSalary !== undefined ? { baseSalary } : {}), ...(departmentId ? { departmentId } : {}) }
        await apiFetch(`/admin/hrms/staff/${encodeURIComponent(id)}`, { method: 'PATCH', body: JSON.stringify(profile) })
      }
      if (isMedical && schedule && schedule.workingDays.length > 0) {
        await apiFetch(`/admin/medical/staff/${encodeURIComponent(id)}/schedule`, {
          method: 'POST',
          body: JSON.stringify(schedule),
        })
      }
      return { id }
    } catch (error) {
      return rejectWithValue(rejectText(error, failure))
    }
  },
)

export const updateStaff = createAsyncThunk<void, UpdateStaffArgs, { rejectValue: string }>(
  'admin/staff/update',
  async ({ id, payload, workingDays, workStartTime, workEndTime, isMedical }, { rejectWithValue }) => {
    const failure = 'Failed to update employee'
    try {
      const path = `/admin/staff/${encodeURIComponent(id)}`
      const res = await apiFetch(path, { method: 'PATCH', body: JSON.stringify(payload) })
      if (!res.ok) return rejectWithValue(errorMessage(await readBody(res), failure))
      if (isMedical) {
        await apiFetch(`/admin/medical/staff/${encodeURIComponent(id)}/schedule`, {
          method: 'POST',
          body: JSON.stringify({ workingDays, workStartTime, workEndTime }),
        })
      }
    } catch {
      return rejectWithValue(failure)
    }
  },
)

export const deleteStaff = createAsyncThunk<void, string, { rejectValue: string }>(
  'admin/staff/delete',
  async (id, { rejectWithValue }) => {
    const failure = 'Failed to remove employee'
    try {
      const res = await apiFetch(`/admin/staff/${encodeURIComponent(id)}`, { method: 'DELETE' })
      if (!res.ok) return rejectWithValue(failure)
    } catch {
      return rejectWithValue(failure)
    }
  },
)

const changes = [createStaff, updateStaff, deleteStaff] as const

const staffSlice = createSlice({
  name: 'staff',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchStaff.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchStaff.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload
      })
      .addCase(fetchStaff.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(fetchCustomRoles.fulfilled, (state, action) => {
        state.customRoles = action.payload
      })
    addBusyCases(builder, 'actionLoading', changes)
  },
})

export default staffSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    staff: StaffState
  }
}

/** Any state that holds this slice at admin.staff. */
export interface StaffRootState {
  admin: { staff: StaffState }
}

export const selectStaff = (state: StaffRootState) => state.admin.staff.items
export const selectCustomRoles = (state: StaffRootState) => state.admin.staff.customRoles
export const selectStaffLoading = (state: StaffRootState) => state.admin.staff.loading
export const selectStaffActionLoading = (state: StaffRootState) => state.admin.staff.actionLoading
export const selectStaffError = (state: StaffRootState) => state.admin.staff.error
