// The business's budgets with what was spent against them, their aggregate, and one budget's profit and loss.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { addBusyCases } from '@core/busyCases'
import type { RateUpdate } from './expenseRules'
import { queryOf, readData, send } from './financeRequests'

export type BudgetPeriod = 'monthly' | 'yearly' | 'custom'

export interface Budget {
  id: string
  name: string
  period: BudgetPeriod
  startDate: string
  endDate: string
  amount: number
  currency?: string | null
  amountInUSD?: number | null
  notes?: string | null
  spent?: number | null
  remaining?: number | null
}

export interface BudgetAggregate {
  totalBudgetUSD: number
  totalSpentAllUSD: number
  totalRemainingUSD: number
}

export interface BudgetSummary {
  totalRevenue: number
  totalExpenses: number
  netProfit: number
  spent: number
  remaining: number
  budget: { amount: number }
  expensesByCategory: Array<{ name: string; amount: number }>
}

export interface BudgetsState {
  items: Budget[]
  aggregate: BudgetAggregate
  summary: BudgetSummary | null
  loading: boolean
  summaryLoading: boolean
  actionLoading: boolean
  error: string | null
}

const zeros: BudgetAggregate = { totalBudgetUSD: 0, totalSpentAllUSD: 0, totalRemainingUSD: 0 }

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: BudgetsState = {
  items: [],
  aggregate: zeros,
  summary: null,
  loading: true,
  summaryLoading: false,
  actionLoading: false,
  error: null,
}

export interface BudgetBody {
  name: string
  period: BudgetPeriod
  startDate: string
  endDate: string
  amount: number
  currency: string
  notes: string
  amountInUSD?: number
}

/** A full change, or a rate update ({amountInUSD, basis}) that the server applies only while basis holds. */
export type BudgetUpdate = (BudgetBody & { id: string }) | RateUpdate

export const fetchBudgets = createAsyncThunk<
  { items: Budget[]; aggregate: BudgetAggregate },
  { from?: string; to?: string } | undefined,
  { rejectValue: string }
>('admin/budgets/fetch', async (range = {}, { rejectWithValue }) => {
  try {
    const data = (await readData(`/admin/budgets${queryOf([['from', range.from], ['to', range.to]])}`)) as {
      items?: unknown
      aggregate?: Partial<BudgetAggregate> | null
    } | null
    return {
      items: Array.isArray(data?.items) ? (data.items as Budget[]) : [],
      aggregate: { ...zeros, ...(data?.aggregate ?? {}) },
    }
  } catch {
    return rejectWithValue('Failed to load')
  }
})

export const fetchBudgetSummary = createAsyncThunk<BudgetSummary, string, { rejectValue: string }>(
  'admin/budgets/fetchSummary',
  async (id, { rejectWithValue }) => {
    try {
      const data = await readData(`/admin/budgets/${encodeURIComponent(id)}/summary`)
      if (!data || typeof data !== 'object') return rejectWithValue('Failed to load summary')
      return data as BudgetSummary
    } catch {
      return rejectWithValue('Failed to load summary')
    }
  },
)

export const createBudget = createAsyncThunk<void, BudgetBody, { rejectValue: string }>(
  'admin/budgets/create',
  async (body, { rejectWithValue }) => {
    const refused = await send('/admin/budgets', 'POST', body, 'Failed to create')
    if (refused) return rejectWithValue(refused)
  },
)

export const updateBudget = createAsyncThunk<void, BudgetUpdate, { rejectValue: string }>(
  'admin/budgets/update',
  async ({ id, ...body }, { rejectWithValue }) => {
    const refused = await send(`/admin/budgets/${encodeURIComponent(id)}`, 'PATCH', body, 'Failed to update')
    if (refused) return rejectWithValue(refused)
  },
)

export const deleteBudget = createAsyncThunk<void, string, { rejectValue: string }>(
  'admin/budgets/delete',
  async (id, { rejectWithValue }) => {
    const refused = await send(`/admin/budgets/${encodeURIComponent(id)}`, 'DELETE', undefined, 'Failed to delete')
    if (refused) return rejectWithValue(refused)
  },
)

const budgetsSlice = createSlice({
  name: 'admin/budgets',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchBudgets.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchBudgets.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload.items
        state.aggregate = action.payload.aggregate
      })
      .addCase(fetchBudgets.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load'
      })
      .addCase(fetchBudgetSummary.pending, (state) => {
        state.summaryLoading = true
        state.summary = null
      })
      .addCase(fetchBudgetSummary.fulfilled, (state, action) => {
        state.summaryLoading = false
        state.summary = action.payload
      })
      .addCase(fetchBudgetSummary.rejected, (state) => {
        state.summaryLoading = false
        state.summary = null
      })
    addBusyCases(builder, 'actionLoading', [createBudget, updateBudget, deleteBudget])
    // A rate update that went through holds for the listed budget too, so it is not checked again.
    builder.addMatcher(updateBudget.fulfilled.match, (state, action) => {
      const arg = action.meta.arg
      if (!('basis' in arg)) return
      const item = state.items.find((b) => b.id === arg.id)
      if (item) item.amountInUSD = arg.amountInUSD
    })
  },
})

export default budgetsSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    budgets: BudgetsState
  }
}

export interface BudgetsRootState {
  admin: { budgets: BudgetsState }
}

export const selectBudgets = (state: BudgetsRootState) => state.admin.budgets.items
export const selectBudgetAggregate = (state: BudgetsRootState) => state.admin.budgets.aggregate
export const selectBudgetSummary = (state: BudgetsRootState) => state.admin.budgets.summary
export const selectBudgetsLoading = (state: BudgetsRootState) => state.admin.budgets.loading
export const selectBudgetSummaryLoading = (state: BudgetsRootState) => state.admin.budgets.summaryLoading
export const selectBudgetsActionLoading = (state: BudgetsRootState) => state.admin.budgets.actionLoading
export const selectBudgetsError = (state: BudgetsRootState) => state.admin.budgets.error
