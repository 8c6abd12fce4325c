// The deviceConditions list (state.admin.deviceConditions).
import { createSlice } from '@reduxjs/toolkit'
import { crudThunks } from './crudThunks'
import { addListCases, initialListState } from './listCases'
import type { ListState, DeviceCondition } from './types'

export type DeviceConditionsState = ListState<DeviceCondition>

const initialState: DeviceConditionsState = initialListState<DeviceCondition>()

const thunks = crudThunks<DeviceCondition>('admin/deviceConditions', '/admin/device-conditions', {
  load: 'Failed to load conditions',
  create: 'Failed to create condition',
  update: 'Failed to update condition',
  delete: 'Failed to delete condition',
})

export const fetchDeviceConditions = thunks.fetch
export const createDeviceCondition = thunks.create
export const updateDeviceCondition = thunks.update
export const deleteDeviceCondition = thunks.remove

const deviceConditionsSlice = createSlice({
  name: 'adminDeviceConditions',
  initialState,
  reducers: {},
  extraReducers: (builder) => addListCases(builder, thunks.fetch, [thunks.create, thunks.update, thunks.remove]),
})

export default deviceConditionsSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    deviceConditions: DeviceConditionsState
  }
}

export const selectDeviceConditions = (state: { admin: { deviceConditions: DeviceConditionsState } }) => state.admin.deviceConditions
