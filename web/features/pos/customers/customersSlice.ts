// The business's customers: the loaded page of the list and the changes made from the customers page.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import type { Customer, CustomerId } from '@ui/customer-quick-search'

export interface CustomersState {
  items: Customer[]
  total: number
  loading: boolean
  actionLoading: boolean
  error: string | null
}

export const initialState: CustomersState = {
  items: [],
  total: 0,
  loading: false,
  actionLoading: false,
  error: null,
}

export interface CustomerForm {
  name: string
  phone: string
  email: string
  address: string
  notes: string
}

export const emptyCustomerForm: CustomerForm = { name: '', phone: '', email: '', address: '', notes: '' }

/** One spreadsheet row ready to send; empty values are left out. */
export interface CustomerImportRow {
  name: string
  phone?: string
  email?: string
  address?: string
  notes?: string
  joinedDate?: string
  customerId?: string
}

export interface FetchCustomersArgs {
  page: number
  limit: number
  search?: string
}

type Answer = { data?: unknown; total?: number; error?: string; message?: string; imported?: number } | null

async function readAnswer(res: Response): Promise<Answer> {
  try {
    return (await res.json()) as Answer
  } catch {
    return null
  }
}

/** The rejection text of a failed change: the answer's error, else its message, else the fallback. */
function failureText(answer: Answer, fallback: string): string {
  return answer?.error || answer?.message || fallback
}

/** Runs a change request; rejects with the answer's text or the fallback. */
async function change(path: string, init: RequestInit, fallback: string): Promise<Answer> {
  let res: Response
  try {
    res = await apiFetch(path, init)
  } catch {
    throw new Error(fallback)
  }
  const answer = await readAnswer(res)
  if (!res.ok) throw new Error(failureText(answer, fallback))
  return answer
}

const rejectText = (error: unknown, fallback: string) => (error instanceof Error && error.message) || fallback

export const fetchCustomers = createAsyncThunk<
  { items: Customer[]; total: number },
  FetchCustomersArgs,
  { rejectValue: string }
>('admin/customers/fetch', async ({ page, limit, search }, { rejectWithValue }) => {
  const failure = 'Failed to load customers'
  try {
    const query = new URLSearchParams({ page: String(page), limit: String(limit) })
    if (search) query.set('search', search)
    const res = await apiFetch(`/admin/customers?${query.toString()}`)
    if (!res.ok) return rejectWithValue(failure)
    const body = await readAnswer(res)
    return { items: Array.isArray(body?.data) ? (body.data as Customer[]) : [], total: Number(body?.total) || 0 }
  } catch {
    return rejectWithValue(failure)
  }
})

export const createCustomer = createAsyncThunk<void, CustomerForm, { rejectValue: string }>(
  'admin/customers/create',
  async (form, { rejectWithValue }) => {
    const failure = 'Failed to create customer'
    try {
      await change('/admin/customers', { method: 'POST', body: JSON.stringify(form) }, failure)
    } catch (error) {
      return rejectWithValue(rejectText(error, failure))
    }
  },
)

export const updateCustomer = createAsyncThunk<
  void,
  { id: CustomerId } & Partial<CustomerForm>,
  { rejectValue: string }
>('admin/customers/update', async ({ id, ...fields }, { rejectWithValue }) => {
  const failure = 'Failed to update customer'
  try {
    await change(`/admin/customers/${encodeURIComponent(String(id))}`, { method: 'PATCH', body: JSON.stringify(fields) }, failure)
  } catch (error) {
    return rejectWithValue(rejectText(error, failure))
  }
})

export const deleteCustomer = createAsyncThunk<void, CustomerId, { rejectValue: string }>(
  'admin/customers/delete',
  async (id, { rejectWithValue }) => {
    const failure = 'Failed to delete customer'
    try {
      await change(`/admin/customers/${encodeURIComponent(String(id))}`, { method: 'DELETE' }, failure)
    } catch (error) {
      return rejectWithValue(rejectText(error, failure))
    }
  },
)

/** Sends the ready rows; the file name labels the batch in the import history. */
export const importCustomers = createAsyncThunk<
  { imported: number },
  { rows: CustomerImportRow[]; filename?: string },
  { rejectValue: string }
>('admin/customers/import', async ({ rows, filename }, { rejectWithValue }) => {
  const failure = 'Failed to import customers'
  try {
    const answer = await change(
      '/admin/customers/import',
      { method: 'POST', body: JSON.stringify(filename ? { rows, filename } : { rows }) },
      failure,
    )
    const data = answer?.data as { imported?: unknown } | undefined
    const imported = typeof answer?.imported === 'number' ? answer.imported : data?.imported
    return { imported: typeof imported === 'number' ? imported : rows.length }
  } catch (error) {
    return rejectWithValue(rejectText(error, failure))
  }
})

const changes = [createCustomer, updateCustomer, deleteCustomer, importCustomers] as const

const customersSlice = createSlice({
  name: 'adminCustomers',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchCustomers.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchCustomers.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload.items
        state.total = action.payload.total
      })
      .addCase(fetchCustomers.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load customers'
      })
    for (const thunk of changes) {
      builder
        .addCase(thunk.pending, (state) => {
          state.actionLoading = true
          state.error = null
        })
        .addCase(thunk.fulfilled, (state) => {
          state.actionLoading = false
        })
        .addCase(thunk.rejected, (state, action) => {
          state.actionLoading = false
          state.error = (action.payload as string | undefined) ?? null
        })
    }
  },
})

export default customersSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    customers: CustomersState
  }
}

/** Any state that holds this slice at admin.customers. */
export interface CustomersRootState {
  admin: { customers: CustomersState }
}

export const selectCustomers = (state: CustomersRootState) => state.admin.customers.items
export const selectCustomersTotal = (state: CustomersRootState) => state.admin.customers.total
export const selectCustomersLoading = (state: CustomersRootState) => state.admin.customers.loading
export const selectCustomersActionLoading = (state: CustomersRootState) => state.admin.customers.actionLoading
export const selectCustomersError = (state: CustomersRootState) => state.admin.customers.error
