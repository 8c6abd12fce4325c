// Manufacturers and the devices of the one being looked at (state.admin.manufacturers).
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import { crudThunks, type Changes } from './crudThunks'
import { addListCases, initialListState } from './listCases'
import { listOf, readBody, refusalText, send } from './requests'
import type { Device, ListState, Manufacturer, RecordId } from './types'

export interface ManufacturersState extends ListState<Manufacturer> {
  devices: Device[]
  devicesLoading: boolean
}

const initialState: ManufacturersState = {
  ...initialListState<Manufacturer>(),
  devices: [],
  devicesLoading: false,
}

const thunks = crudThunks<Manufacturer>('admin/manufacturers', '/admin/manufacturers', {
  load: 'Failed to load manufacturers',
  create: 'Failed to create manufacturer',
  update: 'Failed to update manufacturer',
  delete: 'Failed to delete manufacturer',
})

export const fetchManufacturers = thunks.fetch
export const createManufacturer = thunks.create
export const updateManufacturer = thunks.update
export const deleteManufacturer = thunks.remove

export const fetchDevices = createAsyncThunk<Device[], RecordId, { rejectValue: string }>(
  'admin/manufacturers/fetchDevices',
  async (manufacturerId, { rejectWithValue }) => {
    try {
      const response = await apiFetch(`/admin/manufacturers/${manufacturerId}/devices`)
      if (!response.ok) return rejectWithValue('Failed to load devices')
      return listOf<Device>(await readBody(response))
    } catch {
      return rejectWithValue('Failed to load devices')
    }
  },
)

export interface NewDevice {
  mfrId: RecordId
  name: string
  model?: string
  deviceType?: string
}

export const createDevice = createAsyncThunk<void, NewDevice, { rejectValue: string }>(
  'admin/manufacturers/createDevice',
  async ({ mfrId, name, model, deviceType }, { rejectWithValue }) => {
    try {
      await send(`/admin/manufacturers/${mfrId}/devices`, 'POST', 'Failed to create device', { name, model, deviceType })
    } catch (err) {
      return rejectWithValue(refusalText(err, 'Failed to create device'))
    }
  },
)

export const updateDevice = createAsyncThunk<void, Changes<Device>, { rejectValue: string }>(
  'admin/manufacturers/updateDevice',
  async ({ id, ...fields }, { rejectWithValue }) => {
    try {
      await send(`/admin/manufacturers/devices/${id}`, 'PATCH', 'Failed to update device', fields)
    } catch (err) {
      return rejectWithValue(refusalText(err, 'Failed to update device'))
    }
  },
)

export const deleteDevice = createAsyncThunk<void, RecordId, { rejectValue: string }>(
  'admin/manufacturers/deleteDevice',
  async (id, { rejectWithValue }) => {
    try {
      await send(`/admin/manufacturers/devices/${id}`, 'DELETE', 'Failed to delete device')
    } catch (err) {
      return rejectWithValue(refusalText(err, 'Failed to delete device'))
    }
  },
)

const manufacturersSlice = createSlice({
  name: 'manufacturers',
  initialState,
  reducers: {
    clearDevices(state) {
      state.devices = []
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(fetchDevices.pending, (state) => {
        state.devicesLoading = true
      })
      .addCase(fetchDevices.fulfilled, (state, action) => {
        state.devicesLoading = false
        state.devices = action.payload
      })
      .addCase(fetchDevices.rejected, (state, action) => {
        state.devicesLoading = false
        state.error = action.payload ?? action.error.message ?? 'Error'
      })
    addListCases(builder, thunks.fetch, [
      thunks.create,
      thunks.update,
      thunks.remove,
      createDevice,
      updateDevice,
      deleteDevice,
    ])
  },
})

export const { clearDevices } = manufacturersSlice.actions
export default manufacturersSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    manufacturers: ManufacturersState
  }
}

export const selectManufacturers = (state: { admin: { manufacturers: ManufacturersState } }) => state.admin.manufacturers
