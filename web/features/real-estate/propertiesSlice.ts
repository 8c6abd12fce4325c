// The agency's properties: the loaded page of the list, the property whose units are open, and the
// changes made from the properties page.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'
import type { Property, PropertyUnit } from './propertyRules'

export interface PropertiesState {
  items: Property[]
  total: number
  current: Property | null
  loading: boolean
  actionLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: PropertiesState = {
  items: [],
  total: 0,
  current: null,
  loading: true,
  actionLoading: false,
  error: null,
}

export interface FetchPropertiesArgs {
  page?: number
  limit?: number
  propertyType?: string
  city?: string
  status?: string
  search?: string
}

type Body = Record<string, unknown>

/** The answer's data; rejects with the fallback when the request fails or is refused. */
async function request<T>(path: string, init: RequestInit | undefined, failure: string): Promise<{ data?: T; total?: number }> {
  let res: Response
  try {
    res = await apiFetch(path, init)
  } catch {
    throw new Error(failure)
  }
  if (!res.ok) throw new Error(errorMessage(await res.json().catch(() => null), failure))
  try {
    return ((await res.json()) ?? {}) as { data?: T; total?: number }
  } catch {
    return {}
  }
}

const propertyPath = (id: string) => `/admin/real-estate/properties/${encodeURIComponent(id)}`

export function propertiesQuery({ page, limit, propertyType, city, status, search }: FetchPropertiesArgs): string {
  const query = new URLSearchParams({ page: String(page || 1), limit: String(limit || 20) })
  for (const [key, value] of Object.entries({ propertyType, city, status, search })) if (value) query.set(key, value)
  return `/admin/real-estate/properties?${query.toString()}`
}

export const fetchProperties = createAsyncThunk<{ items: Property[]; total: number }, FetchPropertiesArgs, { rejectValue: string }>(
  'admin/realEstateProperties/fetch',
  async (args, { rejectWithValue }) => {
    const failure = 'Failed to load properties'
    try {
      const body = await request<Property[]>(propertiesQuery(args), undefined, failure)
      return { items: Array.isArray(body.data) ? body.data : [], total: Number(body.total) || 0 }
    } catch {
      return rejectWithValue(failure)
    }
  },
)

/** A thunk that sends one request and resolves with the answer's data, else rejects with the text (a refused write: the reason). */
function dataThunk<Arg, T>(type: string, failure: string, send: (arg: Arg) => [string, RequestInit?]) {
  return createAsyncThunk<T, Arg, { rejectValue: string }>(type, async (arg, { rejectWithValue }) => {
    const [path, init] = send(arg)
    try {
      const body = await request<T>(path, init, failure)
      if (body.data === undefined || body.data === null) return rejectWithValue(failure)
      return body.data
    } catch (e) {
      // A refused write rejects with the server's reason; a failed read with the text.
      const write = !!init?.method && init.method !== 'GET'
      return rejectWithValue((write && e instanceof Error && e.message) || failure)
    }
  })
}

const json = (method: string, body: Body): RequestInit => ({ method, body: JSON.stringify(body) })

export const fetchPropertyDetail = dataThunk<string, Property>(
  'admin/realEstateProperties/fetchDetail',
  'Failed to load property',
  (id) => [propertyPath(id)],
)

export const createProperty = dataThunk<Body, Property>(
  'admin/realEstateProperties/create',
  'Failed to create property',
  (body) => ['/admin/real-estate/properties', json('POST', body)],
)

export const updateProperty = dataThunk<{ id: string; body: Body }, Property>(
  'admin/realEstateProperties/update',
  'Failed to update property',
  ({ id, body }) => [propertyPath(id), json('PATCH', body)],
)

export const deleteProperty = createAsyncThunk<string, string, { rejectValue: string }>(
  'admin/realEstateProperties/delete',
  async (id, { rejectWithValue }) => {
    const failure = 'Failed to delete property'
    try {
      await request(propertyPath(id), { method: 'DELETE' }, failure)
      return id
    } catch {
      return rejectWithValue(failure)
    }
  },
)

export const addPropertyUnit = dataThunk<{ propertyId: string; body: Body }, PropertyUnit>(
  'admin/realEstateProperties/addUnit',
  'Failed to add unit',
  ({ propertyId, body }) => [`${propertyPath(propertyId)}/units`, json('POST', body)],
)

const propertiesSlice = createSlice({
  name: 'adminRealEstateProperties',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchProperties.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchProperties.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload.items
        state.total = action.payload.total
      })
      .addCase(fetchProperties.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(fetchPropertyDetail.fulfilled, (state, action) => {
        state.current = action.payload
      })
      .addCase(createProperty.pending, (state) => {
        state.actionLoading = true
      })
      .addCase(createProperty.fulfilled, (state) => {
        state.actionLoading = false
      })
      .addCase(createProperty.rejected, (state) => {
        state.actionLoading = false
      })
      .addCase(updateProperty.fulfilled, (state, action) => {
        const saved = action.payload
        state.items = state.items.map((p) => (p.id === saved.id ? saved : p))
        if (state.current?.id === saved.id) state.current = saved
      })
      .addCase(deleteProperty.fulfilled, (state, action) => {
        state.items = state.items.filter((p) => p.id !== action.payload)
      })
  },
})

export default propertiesSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    realEstateProperties: PropertiesState
  }
}

export interface PropertiesRootState {
  admin: { realEstateProperties: PropertiesState }
}

export const selectProperties = (state: PropertiesRootState) => state.admin.realEstateProperties.items
export const selectPropertiesTotal = (state: PropertiesRootState) => state.admin.realEstateProperties.total
export const selectCurrentProperty = (state: PropertiesRootState) => state.admin.realEstateProperties.current
export const selectPropertiesLoading = (state: PropertiesRootState) => state.admin.realEstateProperties.loading
export const selectPropertiesActionLoading = (state: PropertiesRootState) => state.admin.realEstateProperties.actionLoading
export const selectPropertiesError = (state: PropertiesRootState) => state.admin.realEstateProperties.error
