// Spreadsheet connections kept by the server: the linked account, its spreadsheets and tabs, and the
// connection of a module ("products", "customers") or of a project. The server does every sync.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'

export interface SheetConnection {
  id: string
  module?: string
  projectId?: string
  spreadsheetId: string
  spreadsheetName: string
  sheetName: string
  columnMapping: Record<string, unknown>
  lastSyncAt?: string
}

export interface ModuleConnectionBody {
  module: string
  spreadsheetId: string
  spreadsheetName: string
  sheetName: string
  columnMapping: Record<string, string>
}

export interface ProjectConnectionBody {
  projectId: string
  spreadsheetId: string
  spreadsheetName: string
  sheetNames: string[]
  columnMapping: Record<string, unknown>
}

export interface GoogleSheetsState {
  oauthConnected: boolean
  oauthEmail: string | null
  oauthStatusLoading: boolean
  spreadsheets: Array<{ id: string; name: string }>
  spreadsheetsLoading: boolean
  tabs: Array<{ id: string; title: string }>
  tabsLoading: boolean
  connections: SheetConnection[]
  connectionLoading: boolean
  moduleConnection: SheetConnection | null
  moduleConnectionLoading: boolean
  saving: boolean
  syncing: boolean
  error: string | null
}

export const initialState: GoogleSheetsState = {
  oauthConnected: false,
  oauthEmail: null,
  oauthStatusLoading: false,
  spreadsheets: [],
  spreadsheetsLoading: false,
  tabs: [],
  tabsLoading: false,
  connections: [],
  connectionLoading: false,
  moduleConnection: null,
  moduleConnectionLoading: false,
  saving: false,
  syncing: false,
  error: null,
}

const FAILED = 'Failed'

/** The answer's data, or a rejection with `failure` when the request did not succeed. */
async function dataOf<T>(path: string, init?: RequestInit): Promise<T | undefined> {
  const res = await apiFetch(path, init)
  if (!res.ok) throw new Error(FAILED)
  const body = (await res.json().catch(() => null)) as { data?: T } | null
  return body?.data ?? undefined
}

function thunk<Result, Arg>(type: string, run: (arg: Arg) => Promise<Result>, failure = FAILED) {
  return createAsyncThunk<Result, Arg, { rejectValue: string }>(type, async (arg, { rejectWithValue }) => {
    try {
      return await run(arg)
    } catch {
      return rejectWithValue(failure)
    }
  })
}

export const fetchSheetsStatus = thunk('admin/googleSheets/status', async (_: void) => {
  const data = await dataOf<{ connected?: boolean; email?: string | null }>('/admin/google-sheets/status')
  return { connected: data?.connected === true, email: data?.email ?? null }
})

/** The consent page's address for a page path to come back to. */
export const fetchSheetsAuthUrl = thunk('admin/googleSheets/authUrl', async (returnTo: string) => {
  const data = await dataOf<{ url?: string }>(`/admin/google-sheets/auth-url?returnTo=${encodeURIComponent(returnTo)}`)
  if (!data?.url) throw new Error(FAILED)
  return data.url
})

export const disconnectSheets = thunk('admin/googleSheets/disconnect', async (_: void) => {
  await dataOf('/admin/google-sheets/disconnect', { method: 'DELETE' })
})

export const fetchSpreadsheets = thunk('admin/googleSheets/spreadsheets', async (_: void) => {
  const data = await dataOf<Array<{ id: string; name: string }>>('/admin/google-sheets/spreadsheets')
  return Array.isArray(data) ? data : []
})

export const fetchSheetTabs = thunk('admin/googleSheets/tabs', async (spreadsheetId: string) => {
  const data = await dataOf<Array<{ id: string; title: string }>>(
    `/admin/google-sheets/spreadsheets/${encodeURIComponent(spreadsheetId)}/tabs`,
  )
  return Array.isArray(data) ? data : []
})

