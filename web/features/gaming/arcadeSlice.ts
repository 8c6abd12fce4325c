// Slice `arcade`: the arcade's stations and session types.
import { createSlice } from '@reduxjs/toolkit'
import { addBusyCases } from '@core/busyCases'
import type { GamingSessionType, GamingTable } from './gamingRules'
import { setupThunks } from './setupThunks'

export interface ArcadeState {
  stations: GamingTable[]
  sessionTypes: GamingSessionType[]
  stationsLoading: boolean
  sessionTypesLoading: boolean
  actionLoading: boolean
}

export const initialState: ArcadeState = {
  stations: [],
  sessionTypes: [],
  stationsLoading: false,
  sessionTypesLoading: false,
  actionLoading: false,
}

export const arcadeSetup = setupThunks('admin/arcade', 'Station', '/admin/arcade/stations', '/admin/arcade/session-types')
const t = arcadeSetup

const arcadeSlice = createSlice({
  name: 'admin/arcade',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(t.fetchTables.pending, (state) => {
        state.stationsLoading = true
      })
      .addCase(t.fetchTables.fulfilled, (state, action) => {
        state.stationsLoading = false
        state.stations = action.payload
      })
      .addCase(t.fetchTables.rejected, (state) => {
        state.stationsLoading = false
      })
      .addCase(t.fetchSessionTypes.pending, (state) => {
        state.sessionTypesLoading = true
      })
      .addCase(t.fetchSessionTypes.fulfilled, (state, action) => {
        state.sessionTypesLoading = false
        state.sessionTypes = action.payload
      })
      .addCase(t.fetchSessionTypes.rejected, (state) => {
        state.sessionTypesLoading = false
      })
    addBusyCases(builder, 'actionLoading', [
      t.createTable,
      t.updateTable,
      t.deleteTable,
      t.createSessionType,
      t.updateSessionType,
      t.deleteSessionType,
    ])
  },
})

export default arcadeSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    arcade: ArcadeState
  }
}

export interface ArcadeRootState {
  admin: { arcade: ArcadeState }
}

export const selectArcadeStations = (state: ArcadeRootState) => state.admin.arcade.stations
export const selectArcadeSessionTypes = (state: ArcadeRootState) => state.admin.arcade.sessionTypes
export const selectArcadeStationsLoading = (state: ArcadeRootState) => state.admin.arcade.stationsLoading
export const selectArcadeSessionTypesLoading = (state: ArcadeRootState) => state.admin.arcade.sessionTypesLoading
export const selectArcadeActionLoading = (state: ArcadeRootState) => state.admin.arcade.actionLoading
