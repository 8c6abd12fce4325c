// Fines: deducted from the next payslip ("salary") or recorded after being collected by hand ("manual").
import { createSlice } from '@reduxjs/toolkit'
import { addBusyCases } from '@core/busyCases'
import { changeThunk, enc, json, listThunk } from './requests'

export type DeductionMethod = 'salary' | 'manual'

export interface Fine {
  id: string
  employeeId: string
  employee?: { name?: string | null } | null
  amount: number
  fineDate: string
  reason: string
  deductionMethod: DeductionMethod | string
  status: string
}

export interface FineBody {
  employeeId: string
  amount: number
  fineDate: string
  reason: string
  deductionMethod: DeductionMethod
}

export interface FineChange {
  id: string
  amount?: number
  reason?: string
}

export interface FinesState {
  items: Fine[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: FinesState = { items: [], loading: true, actionLoading: false, error: null }

export const fetchFines = listThunk<Fine, string | undefined>('admin/fines/fetch', 'Failed to load fines', (employeeId) =>
  employeeId ? `/admin/fines?employeeId=${enc(employeeId)}` : '/admin/fines',
)
export const createFine = changeThunk<FineBody>('admin/fines/create', 'Failed to add fine', (body) => ['/admin/fines', json('POST', body)])
export const updateFine = changeThunk<FineChange>('admin/fines/update', 'Failed to update fine', ({ id, ...fields }) => [
  `/admin/fines/${enc(id)}`,
  json('PATCH', fields),
])
export const deleteFine = changeThunk<string>('admin/fines/delete', 'Failed to delete fine', (id) => [
  `/admin/fines/${enc(id)}`,
  json('DELETE'),
])

const slice = createSlice({
  name: 'adminFines',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchFines.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchFines.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload
      })
      .addCase(fetchFines.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
    addBusyCases(builder, 'actionLoading', [createFine, updateFine, deleteFine])
  },
})

export default slice.reducer

declare module '@core/store' {
  interface AdminSlices {
    fines: FinesState
  }
}

interface Root {
  admin: { fines: FinesState }
}
export const selectFines = (state: Root) => state.admin.fines
