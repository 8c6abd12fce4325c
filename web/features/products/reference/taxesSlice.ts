// The taxes list (state.admin.taxes).
import { createSlice } from '@reduxjs/toolkit'
import { crudThunks } from './crudThunks'
import { addListCases, initialListState } from './listCases'
import type { ListState, Tax } from './types'

export type TaxesState = ListState<Tax>

const initialState: TaxesState = initialListState<Tax>()

export const taxTexts = {
  load: 'Failed to load taxes',
  create: 'Failed to create tax',
  update: 'Failed to update tax',
  delete: 'Failed to delete tax',
}

const thunks = crudThunks<Tax>('admin/taxes', '/admin/taxes', taxTexts)

export const fetchTaxes = thunks.fetch
export const createTax = thunks.create
export const updateTax = thunks.update
export const deleteTax = thunks.remove

const taxesSlice = createSlice({
  name: 'taxes',
  initialState,
  reducers: {},
  extraReducers: (builder) => addListCases(builder, thunks.fetch, [thunks.create, thunks.update, thunks.remove]),
})

export default taxesSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    taxes: TaxesState
  }
}

export const selectTaxes = (state: { admin: { taxes: TaxesState } }) => state.admin.taxes
