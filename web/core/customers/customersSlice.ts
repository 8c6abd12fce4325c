// The business's customers: the loaded page of the list and the changes made from the customers page.
import { createAsyncThunk, createSlice, isAnyOf, type PayloadAction } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import type { Customer, CustomerId } from '@ui/customer-quick-search'

/** How far a running import has come: rows answered by the server out of all rows. */
export interface ImportProgress {
  sent: number
  total: number
}

export interface CustomersState {
  items: Customer[]
  total: number
  loading: boolean
  actionLoading: boolean
  error: string | null
  /** Set while an import runs. */
  importProgress: ImportProgress | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: CustomersState = {
  items: [],
  total: 0,
  loading: true,
  actionLoading: false,
  error: null,
  importProgress: null,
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

type Answer = {
  data?: unknown
  total?: number
  error?: string
  message?: string
  imported?: number
  skipped?: number
  batchId?: unknown
} | null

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

/** Resolves with the created record, so that a caller can pick exactly that customer. */
export const createCustomer = createAsyncThunk<Customer, CustomerForm, { rejectValue: string }>(
  'admin/customers/create',
  async (form, { rejectWithValue }) => {
    const failure = 'Failed to create customer'
    try {
      const answer = await change('/admin/customers', { method: 'POST', body: JSON.stringify(form) }, failure)
      const created = answer?.data as Customer | undefined
      if (!created || typeof created !== 'object' || created.id === undefined) return rejectWithValue(failure)
      return created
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

/** Rows a request carries at most; the server's body limit is far above a thousand plain rows. */
export const IMPORT_BATCH_ROWS = 1000
/** JSON bytes a request carries at most, so that rows with long notes still fit the server's 1 MiB limit. */
export const IMPORT_BATCH_BYTES = 700 * 1024

/** The rows cut into consecutive requests of at most maxRows rows and maxBytes of JSON (a larger row goes alone). */
export function importBatches(
  rows: CustomerImportRow[],
  maxRows = IMPORT_BATCH_ROWS,
  maxBytes = IMPORT_BATCH_BYTES,
): CustomerImportRow[][] {
  const encoder = new TextEncoder()
  const batches: CustomerImportRow[][] = []
  let batch: CustomerImportRow[] = []
  let bytes = 0
  for (const row of rows) {
    const size = encoder.encode(JSON.stringify(row)).length + 1
    if (batch.length > 0 && (batch.length >= maxRows || bytes + size > maxBytes)) {
      batches.push(batch)
      batch = []
      bytes = 0
    }
    batch.push(row)
    bytes += size
  }
  if (batch.length > 0) batches.push(batch)
  return batches
}

export interface ImportOutcome {
  imported: number
  skipped: number
}

/** One request's counts: the answer's own (top level, else inside data), else every row sent as imported. */
function importCounts(answer: Answer, sent: number): ImportOutcome & { batchId?: string } {
  const data = (answer?.data && typeof answer.data === 'object' ? answer.data : {}) as Record<string, unknown>
  const count = (top: unknown, inner: unknown) => (typeof top === 'number' ? top : typeof inner === 'number' ? inner : undefined)
  const batchId = answer?.batchId ?? data.batchId
  return {
    imported: count(answer?.imported, data.imported) ?? sent,
    skipped: count(answer?.skipped, data.skipped) ?? 0,
    batchId: typeof batchId === 'string' || typeof batchId === 'number' ? String(batchId) : undefined,
  }
}

const grouped = (n: number) => n.toLocaleString('en-US')

/** Why an import that had already imported some rows stopped, and what did not get in. */
export function stoppedImportText(reason: string, imported: number, notSent: number): string {
  return (
    `Import stopped: ${reason}. ${grouped(imported)} customer${imported === 1 ? ' was' : 's were'} imported before it; ` +
    `the remaining ${grouped(notSent)} row${notSent === 1 ? ' was' : 's were'} not imported.`
  )
}

/**
 * Sends the ready rows in requests of about a thousand. The first answer names the import batch (the file
 * name labels it in the import history); every later request names it too, so that the whole file is one
 * batch. A failed request stops the import; the rejection says how many customers got in before it.
 */
export const importCustomers = createAsyncThunk<
  ImportOutcome,
  { rows: CustomerImportRow[]; filename?: string },
  { rejectValue: string; rejectedMeta: ImportOutcome }
>('admin/customers/import', async ({ rows, filename }, { dispatch, rejectWithValue }) => {
  const failure = 'Failed to import customers'
  let imported = 0
  let skipped = 0
  let sent = 0
  let batchId: string | undefined
  dispatch(importProgressed({ sent, total: rows.length }))
  for (const batch of importBatches(rows)) {
    const body = { rows: batch, ...(filename ? { filename } : {}), ...(batchId ? { batchId } : {}) }
    let answer: Answer
    try {
      answer = await change('/admin/customers/import', { method: 'POST', body: JSON.stringify(body) }, failure)
    } catch (error) {
      const reason = rejectText(error, failure)
      const text = sent === 0 ? reason : stoppedImportText(reason.replace(/\.$/, ''), imported, rows.length - sent)
      return rejectWithValue(text, { imported, skipped })
    }
    const counts = importCounts(answer, batch.length)
    imported += counts.imported
    skipped += counts.skipped
    batchId ??= counts.batchId
    sent += batch.length
    dispatch(importProgressed({ sent, total: rows.length }))
  }
  return { imported, skipped }
})

const changes = [createCustomer, updateCustomer, deleteCustomer, importCustomers] as const

const customersSlice = createSlice({
  name: 'adminCustomers',
  initialState,
  reducers: {
    importProgressed(state, action: PayloadAction<ImportProgress>) {
      state.importProgress = action.payload
    },
  },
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
    builder.addMatcher(isAnyOf(importCustomers.fulfilled, importCustomers.rejected), (state) => {
      state.importProgress = null
    })
  },
})

const { importProgressed } = customersSlice.actions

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
export const selectCustomersImportProgress = (state: CustomersRootState) => state.admin.customers.importProgress
