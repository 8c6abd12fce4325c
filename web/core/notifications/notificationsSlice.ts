// Slice "notifications" (at the root of the store): the signed-in user's notifications behind the
// shell's bell, and their unread count.
import { createAsyncThunk, createSlice, type PayloadAction } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'

export interface NotificationRecord {
  id: string
  title: string
  message: string
  /** "general" when a push message names no type. */
  notificationType: string
  isRead: boolean
  /** Date-time text. */
  insertedDate: string
}

export interface NotificationsState {
  notifications: NotificationRecord[]
  total: number
  unreadCount: number
  loading: boolean
  error: string | null
}

const initialState: NotificationsState = {
  notifications: [],
  total: 0,
  unreadCount: 0,
  loading: false,
  error: null,
}

/** data of GET /notifications. */
export interface NotificationsPage {
  data: NotificationRecord[]
  total: number
  unreadCount: number
}

type Reject = { rejectValue: string }

// A PATCH without a body goes out from Chromium and WebKit without Content-Length, which the local
// server's HTTP library refuses (400). An empty body sends "Content-Length: 0" and means the same.
const PATCH: RequestInit = { method: 'PATCH' }

function thrownText(error: unknown): string {
  return error instanceof Error ? error.message : String(error)
}

async function dataOf<T>(response: Response): Promise<T | undefined> {
  const body = (await response.json()) as { data?: T } | null
  return body?.data
}

export const fetchNotifications = createAsyncThunk<NotificationsPage, { page?: number; limit?: number } | void, Reject>(
  'notifications/fetch',
  async (args, { rejectWithValue }) => {
    const { page = 1, limit = 20 } = args ?? {}
    try {
      const response = await apiFetch(`/notifications?page=${page}&limit=${limit}`)
      if (!response.ok) return rejectWithValue('Failed to fetch notifications')
      return (await dataOf<NotificationsPage>(response)) as NotificationsPage
    } catch (error) {
      return rejectWithValue(thrownText(error))
    }
  },
)

export const fetchUnreadCount = createAsyncThunk<number, void, Reject>(
  'notifications/unreadCount',
  async (_, { rejectWithValue }) => {
    try {
      const response = await apiFetch('/notifications/unread-count')
      if (!response.ok) return rejectWithValue('Failed to fetch count')
      const data = await dataOf<{ count?: number }>(response)
      return data?.count ?? 0
    } catch (error) {
      return rejectWithValue(thrownText(error))
    }
  },
)

export const markRead = createAsyncThunk<string, string, Reject>('notifications/markRead', async (id, { rejectWithValue }) => {
  try {
    const response = await apiFetch(`/notifications/${encodeURIComponent(id)}/read`, PATCH)
    if (!response.ok) return rejectWithValue('Failed to mark as read')
    return id
  } catch (error) {
    return rejectWithValue(thrownText(error))
  }
})

export const markAllRead = createAsyncThunk<void, void, Reject>('notifications/markAllRead', async (_, { rejectWithValue }) => {
  try {
    const response = await apiFetch('/notifications/read-all', PATCH)
    if (!response.ok) return rejectWithValue('Failed to mark all as read')
  } catch (error) {
    return rejectWithValue(thrownText(error))
  }
})

const notificationsSlice = createSlice({
  name: 'notifications',
  initialState,
  reducers: {
    /** A notification that arrived while the application is open goes first. */
    prependNotification(state, action: PayloadAction<NotificationRecord>) {
      state.notifications.unshift(action.payload)
      state.total += 1
      state.unreadCount += 1
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(fetchNotifications.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchNotifications.fulfilled, (state, action) => {
        state.notifications = action.payload?.data ?? []
        state.total = action.payload?.total ?? 0
        state.unreadCount = action.payload?.unreadCount ?? 0
        state.loading = false
      })
      .addCase(fetchNotifications.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(fetchUnreadCount.fulfilled, (state, action) => {
        state.unreadCount = action.payload
      })
      .addCase(markRead.fulfilled, (state, action) => {
        const entry = state.notifications.find((n) => n.id === action.payload)
        if (entry && !entry.isRead) {
          entry.isRead = true
          state.unreadCount = Math.max(0, state.unreadCount - 1)
        }
      })
      .addCase(markAllRead.fulfilled, (state) => {
        for (const entry of state.notifications) entry.isRead = true
        state.unreadCount = 0
      })
  },
})

export const { prependNotification } = notificationsSlice.actions
export default notificationsSlice.reducer

type WithNotifications = { notifications: NotificationsState }
export const selectNotifications = (state: WithNotifications) => state.notifications.notifications
export const selectUnreadCount = (state: WithNotifications) => state.notifications.unreadCount
export const selectNotificationsLoading = (state: WithNotifications) => state.notifications.loading
export const selectNotificationsError = (state: WithNotifications) => state.notifications.error
