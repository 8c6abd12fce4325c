// The business's project clients, and the requests of their invoices (whose answers the clients page keeps
// in its own state), each rejecting with its fixed text.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'
import { addBusyCases } from '@core/busyCases'

export type Decimal = number | string | null | undefined

export interface ProjectClient {
  id: string
  name: string
  contactPerson?: string
  email?: string
  phone?: string
  company?: string
  notes?: string
}

export interface PortalStatus {
  hasPortalAccess: boolean
  email: string | null
}

export interface InvoiceInstallment {
  id: string
  installmentNumber: number
  amount: Decimal
  dueDate?: string | null
  status: string
  paidAt?: string | null
}

export interface InvoiceLineItem {
  description: string
  amount: Decimal
}

export interface ClientInvoice {
  id: string
  /** The business's number of the invoice ("CI-0001"). */
  invoiceNumber?: string
  lineItems: InvoiceLineItem[]
  notes?: string
  taxRate: Decimal
  currency?: string | null
  /** When payment is due ("YYYY-MM-DD"); none: on receipt. */
  dueDate?: string | null
  subtotal: Decimal
  taxAmount: Decimal
  total: Decimal
  amountPaid: Decimal
  status: string
  installmentsEnabled?: boolean
  installments?: InvoiceInstallment[]
  thirdPartyEnabled?: boolean
  thirdPartyPercentage?: Decimal
  thirdPartyAmount?: Decimal
  showThirdPartyToClient?: boolean
  sentToClientAt?: string | null
  paymentProofUrl?: string | null
  paymentSubmittedAt?: string | null
  createdAt?: string
}

export interface InvoiceSummary {
  byCurrency: Record<string, { earning: number; paid: number; pending: number }>
}

export interface ClientBody {
  name: string
  contactPerson?: string
  email?: string
  phone?: string
  company?: string
  notes?: string
}

export interface InvoiceBody {
  lineItems: Array<{ description: string; amount: number }>
  notes: string
  taxRate: number
  currency?: string
  dueDate: string | null
  thirdPartyEnabled: boolean
  thirdPartyPercentage: number
  showThirdPartyToClient: boolean
  sendToClient: boolean
  installmentsEnabled: boolean
  installments: Array<{ installmentNumber: number; amount: number; dueDate: string }>
}

