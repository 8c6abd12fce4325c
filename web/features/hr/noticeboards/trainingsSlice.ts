// Trainings as their managers keep them: the list, scheduling, a status change and a delete.
import { createSlice, isPending, isRejected } from '@reduxjs/toolkit'
import type { RootState } from '@core/store'
import { changeThunk, enc, json, listThunk } from '../money/requests'
import type { Training, TrainingStatus } from './noticeboardRules'

export interface TrainingsState {
  items: Training[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

export const initialState: TrainingsState = { items: [], loading: true, actionLoading: false, error: null }

export interface TrainingForm {
  title: string
  description: string
  trainerName: string
  scheduledDate: string
  location: string
  maxSeats: string
}

/** The body of a new training: maxSeats as a whole number, left out when empty. */
export function trainingBody(form: TrainingForm): Record<string, unknown> {
  const { maxSeats, ...rest } = form
  const seats = maxSeats.trim() === '' ? NaN : parseInt(maxSeats, 10)
  return Number.isNaN(seats) ? rest : { ...rest, maxSeats: seats }
}

export const fetchTrainings = listThunk<Training>('admin/trainings/fetch', 'Failed to load trainings', () => '/admin/trainings')
export const createTraining = changeThunk<TrainingForm>('admin/trainings/create', 'Failed to create training', (form) => [
  '/admin/trainings',
  json('POST', trainingBody(form)),
])
export const updateTrainingStatus = changeThunk<{ id: string; status: TrainingStatus }>(
  'admin/trainings/updateStatus',
  'Failed to update training status',
  ({ id, status }) => [`/admin/trainings/${enc(id)}/status`, json('PATCH', { status })],
)
export const deleteTraining = changeThunk<string>('admin/trainings/delete', 'Failed to delete training', (id) => [
  `/admin/trainings/${enc(id)}`,
  json('DELETE'),
])

const changes = [createTraining, updateTrainingStatus, deleteTraining] as const

const slice = createSlice({
  name: 'adminTrainings',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchTrainings.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchTrainings.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload
      })
      .addCase(fetchTrainings.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load trainings'
      })
      .addMatcher(isPending(...changes), (state) => {
        state.actionLoading = true
        state.error = null
      })
      .addMatcher(isRejected(...changes), (state, action) => {
        state.actionLoading = false
        state.error = (action.payload as string | undefined) ?? null
      })
      .addMatcher(
        (action) => changes.some((c) => c.fulfilled.match(action)),
        (state) => {
          state.actionLoading = false
        },
      )
  },
})

export default slice.reducer

declare module '@core/store' {
  interface AdminSlices {
    adminTrainings: TrainingsState
  }
}

export const selectTrainings = (state: RootState) => state.admin.adminTrainings
