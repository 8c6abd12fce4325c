// Slice "myBusinesses": the main business and its branches, and the changes made to them.
import { createAsyncThunk, createSlice, isFulfilled, isPending, isRejected } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'

export type BusinessStatus = 'Active' | 'Blocked'

export interface BusinessBranch {
  id: string
  name: string
  phone: string | null
  country: string | null
  isMain: boolean
  businessType: string | null
  status: BusinessStatus | string
}

export interface MyBusinessesState {
  main: BusinessBranch | null
  branches: BusinessBranch[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

export const initialState: MyBusinessesState = { main: null, branches: [], loading: true, actionLoading: false, error: null }

export interface BranchFields {
  name: string
  phone?: string
  country?: string
}

async function bodyOf(res: Response): Promise<unknown> {
  try {
    return await res.json()
  } catch {
    return null
  }
}

/** Sends the change; rejects with the server's text (error or message), else the failure. */
async function change(path: string, init: RequestInit, failure: string): Promise<void> {
  let res: Response
  try {
    res = await apiFetch(path, init)
  } catch {
    throw new Error(failure)
  }
  if (!res.ok) {
    const body = (await bodyOf(res)) as { error?: unknown; message?: unknown } | null
    const text = typeof body?.error === 'string' && body.error.trim() ? body.error.trim() : errorMessage(body, failure)
    throw new Error(text)
  }
}

const branchPath = (id: string) => `/admin/branches/${encodeURIComponent(id)}`

export const fetchMyBusinesses = createAsyncThunk<
  { main: BusinessBranch | null; branches: BusinessBranch[] },
  void,
  { rejectValue: string }
>('admin/myBusinesses/fetch', async (_, { rejectWithValue }) => {
  const failure = 'Failed to load businesses'
  try {
    const res = await apiFetch('/admin/branches')
    if (!res.ok) return rejectWithValue(failure)
    const body = (await bodyOf(res)) as { data?: { main?: BusinessBranch | null; branches?: BusinessBranch[] | null } } | null
    const data = body?.data ?? {}
    return { main: data.main ?? null, branches: Array.isArray(data.branches) ? data.branches : [] }
  } catch {
    return rejectWithValue(failure)
  }
})

function changeThunk<Arg>(type: string, failure: string, toRequest: (arg: Arg) => [string, RequestInit]) {
  return createAsyncThunk<void, Arg, { rejectValue: string }>(type, async (arg, { rejectWithValue }) => {
    try {
      await change(...toRequest(arg), failure)
    } catch (e) {
      return rejectWithValue(e instanceof Error ? e.message : failure)
    }
  })
}

export const addBranch = changeThunk<BranchFields>('admin/myBusinesses/addBranch', 'Failed to add branch', (body) => [
  '/admin/branches',
  { method: 'POST', body: JSON.stringify(body) },
])

export const updateBranch = changeThunk<BranchFields & { id: string }>(
  'admin/myBusinesses/updateBranch',
  'Failed to update branch',
  ({ id, ...body }) => [branchPath(id), { method: 'PATCH', body: JSON.stringify(body) }],
)

/**
 * The main business's name, phone and location through the business settings. The settings follow the
 * branch header, so the request names the main business itself even while a branch is active.
 */
export const updateMain = changeThunk<{ id: string; name: string; phone: string; country: string }>(
  'admin/myBusinesses/updateMain',
  'Failed to update business',
  ({ id, ...fields }) => ['/admin/settings', { method: 'PATCH', body: JSON.stringify(fields), headers: { 'X-Branch-Id': id } }],
)

export const deleteBranch = changeThunk<string>('admin/myBusinesses/delete', 'Failed to delete branch', (id) => [
  branchPath(id),
  { method: 'DELETE' },
])

const changes = [addBranch, updateBranch, updateMain, deleteBranch] as const

const myBusinessesSlice = createSlice({
  name: 'myBusinesses',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchMyBusinesses.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchMyBusinesses.fulfilled, (state, action) => {
        state.loading = false
        state.main = action.payload.main
        state.branches = action.payload.branches
      })
      .addCase(fetchMyBusinesses.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
      .addMatcher(isPending(...changes), (state) => {
        state.actionLoading = true
      })
      .addMatcher(isFulfilled(...changes), (state) => {
        state.actionLoading = false
      })
      .addMatcher(isRejected(...changes), (state) => {
        state.actionLoading = false
      })
  },
})

export default myBusinessesSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    myBusinesses: MyBusinessesState
  }
}

export interface MyBusinessesRootState {
  admin: { myBusinesses: MyBusinessesState }
}

export const selectMyBusinesses = (state: MyBusinessesRootState) => state.admin.myBusinesses
