// Departments of the business (the page re-fetches after each change).
import { createSlice } from '@reduxjs/toolkit'
import { addBusyCases } from '@core/busyCases'
import { changeThunk, enc, json, listThunk } from '../money/requests'

export interface Department {
  id: string
  name: string
  description: string | null
}

export interface DepartmentsState {
  items: Department[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: DepartmentsState = { items: [], loading: true, actionLoading: false, error: null }

export const fetchDepartments = listThunk<Department>('admin/departments/fetch', 'Failed to load departments', () => '/admin/departments')
export const createDepartment = changeThunk<{ name: string; description: string }>(
  'admin/departments/create',
  'Failed to create department',
  (body) => ['/admin/departments', json('POST', body)],
)
export const updateDepartment = changeThunk<{ id: string; name: string; description: string }>(
  'admin/departments/update',
  'Failed to update department',
  ({ id, ...body }) => [`/admin/departments/${enc(id)}`, json('PATCH', body)],
)
export const deleteDepartment = changeThunk<string>('admin/departments/delete', 'Failed to delete department', (id) => [
  `/admin/departments/${enc(id)}`,
  json('DELETE'),
])

const slice = createSlice({
  name: 'adminDepartments',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchDepartments.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchDepartments.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload
      })
      .addCase(fetchDepartments.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
    addBusyCases(builder, 'actionLoading', [createDepartment, updateDepartment, deleteDepartment])
  },
})

export default slice.reducer

declare module '@core/store' {
  interface AdminSlices {
    departments: DepartmentsState
  }
}

interface Root {
  admin: { departments: DepartmentsState }
}
export const selectDepartments = (state: Root) => state.admin.departments
