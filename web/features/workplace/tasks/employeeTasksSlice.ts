// The signed-in employee's own tasks (the server answers with them alone) and their status changes.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { addBusyCases } from '@core/busyCases'
import type { RootState } from '@core/store'
import { readList, send } from '../jobs/workplaceRequests'
import type { StaffTask, TaskStatus } from './taskRules'

export interface EmployeeTasksState {
  tasks: StaffTask[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: EmployeeTasksState = { tasks: [], loading: true, actionLoading: false, error: null }

export const fetchAll = createAsyncThunk<StaffTask[], void, { rejectValue: string }>(
  'employee/tasks/fetchAll',
  async (_, { rejectWithValue }) => {
    try {
      return await readList<StaffTask>('/admin/tasks')
    } catch {
      return rejectWithValue('Failed to fetch tasks')
    }
  },
)

export const updateStatus = createAsyncThunk<{ id: string; status: TaskStatus }, { id: string; status: TaskStatus }, { rejectValue: string }>(
  'employee/tasks/updateStatus',
  async (arg, { rejectWithValue }) => {
    const refused = await send(`/admin/tasks/${encodeURIComponent(arg.id)}/status`, 'PATCH', { status: arg.status }, 'Failed to update task status')
    return refused ? rejectWithValue(refused) : arg
  },
)

const slice = createSlice({
  name: 'employee/tasks',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchAll.fulfilled, (state, action) => {
        state.tasks = action.payload
        state.loading = false
      })
      .addCase(updateStatus.fulfilled, (state, action) => {
        const task = state.tasks.find((t) => t.id === action.payload.id)
        if (task) task.status = action.payload.status
        state.actionLoading = false
      })
    addBusyCases(builder, 'loading', [[fetchAll, 'Failed to fetch tasks']], { settle: false })
    addBusyCases(builder, 'actionLoading', [[updateStatus, 'Failed to update task status']], { settle: false })
  },
})

declare module '@core/store' {
  interface EmployeeSlices {
    tasks: EmployeeTasksState
  }
}

export const selectEmployeeTasks = (s: RootState) => s.employee.tasks
export default slice.reducer