export const fetchSheetPreview = thunk(
  'admin/googleSheets/preview',
  async ({ spreadsheetId, tab }: { spreadsheetId: string; tab: string }) => {
    const data = await dataOf<unknown[][]>(
      `/admin/google-sheets/spreadsheets/${encodeURIComponent(spreadsheetId)}/preview?tab=${encodeURIComponent(tab)}`,
    )
    return Array.isArray(data) ? data : []
  },
)

export const fetchProjectConnections = thunk('admin/googleSheets/connection', async (projectId: string) => {
  const data = await dataOf<SheetConnection[]>(`/admin/google-sheets/connections/${encodeURIComponent(projectId)}`)
  return Array.isArray(data) ? data : []
})

export const fetchModuleConnection = thunk('admin/googleSheets/moduleConnection', async (module: string) => {
  const data = await dataOf<SheetConnection | null>(`/admin/google-sheets/module-connections/${encodeURIComponent(module)}`)
  return data ?? null
})

export const saveSheetConnection = createAsyncThunk<
  SheetConnection | SheetConnection[],
  ModuleConnectionBody | ProjectConnectionBody,
  { rejectValue: string }
>('admin/googleSheets/save', async (body, { rejectWithValue }) => {
  try {
    const res = await apiFetch('/admin/google-sheets/connections', { method: 'POST', body: JSON.stringify(body) })
    const answer = (await res.json().catch(() => null)) as
      | { data?: SheetConnection | SheetConnection[]; error?: string; message?: string }
      | null
    if (!res.ok || !answer?.data) return rejectWithValue(answer?.error || answer?.message || 'Failed to connect')
    return answer.data
  } catch {
    return rejectWithValue(FAILED)
  }
})

export const removeSheetConnection = thunk('admin/googleSheets/remove', async (id: string) => {
  await dataOf(`/admin/google-sheets/connections/${encodeURIComponent(id)}`, { method: 'DELETE' })
  return id
})

export const syncSheetConnection = thunk(
  'admin/googleSheets/sync',
  async (id: string) => {
    const data = await dataOf<{ count?: number; errors?: unknown }>(`/admin/google-sheets/connections/${encodeURIComponent(id)}/sync`, {
      method: 'POST',
    })
    // The rows the server left out for a cell it could not read, each named by its row.
    const errors = Array.isArray(data?.errors) ? data.errors.map(String) : []
    return { count: Number(data?.count ?? 0) || 0, errors }
  },
  'Sync failed',
)

