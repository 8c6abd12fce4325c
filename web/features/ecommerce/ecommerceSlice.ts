// The business's online store connections: listing, connecting with credentials, sync targets, syncing,
// the allowed platforms and disconnecting; plus the projects offered as the income target and the OAuth
// start, which answers its address at the top level.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import { authUrlPath } from './ecommercePlatforms'

export interface EcommerceConnection {
  platform: string
  storeUrl: string
  storeName?: string
  lastSyncAt: string | null
  lastSyncError: string | null
  syncTarget: 'pos_orders' | 'project_income' | null
  projectId: string | null
}

export interface ProjectChoice {
  id: string
  name: string
  status?: string
}

export interface AdminEcommerceState {
  connections: EcommerceConnection[]
  availableSyncTargets: string[]
  allowedPlatforms: string[]
  projects: ProjectChoice[]
  loading: boolean
  syncing: string | null
  disconnecting: string | null
  error: string | null
}

export const initialState: AdminEcommerceState = {
  connections: [],
  availableSyncTargets: [],
  allowedPlatforms: [],
  projects: [],
  loading: true,
  syncing: null,
  disconnecting: null,
  error: null,
}

type Body = { data?: unknown; error?: unknown; message?: unknown }

/** The answer's body; a failure throws the answer's `error`, else `message`, else `failure`. */
async function send(path: string, init: RequestInit | undefined, failure: string): Promise<Body> {
  let res: Response
  try {
    res = await apiFetch(path, init)
  } catch {
    throw new Error(failure)
  }
  const body = ((await res.json().catch(() => null)) ?? {}) as Body
  if (!res.ok) {
    const text = [body.error, body.message].find((v) => typeof v === 'string' && v.trim())
    throw new Error(typeof text === 'string' ? text : failure)
  }
  return body
}

function thunk<Arg, Result>(
  type: string,
  failure: string,
  request: (arg: Arg) => [string, RequestInit?],
  read: (body: Body, arg: Arg) => Result,
) {
  return createAsyncThunk<Result, Arg, { rejectValue: string }>(type, async (arg, { rejectWithValue }) => {
    try {
      return read(await send(...request(arg), failure), arg)
    } catch (e) {
      return rejectWithValue(e instanceof Error && e.message ? e.message : failure)
    }
  })
}

const list = <T>(body: Body): T[] => (Array.isArray(body.data) ? (body.data as T[]) : [])
const one = (body: Body) => {
  if (!body.data || typeof body.data !== 'object') throw new Error('')
  return body.data as EcommerceConnection
}
const P = (platformId: string) => `/admin/ecommerce/${encodeURIComponent(platformId)}`
const json = (method: string, body?: unknown): RequestInit => ({ method, body: body === undefined ? undefined : JSON.stringify(body) })

export const fetchConnections = thunk<void, EcommerceConnection[]>(
  'admin/ecommerce/fetch',
  'Failed to load integrations',
  () => ['/admin/ecommerce'],
  list,
)

export const connectPlatform = thunk<{ platformId: string; credentials: Record<string, string> }, EcommerceConnection>(
  'admin/ecommerce/connect',
  'Failed to connect platform',
  ({ platformId, credentials }) => [`${P(platformId)}/connect`, json('POST', credentials)],
  one,
)

export const syncPlatform = thunk<string, EcommerceConnection>(
  'admin/ecommerce/sync',
  'Sync failed',
  (platformId) => [`${P(platformId)}/sync`, json('PATCH')],
  one,
)

export const fetchSyncTargets = thunk<void, string[]>(
  'admin/ecommerce/fetchSyncTargets',
  'Failed to load sync targets',
  () => ['/admin/ecommerce/sync-targets'],
  list,
)

export const setSyncTarget = thunk<{ platformId: string; syncTarget: string; projectId: string | null }, EcommerceConnection>(
  'admin/ecommerce/setSyncTarget',
  'Failed to set sync target',
  ({ platformId, syncTarget, projectId }) => [`${P(platformId)}/sync-target`, json('PATCH', { syncTarget, projectId })],
  one,
)

export const fetchAllowedPlatforms = thunk<void, string[]>(
  'admin/ecommerce/fetchAllowedPlatforms',
  'Failed to load allowed platforms',
  () => ['/admin/ecommerce/allowed-platforms'],
  list,
)

export const disconnectPlatform = thunk<string, string>(
  'admin/ecommerce/disconnect',
  'Disconnect failed',
  (platformId) => [`${P(platformId)}/disconnect`, json('DELETE')],
  (_body, platformId) => platformId,
)

/** The projects the income target may name. */
export const fetchProjectChoices = thunk<void, ProjectChoice[]>(
  'admin/ecommerce/fetchProjects',
  'Failed to load projects',
  () => ['/admin/projects'],
  list,
)

/** The platform's authorisation address ({url} at the answer's top level); throws the answer's message. */
export async function fetchAuthUrl(platformId: string, shop: string): Promise<string> {
  const res = await apiFetch(authUrlPath(platformId, shop))
  const body = ((await res.json().catch(() => null)) ?? {}) as { url?: unknown; message?: unknown }
  if (!res.ok) throw new Error(typeof body.message === 'string' && body.message ? body.message : 'Failed to get auth URL')
  if (typeof body.url !== 'string' || !body.url) throw new Error('Failed to get auth URL')
  return body.url
}

function put(state: AdminEcommerceState, c: EcommerceConnection) {
  const i = state.connections.findIndex((x) => x.platform === c.platform)
  if (i >= 0) state.connections[i] = c
  else state.connections.push(c)
}

const adminEcommerceSlice = createSlice({
  name: 'adminEcommerce',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchConnections.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchConnections.fulfilled, (state, action) => {
        state.loading = false
        state.connections = action.payload
      })
      .addCase(fetchConnections.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load integrations'
      })
      .addCase(connectPlatform.fulfilled, (state, action) => put(state, action.payload))
      .addCase(setSyncTarget.fulfilled, (state, action) => put(state, action.payload))
      .addCase(syncPlatform.pending, (state, action) => {
        state.syncing = action.meta.arg
      })
      .addCase(syncPlatform.fulfilled, (state, action) => {
        state.syncing = null
        put(state, action.payload)
      })
      .addCase(syncPlatform.rejected, (state) => {
        state.syncing = null
      })
      .addCase(fetchSyncTargets.fulfilled, (state, action) => {
        state.availableSyncTargets = action.payload
      })
      .addCase(fetchAllowedPlatforms.fulfilled, (state, action) => {
        state.allowedPlatforms = action.payload
      })
      .addCase(fetchProjectChoices.fulfilled, (state, action) => {
        state.projects = action.payload
      })
      .addCase(disconnectPlatform.pending, (state, action) => {
        state.disconnecting = action.meta.arg
      })
      .addCase(disconnectPlatform.fulfilled, (state, action) => {
        state.disconnecting = null
        state.connections = state.connections.filter((c) => c.platform !== action.payload)
      })
      .addCase(disconnectPlatform.rejected, (state) => {
        state.disconnecting = null
      })
  },
})

export default adminEcommerceSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    ecommerce: AdminEcommerceState
  }
}

export interface EcommerceRootState {
  admin: { ecommerce: AdminEcommerceState }
}

export const selectEcommerce = (state: EcommerceRootState) => state.admin.ecommerce
