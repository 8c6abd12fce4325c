// Tasks of the managing page and the staff list of its assignee select.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { addBusyCases } from '@core/busyCases'
import type { RootState } from '@core/store'
import { readList, send } from '../jobs/workplaceRequests'
import type { StaffTask, TaskPriority, TaskStatus } from './taskRules'

export interface StaffMember {
  id: string
  name: string
  email?: string
}

export interface TaskBody {
  title: string
  description: string
  dueDate: string
  priority: TaskPriority
  assignedToId?: string
}

export interface AdminTasksState {
  items: StaffTask[]
  staffList: StaffMember[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

export const initialState: AdminTasksState = { items: [], staffList: [], loading: true, actionLoading: false, error: null }

type Reject = { rejectValue: string }

export const fetchTasks = createAsyncThunk<StaffTask[], void, Reject>('admin/tasks/fetch', async (_, { rejectWithValue }) => {
  try {
    return await readList<StaffTask>('/admin/tasks')
  } catch {
    return rejectWithValue('Failed to load tasks')
  }
})

export const fetchStaff = createAsyncThunk<StaffMember[], void, Reject>('admin/tasks/fetchStaff', async (_, { rejectWithValue }) => {
  try {
    return await readList<StaffMember>('/admin/staff')
  } catch {
    return rejectWithValue('Failed to load staff')
  }
})

export const createTask = createAsyncThunk<void, TaskBody, Reject>('admin/tasks/create', async (body, { rejectWithValue }) => {
  const { assignedToId, ...rest } = body
  const refused = await send('/admin/tasks', 'POST', assignedToId ? { ...rest, assignedToId } : rest, 'Failed to create task')
  if (refused) return rejectWithValue(refused)
})

export const updateTaskStatus = createAsyncThunk<void, { id: string; status: TaskStatus }, Reject>(
  'admin/tasks/updateStatus',
  async ({ id, status }, { rejectWithValue }) => {
    const refused = await send(`/admin/tasks/${encodeURIComponent(id)}/status`, 'PATCH', { status }, 'Failed to update task status')
    if (refused) return rejectWithValue(refused)
  },
)

export const deleteTask = createAsyncThunk<void, string, Reject>('admin/tasks/delete', async (id, { rejectWithValue }) => {
  const refused = await send(`/admin/tasks/${encodeURIComponent(id)}`, 'DELETE', undefined, 'Failed to delete task')
  if (refused) return rejectWithValue(refused)
})

const slice = createSlice({
  name: 'adminTasks',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchTasks.fulfilled, (state, action) => {
        state.items = action.payload
        state.loading = false
      })
      .addCase(fetchStaff.fulfilled, (state, action) => {
        state.staffList = action.payload
      })
    addBusyCases(builder, 'loading', [[fetchTasks, 'Failed to load tasks']], { settle: false })
    addBusyCases(builder, 'actionLoading', [
      [createTask, 'Failed to create task'],
      [updateTaskStatus, 'Failed to update task status'],
      [deleteTask, 'Failed to delete task'],
    ])
  },
})

declare module '@core/store' {
  interface AdminSlices {
    adminTasks: AdminTasksState
  }
}

export const selectAdminTasks = (s: RootState) => s.admin.adminTasks
export default slice.reducer
