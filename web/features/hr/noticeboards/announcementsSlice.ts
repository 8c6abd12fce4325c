// The business's announcements: read by everyone, posted and deleted by those who manage them.
import { createAsyncThunk, createSlice, isPending, isRejected } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import type { RootState } from '@core/store'
import { bodyText } from '../money/requests'
import type { Announcement } from './noticeboardRules'

export interface AnnouncementsState {
  items: Announcement[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: AnnouncementsState = { items: [], loading: true, actionLoading: false, error: null }

export const fetchAnnouncements = createAsyncThunk<Announcement[], void, { rejectValue: string }>(
  'admin/announcements/fetchAll',
  async (_, { rejectWithValue }) => {
    const failure = 'Failed to load announcements'
    try {
      const res = await apiFetch('/admin/announcements')
      if (!res.ok) return rejectWithValue(failure)
      const data = ((await res.json()) as { data?: unknown })?.data
      return Array.isArray(data) ? (data as Announcement[]) : []
    } catch (e) {
      return rejectWithValue(e instanceof Error && e.message ? e.message : failure)
    }
  },
)

export const createAnnouncement = createAsyncThunk<Announcement, { title: string; content: string }, { rejectValue: string }>(
  'admin/announcements/create',
  async (form, { rejectWithValue }) => {
    const failure = 'Failed to create announcement'
    try {
      const res = await apiFetch('/admin/announcements', { method: 'POST', body: JSON.stringify(form) })
      if (!res.ok) return rejectWithValue(await bodyText(res, failure))
      return ((await res.json()) as { data: Announcement }).data
    } catch {
      return rejectWithValue(failure)
    }
  },
)

export const deleteAnnouncement = createAsyncThunk<string, string, { rejectValue: string }>(
  'admin/announcements/delete',
  async (id, { rejectWithValue }) => {
    const failure = 'Failed to delete announcement'
    try {
      const res = await apiFetch(`/admin/announcements/${encodeURIComponent(id)}`, { method: 'DELETE' })
      return res.ok ? id : rejectWithValue(failure)
    } catch {
      return rejectWithValue(failure)
    }
  },
)

const slice = createSlice({
  name: 'admin/announcements',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchAnnouncements.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchAnnouncements.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload
      })
      .addCase(fetchAnnouncements.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load announcements'
      })
      .addCase(createAnnouncement.fulfilled, (state, action) => {
        state.actionLoading = false
        state.items.unshift(action.payload)
      })
      .addCase(deleteAnnouncement.fulfilled, (state, action) => {
        state.actionLoading = false
        state.items = state.items.filter((a) => a.id !== action.payload)
      })
      .addMatcher(isPending(createAnnouncement, deleteAnnouncement), (state) => {
        state.actionLoading = true
        state.error = null
      })
      .addMatcher(isRejected(createAnnouncement, deleteAnnouncement), (state, action) => {
        state.actionLoading = false
        state.error = (action.payload as string | undefined) ?? null
      })
  },
})

export default slice.reducer

declare module '@core/store' {
  interface AdminSlices {
    announcements: AnnouncementsState
  }
}

export const selectAnnouncements = (state: RootState) => state.admin.announcements
