// The business's sales channels for its e-commerce projects; projects keep a channel's name, not its id.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import { addBusyCases } from '@core/busyCases'

export interface ProjectMarketplace {
  id: string
  name: string
  description?: string | null
  color?: string | null
}

export interface ProjectMarketplacesState {
  items: ProjectMarketplace[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

export const initialState: ProjectMarketplacesState = { items: [], loading: true, actionLoading: false, error: null }

export interface MarketplaceBody {
  name: string
  description: string
  color: string
}

const path = '/admin/project-marketplaces'
const one = (id: string) => `${path}/${encodeURIComponent(id)}`

/** Sends the request; throws when it fails or is refused. */
async function send(url: string, method: string, body?: unknown): Promise<void> {
  const res = await apiFetch(url, { method, body: body === undefined ? undefined : JSON.stringify(body) })
  if (!res.ok) throw new Error(String(res.status))
}

export const fetchProjectMarketplaces = createAsyncThunk<ProjectMarketplace[], void, { rejectValue: string }>(
  'admin/projectMarketplaces/fetch',
  async (_, { rejectWithValue }) => {
    try {
      const res = await apiFetch(path)
      if (!res.ok) return rejectWithValue('Failed to load')
      const data = ((await res.json()) as { data?: unknown } | null)?.data
      return Array.isArray(data) ? (data as ProjectMarketplace[]) : []
    } catch {
      return rejectWithValue('Failed to load')
    }
  },
)

export const createProjectMarketplace = createAsyncThunk<void, MarketplaceBody, { rejectValue: string }>(
  'admin/projectMarketplaces/create',
  async (body, { rejectWithValue }) => {
    try {
      await send(path, 'POST', body)
    } catch {
      return rejectWithValue('Failed to create')
    }
  },
)

export const updateProjectMarketplace = createAsyncThunk<void, MarketplaceBody & { id: string }, { rejectValue: string }>(
  'admin/projectMarketplaces/update',
  async ({ id, ...body }, { rejectWithValue }) => {
    try {
      await send(one(id), 'PATCH', body)
    } catch {
      return rejectWithValue('Failed to update')
    }
  },
)

export const deleteProjectMarketplace = createAsyncThunk<void, string, { rejectValue: string }>(
  'admin/projectMarketplaces/delete',
  async (id, { rejectWithValue }) => {
    try {
      await send(one(id), 'DELETE')
    } catch {
      return rejectWithValue('Failed to delete')
    }
  },
)

const projectMarketplacesSlice = createSlice({
  name: 'admin/projectMarketplaces',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchProjectMarketplaces.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchProjectMarketplaces.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload
      })
      .addCase(fetchProjectMarketplaces.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load'
      })
    addBusyCases(builder, 'actionLoading', [createProjectMarketplace, updateProjectMarketplace, deleteProjectMarketplace])
  },
})

export default projectMarketplacesSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    projectMarketplaces: ProjectMarketplacesState
  }
}

interface WithMarketplaces {
  admin: { projectMarketplaces: ProjectMarketplacesState }
}
export const selectProjectMarketplaces = (state: WithMarketplaces) => state.admin.projectMarketplaces.items
export const selectProjectMarketplacesLoading = (state: WithMarketplaces) => state.admin.projectMarketplaces.loading
export const selectProjectMarketplacesActionLoading = (state: WithMarketplaces) =>
  state.admin.projectMarketplaces.actionLoading
export const selectProjectMarketplacesError = (state: WithMarketplaces) => state.admin.projectMarketplaces.error