const googleSheetsSlice = createSlice({
  name: 'googleSheets',
  initialState,
  reducers: {
    clearTabs(state) {
      state.tabs = []
    },
    clearConnection(state) {
      state.connections = []
    },
    clearModuleConnection(state) {
      state.moduleConnection = null
    },
    setOauthConnected(state, action: { payload: string | null | undefined }) {
      state.oauthConnected = true
      state.oauthEmail = action.payload ?? null
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(fetchSheetsStatus.pending, (state) => {
        state.oauthStatusLoading = true
      })
      .addCase(fetchSheetsStatus.fulfilled, (state, action) => {
        state.oauthStatusLoading = false
        state.oauthConnected = action.payload.connected
        state.oauthEmail = action.payload.email
      })
      .addCase(fetchSheetsStatus.rejected, (state, action) => {
        state.oauthStatusLoading = false
        state.error = action.payload ?? FAILED
      })
      .addCase(disconnectSheets.fulfilled, (state) => {
        state.oauthConnected = false
        state.oauthEmail = null
      })
      .addCase(fetchSpreadsheets.pending, (state) => {
        state.spreadsheetsLoading = true
      })
      .addCase(fetchSpreadsheets.fulfilled, (state, action) => {
        state.spreadsheetsLoading = false
        state.spreadsheets = action.payload
      })
      .addCase(fetchSpreadsheets.rejected, (state, action) => {
        state.spreadsheetsLoading = false
        state.error = action.payload ?? FAILED
      })
      .addCase(fetchSheetTabs.pending, (state) => {
        state.tabsLoading = true
        state.tabs = []
      })
      .addCase(fetchSheetTabs.fulfilled, (state, action) => {
        state.tabsLoading = false
        state.tabs = action.payload
      })
      .addCase(fetchSheetTabs.rejected, (state, action) => {
        state.tabsLoading = false
        state.error = action.payload ?? FAILED
      })
      .addCase(fetchProjectConnections.pending, (state) => {
        state.connectionLoading = true
      })
      .addCase(fetchProjectConnections.fulfilled, (state, action) => {
        state.connectionLoading = false
        state.connections = action.payload
      })
      .addCase(fetchProjectConnections.rejected, (state, action) => {
        state.connectionLoading = false
        state.error = action.payload ?? FAILED
      })
      .addCase(fetchModuleConnection.pending, (state) => {
        state.moduleConnectionLoading = true
      })
      .addCase(fetchModuleConnection.fulfilled, (state, action) => {
        state.moduleConnectionLoading = false
        state.moduleConnection = action.payload
      })
      .addCase(fetchModuleConnection.rejected, (state, action) => {
        state.moduleConnectionLoading = false
        state.error = action.payload ?? FAILED
      })
      .addCase(saveSheetConnection.pending, (state) => {
        state.saving = true
        state.error = null
      })
      .addCase(saveSheetConnection.fulfilled, (state, action) => {
        state.saving = false
        const saved = action.payload
        if (Array.isArray(saved)) state.connections = saved
        else if (!saved.module || saved.module === 'projects') state.connections = [saved]
        else state.moduleConnection = saved
      })
      .addCase(saveSheetConnection.rejected, (state, action) => {
        state.saving = false
        state.error = action.payload ?? FAILED
      })
      .addCase(removeSheetConnection.fulfilled, (state, action) => {
        state.connections = state.connections.filter((c) => c.id !== action.payload)
        if (state.moduleConnection?.id === action.payload) state.moduleConnection = null
      })
      .addCase(syncSheetConnection.pending, (state) => {
        state.syncing = true
      })
      .addCase(syncSheetConnection.fulfilled, (state) => {
        state.syncing = false
      })
      .addCase(syncSheetConnection.rejected, (state, action) => {
        state.syncing = false
        state.error = action.payload ?? 'Sync failed'
      })
  },
})

export const { clearTabs, clearConnection, clearModuleConnection, setOauthConnected } = googleSheetsSlice.actions
export default googleSheetsSlice.reducer

/** Any state that holds this slice at admin.googleSheets. */
export interface GoogleSheetsRootState {
  admin: { googleSheets: GoogleSheetsState }
}

export const selectGoogleSheets = (state: GoogleSheetsRootState) => state.admin.googleSheets

/** "Never", "Just now", "5m ago", "3h ago", "2d ago" (whole units, rounded down). */
export function syncedAgo(lastSyncAt: string | undefined | null, now = Date.now()): string {
  if (!lastSyncAt) return 'Never'
  const at = Date.parse(lastSyncAt)
  if (!Number.isFinite(at)) return 'Never'
  const minutes = Math.floor(Math.max(0, now - at) / 60_000)
  if (minutes < 1) return 'Just now'
  if (minutes < 60) return `${minutes}m ago`
  const hours = Math.floor(minutes / 60)
  if (hours < 24) return `${hours}h ago`
  return `${Math.floor(hours / 24)}d ago`
}

/** Whether the consent address may be opened: only on the API server's origin or a configured consent origin. */
export function trustedAuthUrl(url: string, allowedOrigins: ReadonlyArray<string>): boolean {
  try {
    const parsed = new URL(url)
    if (parsed.protocol !== 'https:' && parsed.protocol !== 'http:') return false
    return allowedOrigins.some((origin) => {
      try {
        return new URL(origin).origin === parsed.origin
      } catch {
        return false
      }
    })
  } catch {
    return false
  }
}