export interface ProjectClientsState {
  items: ProjectClient[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

export const initialState: ProjectClientsState = { items: [], loading: true, actionLoading: false, error: null }

const C = (id: string) => `/admin/project-clients/${encodeURIComponent(id)}`
const I = (clientId: string, invoiceId: string) => `${C(clientId)}/invoices/${encodeURIComponent(invoiceId)}`

async function readBody(res: Response): Promise<unknown> {
  try {
    return await res.json()
  } catch {
    return null
  }
}

/** A request's answer `data`; throws the refusal text (the server's, with `useAnswer`) or the failure. */
async function call(path: string, init: RequestInit | undefined, failure: string, useAnswer: boolean): Promise<unknown> {
  let res: Response
  try {
    res = await apiFetch(path, init)
  } catch {
    throw new Error(failure)
  }
  const body = await readBody(res)
  if (!res.ok) throw new Error(useAnswer ? errorMessage(body, failure) : failure)
  return (body as { data?: unknown } | null)?.data
}

const jsonInit = (method: string, body?: unknown, idempotencyKey?: string): RequestInit => ({
  method,
  body: body === undefined ? undefined : JSON.stringify(body),
  headers: idempotencyKey ? { 'Idempotency-Key': idempotencyKey } : undefined,
})

const reason = (e: unknown, failure: string) => (e instanceof Error && e.message ? e.message : failure)
const asList = <T>(data: unknown): T[] => (Array.isArray(data) ? (data as T[]) : [])

export const fetchProjectClients = createAsyncThunk<ProjectClient[], void, { rejectValue: string }>(
  'admin/projectClients/fetch',
  async (_, { rejectWithValue }) => {
    try {
      return asList<ProjectClient>(await call('/admin/project-clients', undefined, 'Failed to load', false))
    } catch {
      return rejectWithValue('Failed to load')
    }
  },
)

export const createProjectClient = createAsyncThunk<ProjectClient, ClientBody, { rejectValue: string }>(
  'admin/projectClients/create',
  async (body, { rejectWithValue }) => {
    try {
      return (await call('/admin/project-clients', jsonInit('POST', body), 'Failed to create', true)) as ProjectClient
    } catch (e) {
      return rejectWithValue(reason(e, 'Failed to create'))
    }
  },
)

export const updateProjectClient = createAsyncThunk<void, ClientBody & { id: string }, { rejectValue: string }>(
  'admin/projectClients/update',
  async ({ id, ...body }, { rejectWithValue }) => {
    try {
      await call(C(id), jsonInit('PATCH', body), 'Failed to update', true)
    } catch (e) {
      return rejectWithValue(reason(e, 'Failed to update'))
    }
  },
)

export const deleteProjectClient = createAsyncThunk<void, string, { rejectValue: string }>(
  'admin/projectClients/delete',
  async (id, { rejectWithValue }) => {
    try {
      await call(C(id), jsonInit('DELETE'), 'Failed to delete', false)
    } catch {
      return rejectWithValue('Failed to delete')
    }
  },
)

export const fetchInvoiceSummary = createAsyncThunk<InvoiceSummary, void, { rejectValue: string }>(
  'admin/projectClients/invoiceSummary',
  async (_, { rejectWithValue }) => {
    try {
      const data = (await call('/admin/project-clients/invoice-summary', undefined, 'Failed to load summary', false)) as
        | InvoiceSummary
        | null
      return { byCurrency: data?.byCurrency ?? {} }
    } catch {
      return rejectWithValue('Failed to load summary')
    }
  },
)

export const fetchClientInvoices = createAsyncThunk<ClientInvoice[], string, { rejectValue: string }>(
  'admin/projectClients/invoices/fetch',
  async (clientId, { rejectWithValue }) => {
    try {
      return asList<ClientInvoice>(await call(`${C(clientId)}/invoices`, undefined, 'Failed to load invoices', false))
    } catch {
      return rejectWithValue('Failed to load invoices')
    }
  },
)

export const createClientInvoice = createAsyncThunk<ClientInvoice, { clientId: string; body: InvoiceBody }, { rejectValue: string }>(
  'admin/projectClients/invoices/create',
  async ({ clientId, body }, { rejectWithValue }) => {
    try {
      return (await call(`${C(clientId)}/invoices`, jsonInit('POST', body), 'Failed to create invoice', false)) as ClientInvoice
    } catch {
      return rejectWithValue('Failed to create invoice')
    }
  },
)

export const updateClientInvoice = createAsyncThunk<
  ClientInvoice,
  { clientId: string; invoiceId: string; body: InvoiceBody },
  { rejectValue: string }
>('admin/projectClients/invoices/update', async ({ clientId, invoiceId, body }, { rejectWithValue }) => {
  try {
    return (await call(I(clientId, invoiceId), jsonInit('PATCH', body), 'Failed to update invoice', false)) as ClientInvoice
  } catch {
    return rejectWithValue('Failed to update invoice')
  }
})

export const deleteClientInvoice = createAsyncThunk<void, { clientId: string; invoiceId: string }, { rejectValue: string }>(
  'admin/projectClients/invoices/delete',
  async ({ clientId, invoiceId }, { rejectWithValue }) => {
    try {
      await call(I(clientId, invoiceId), jsonInit('DELETE'), 'Failed to delete invoice', false)
    } catch {
      return rejectWithValue('Failed to delete invoice')
    }
  },
)

export const payClientInstallment = createAsyncThunk<
  ClientInvoice,
  { clientId: string; invoiceId: string; installmentId: string; idempotencyKey?: string },
  { rejectValue: string }
>('admin/projectClients/invoices/payInstallment', async ({ clientId, invoiceId, installmentId, idempotencyKey }, { rejectWithValue }) => {
  try {
    const path = `${I(clientId, invoiceId)}/installments/${encodeURIComponent(installmentId)}/pay`
    return (await call(path, jsonInit('PATCH', undefined, idempotencyKey), 'Failed to pay installment', false)) as ClientInvoice
  } catch {
    return rejectWithValue('Failed to pay installment')
  }
})

export const recordClientPayment = createAsyncThunk<
  ClientInvoice,
  { clientId: string; invoiceId: string; amount: number; note?: string; idempotencyKey?: string },
  { rejectValue: string }
>('admin/projectClients/invoices/recordPayment', async ({ clientId, invoiceId, amount, note, idempotencyKey }, { rejectWithValue }) => {
  try {
    const init = jsonInit('PATCH', { amount, note }, idempotencyKey)
    return (await call(`${I(clientId, invoiceId)}/record-payment`, init, 'Failed to record payment', true)) as ClientInvoice
  } catch (e) {
    return rejectWithValue(reason(e, 'Failed to record payment'))
  }
})

const projectClientsSlice = createSlice({
  name: 'admin/projectClients',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchProjectClients.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchProjectClients.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload
      })
      .addCase(fetchProjectClients.rejected, (state, action) => {
        state.loading = false
        state.items = []
        state.error = action.payload ?? 'Failed to load'
      })
      // A new client is in the list at once, so a picker can show it before the list is read again.
      .addCase(createProjectClient.fulfilled, (state, action) => {
        state.actionLoading = false
        if (action.payload?.id && !state.items.some((c) => c.id === action.payload.id)) state.items.push(action.payload)
      })
    addBusyCases(builder, 'actionLoading', [createProjectClient], { settle: false })
    addBusyCases(builder, 'actionLoading', [updateProjectClient, deleteProjectClient])
  },
})

export default projectClientsSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    projectClients: ProjectClientsState
  }
}

export interface ProjectClientsRootState {
  admin: { projectClients: ProjectClientsState }
}

export const selectProjectClients = (state: ProjectClientsRootState) => state.admin.projectClients.items
export const selectProjectClientsLoading = (state: ProjectClientsRootState) => state.admin.projectClients.loading
export const selectProjectClientsActionLoading = (state: ProjectClientsRootState) => state.admin.projectClients.actionLoading
export const selectProjectClientsError = (state: ProjectClientsRootState) => state.admin.projectClients.error
