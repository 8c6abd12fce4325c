// The organisation chart's nodes: active employees with their reporting line.
import { createSlice } from '@reduxjs/toolkit'
import { listThunk } from '../money/requests'
import type { OrgNode } from './orgTree'

export interface OrgChartState {
  nodes: OrgNode[]
  loading: boolean
  error: string | null
}

export const initialState: OrgChartState = { nodes: [], loading: true, error: null }

export const fetchOrgChart = listThunk<OrgNode>('admin/orgChart/fetch', 'Failed to load organization chart', () => '/admin/hrms/org-chart')

const slice = createSlice({
  name: 'orgChart',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchOrgChart.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchOrgChart.fulfilled, (state, action) => {
        state.loading = false
        state.nodes = action.payload
      })
      .addCase(fetchOrgChart.rejected, (state, action) => {
        state.loading = false
        state.nodes = []
        state.error = action.payload ?? 'Error'
      })
  },
})

export default slice.reducer

declare module '@core/store' {
  interface AdminSlices {
    orgChart: OrgChartState
  }
}

interface Root {
  admin: { orgChart: OrgChartState }
}
export const selectOrgChart = (state: Root) => state.admin.orgChart
