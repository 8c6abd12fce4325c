// The miscCharges list (state.admin.miscCharges).
import { createSlice } from '@reduxjs/toolkit'
import { crudThunks } from './crudThunks'
import { addListCases, initialListState } from './listCases'
import type { ListState, MiscCharge } from './types'

export type MiscChargesState = ListState<MiscCharge>

const initialState: MiscChargesState = initialListState<MiscCharge>()

const thunks = crudThunks<MiscCharge>('admin/miscCharges', '/admin/misc-charges', {
  load: 'Failed to load misc charges',
  create: 'Failed to create charge',
  update: 'Failed to update charge',
  delete: 'Failed to delete charge',
})

export const fetchMiscCharges = thunks.fetch
export const createMiscCharge = thunks.create
export const updateMiscCharge = thunks.update
export const deleteMiscCharge = thunks.remove

const miscChargesSlice = createSlice({
  name: 'miscCharges',
  initialState,
  reducers: {},
  extraReducers: (builder) => addListCases(builder, thunks.fetch, [thunks.create, thunks.update, thunks.remove]),
})

export default miscChargesSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    miscCharges: MiscChargesState
  }
}

export const selectMiscCharges = (state: { admin: { miscCharges: MiscChargesState } }) => state.admin.miscCharges
