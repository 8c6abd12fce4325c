// The suppliers list (state.admin.suppliers).
import { createSlice } from '@reduxjs/toolkit'
import { crudThunks } from './crudThunks'
import { addListCases, initialListState } from './listCases'
import type { ListState, Supplier } from './types'

export type SuppliersState = ListState<Supplier>

const initialState: SuppliersState = initialListState<Supplier>()

const thunks = crudThunks<Supplier>('admin/suppliers', '/admin/suppliers', {
  load: 'Failed to load suppliers',
  create: 'Failed to create supplier',
  update: 'Failed to update supplier',
  delete: 'Failed to delete supplier',
})

export const fetchSuppliers = thunks.fetch
export const createSupplier = thunks.create
export const updateSupplier = thunks.update
export const deleteSupplier = thunks.remove

const suppliersSlice = createSlice({
  name: 'suppliers',
  initialState,
  reducers: {},
  extraReducers: (builder) => addListCases(builder, thunks.fetch, [thunks.create, thunks.update, thunks.remove]),
})

export default suppliersSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    suppliers: SuppliersState
  }
}

export const selectSuppliers = (state: { admin: { suppliers: SuppliersState } }) => state.admin.suppliers
