// The agency's option lists (property types, purposes, furnishing), each loaded by whichever field or tab
// needs it, and the changes made to them.
import { createAsyncThunk, createSlice, isFulfilled, isPending, isRejected } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import type { ListType } from './propertyRules'

export interface PropertyOption {
  id: string
  listType: ListType
  name: string
}

export interface PropertyOptionsState {
  byListType: Record<ListType, PropertyOption[]>
  loading: boolean
  actionLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: PropertyOptionsState = {
  byListType: { property_type: [], purpose: [], furnishing: [] },
  loading: true,
  actionLoading: false,
  error: null,
}

/** The answer's body; throws the fallback when the request fails or is refused. */
async function send(path: string, init: RequestInit | undefined, failure: string): Promise<{ data?: unknown }> {
  let res: Response
  try {
    res = await apiFetch(path, init)
  } catch {
    throw new Error(failure)
  }
  if (!res.ok) throw new Error(failure)
  return ((await res.json().catch(() => null)) ?? {}) as { data?: unknown }
}

const optionPath = (id: string) => `/admin/real-estate/property-options/${encodeURIComponent(id)}`

export const fetchPropertyOptions = createAsyncThunk<
  { listType: ListType; items: PropertyOption[] },
  ListType,
  { rejectValue: string }
>('admin/realEstatePropertyOptions/fetch', async (listType, { rejectWithValue }) => {
  const failure = 'Failed to load options'
  try {
    const body = await send(`/admin/real-estate/property-options?listType=${encodeURIComponent(listType)}`, undefined, failure)
    return { listType, items: Array.isArray(body.data) ? (body.data as PropertyOption[]) : [] }
  } catch {
    return rejectWithValue(failure)
  }
})

function optionThunk<Arg>(type: string, failure: string, request: (arg: Arg) => [string, RequestInit]) {
  return createAsyncThunk<PropertyOption, Arg, { rejectValue: string }>(type, async (arg, { rejectWithValue }) => {
    try {
      const body = await send(...request(arg), failure)
      if (!body.data || typeof body.data !== 'object') return rejectWithValue(failure)
      return body.data as PropertyOption
    } catch {
      return rejectWithValue(failure)
    }
  })
}

export const createPropertyOption = optionThunk<{ listType: ListType; name: string }>(
  'admin/realEstatePropertyOptions/create',
  'Failed to add option',
  (body) => ['/admin/real-estate/property-options', { method: 'POST', body: JSON.stringify(body) }],
)

export const updatePropertyOption = optionThunk<{ id: string; name: string }>(
  'admin/realEstatePropertyOptions/update',
  'Failed to update option',
  ({ id, name }) => [optionPath(id), { method: 'PATCH', body: JSON.stringify({ name }) }],
)

export const deletePropertyOption = createAsyncThunk<
  { id: string; listType: ListType },
  { id: string; listType: ListType },
  { rejectValue: string }
>('admin/realEstatePropertyOptions/delete', async ({ id, listType }, { rejectWithValue }) => {
  const failure = 'Failed to delete option'
  try {
    await send(optionPath(id), { method: 'DELETE' }, failure)
    return { id, listType }
  } catch {
    return rejectWithValue(failure)
  }
})

const changes = [createPropertyOption, updatePropertyOption, deletePropertyOption] as const

const propertyOptionsSlice = createSlice({
  name: 'adminRealEstatePropertyOptions',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchPropertyOptions.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchPropertyOptions.fulfilled, (state, action) => {
        state.loading = false
        state.byListType[action.payload.listType] = action.payload.items
      })
      .addCase(fetchPropertyOptions.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(createPropertyOption.fulfilled, (state, action) => {
        const list = state.byListType[action.payload.listType]
        if (list) list.push(action.payload)
      })
      .addCase(updatePropertyOption.fulfilled, (state, action) => {
        const saved = action.payload
        for (const listType of Object.keys(state.byListType) as ListType[]) {
          state.byListType[listType] = state.byListType[listType].map((o) => (o.id === saved.id ? saved : o))
        }
      })
      .addCase(deletePropertyOption.fulfilled, (state, action) => {
        const { id, listType } = action.payload
        state.byListType[listType] = state.byListType[listType].filter((o) => o.id !== id)
      })
    builder
      .addMatcher(isPending(...changes), (state) => {
        state.actionLoading = true
      })
      .addMatcher(isFulfilled(...changes), (state) => {
        state.actionLoading = false
      })
      .addMatcher(isRejected(...changes), (state, action) => {
        state.actionLoading = false
        state.error = (action.payload as string | undefined) ?? 'Error'
      })
  },
})

export default propertyOptionsSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    realEstatePropertyOptions: PropertyOptionsState
  }
}

export interface PropertyOptionsRootState {
  admin: { realEstatePropertyOptions: PropertyOptionsState }
}

export const selectOptionsOf = (listType: ListType) => (state: PropertyOptionsRootState) =>
  state.admin.realEstatePropertyOptions.byListType[listType]
export const selectOptionsLoading = (state: PropertyOptionsRootState) => state.admin.realEstatePropertyOptions.loading
export const selectOptionsActionLoading = (state: PropertyOptionsRootState) => state.admin.realEstatePropertyOptions.actionLoading
