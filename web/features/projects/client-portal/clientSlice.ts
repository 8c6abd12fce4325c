// The project client's own portal (/client/*): the dashboard, the assigned projects with their figures,
// one project's entries, and the invoices with their payment proofs. The server scopes every answer to
// the signed-in client.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'
import type { ClientInvoice } from '../clients/projectClientsSlice'

export interface ClientDashboard {
  totalProjects: number
  activeProjects: number
  totalIncomeUSD: number
  totalExpenseUSD: number
  netProfitUSD: number
  projects: { id: string; name: string; status: string; profit: number; income: number }[]
}

export interface ClientProjectRow {
  id: string
  name: string
  status: string
  description?: string
  totalIncome: number
  totalExpense: number
  profit: number
}

export interface ClientIncome {
  amount: number
  amountInUSD?: number | null
  currency?: string | null
  description?: string | null
  category?: string | null
  incomeDate?: string | null
  itemCost?: number | null
  itemCostType?: string | null
  taxAmount?: number | null
  taxAmountType?: string | null
  quantity?: number | null
}

export interface ClientExpense {
  amount: number
  amountInUSD?: number | null
  description?: string | null
  category?: string | null
  expenseDate?: string | null
}

export interface ClientMilestone {
  id: string
  title: string
  dueDate?: string | null
  amount?: number | null
  amountInUSD?: number | null
  status: string
}

export interface ClientProjectDetail {
  project: {
    id?: string
    name: string
    status: string
    description?: string | null
    startDate?: string | null
    endDate?: string | null
    marketplace?: string | null
    accountCode?: string | null
    estimatedBudget?: number | null
    monthlyRevenuePlan?: number | null
    isMilestone?: boolean
  }
  incomes: ClientIncome[]
  expenses: ClientExpense[]
  milestones: ClientMilestone[]
}

export interface ClientState {
  dashboard: ClientDashboard | null
  projects: ClientProjectRow[]
  projectDetail: ClientProjectDetail | null
  invoices: ClientInvoice[]
  invoicesLoading: boolean
  loading: boolean
  detailLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: ClientState = {
  dashboard: null,
  projects: [],
  projectDetail: null,
  invoices: [],
  invoicesLoading: true,
  loading: true,
  detailLoading: false,
  error: null,
}

type Reject = { rejectValue: string }

/** The answer's data; a failure status throws the answer's message, else the fallback. */
async function read(path: string, fallback: string, init?: RequestInit): Promise<unknown> {
  const res = await apiFetch(path, init)
  const body = (await res.json().catch(() => null)) as { data?: unknown } | null
  if (!res.ok) throw new Error(errorMessage(body, fallback))
  return body?.data
}
const text = (error: unknown, fallback: string) => (error instanceof Error && error.message) || fallback

export const fetchDashboard = createAsyncThunk<ClientDashboard, void, Reject>('client/fetchDashboard', async (_, { rejectWithValue }) => {
  try {
    return (await read('/client/dashboard', 'Failed')) as ClientDashboard
  } catch (error) {
    return rejectWithValue(text(error, 'Failed'))
  }
})

export const fetchProjects = createAsyncThunk<ClientProjectRow[], void, Reject>('client/fetchProjects', async (_, { rejectWithValue }) => {
  try {
    const data = await read('/client/projects', 'Failed')
    return Array.isArray(data) ? (data as ClientProjectRow[]) : []
  } catch (error) {
    return rejectWithValue(text(error, 'Failed'))
  }
})

export const fetchProject = createAsyncThunk<ClientProjectDetail, string>('client/fetchProject', async (id) => {
  return (await read(`/client/projects/${encodeURIComponent(id)}`, 'Failed')) as ClientProjectDetail
})

export const fetchInvoices = createAsyncThunk<ClientInvoice[], void, Reject>('client/fetchInvoices', async (_, { rejectWithValue }) => {
  try {
    const data = await read('/client/invoices', 'Failed to load invoices')
    return Array.isArray(data) ? (data as ClientInvoice[]) : []
  } catch {
    return rejectWithValue('Failed to load invoices')
  }
})

export const submitProof = createAsyncThunk<ClientInvoice, { invoiceId: string; proofUrl: string }, Reject>(
  'client/submitProof',
  async ({ invoiceId, proofUrl }, { rejectWithValue }) => {
    try {
      return (await read(`/client/invoices/${encodeURIComponent(invoiceId)}/submit-proof`, 'Failed to submit proof', {
        method: 'PATCH',
        body: JSON.stringify({ proofUrl }),
      })) as ClientInvoice
    } catch (error) {
      return rejectWithValue(text(error, 'Failed to submit proof'))
    }
  },
)

const clientSlice = createSlice({
  name: 'client',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchDashboard.pending, (state) => {
        state.loading = true
      })
      .addCase(fetchDashboard.fulfilled, (state, action) => {
        state.loading = false
        state.dashboard = action.payload
      })
      .addCase(fetchDashboard.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed'
      })
      .addCase(fetchProjects.pending, (state) => {
        state.loading = true
      })
      .addCase(fetchProjects.fulfilled, (state, action) => {
        state.loading = false
        state.projects = action.payload
      })
      .addCase(fetchProjects.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed'
      })
      .addCase(fetchProject.pending, (state) => {
        state.detailLoading = true
        state.projectDetail = null
      })
      .addCase(fetchProject.fulfilled, (state, action) => {
        state.detailLoading = false
        state.projectDetail = action.payload
      })
      .addCase(fetchProject.rejected, (state) => {
        state.detailLoading = false
      })
      .addCase(fetchInvoices.pending, (state) => {
        state.invoicesLoading = true
      })
      .addCase(fetchInvoices.fulfilled, (state, action) => {
        state.invoicesLoading = false
        state.invoices = action.payload
      })
      .addCase(fetchInvoices.rejected, (state, action) => {
        state.invoicesLoading = false
        state.error = action.payload ?? 'Failed to load invoices'
      })
      .addCase(submitProof.fulfilled, (state, action) => {
        state.invoices = state.invoices.map((inv) => (inv.id === action.payload.id ? action.payload : inv))
      })
  },
})

export default clientSlice.reducer

declare module '@core/store' {
  interface RootFeatureSlices {
    client: ClientState
  }
}

type WithClient = { client: ClientState }
export const selectClient = (state: WithClient) => state.client
