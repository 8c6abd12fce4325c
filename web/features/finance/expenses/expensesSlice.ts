// The business's expenses, as the server filters them.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { addBusyCases } from '@core/busyCases'
import type { ApprovalStatus } from './expenseRules'
import { queryOf, readData, send } from './financeRequests'

export interface NamedLink {
  id: string
  name: string
}

export interface Expense {
  id: string
  title: string
  amount: number
  currency?: string | null
  amountInUSD?: number | null
  expenseDate: string
  category?: NamedLink | null
  budget?: NamedLink | null
  notes?: string | null
  receiptUrl?: string | null
  status: ApprovalStatus
  adminNotes?: string | null
}

export interface ExpensesState {
  items: Expense[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: ExpensesState = { items: [], loading: true, actionLoading: false, error: null }

export interface ExpenseFilters {
  budgetId?: string
  categoryId?: string
  status?: string
  from?: string
  to?: string
}

export interface ExpenseBody {
  title: string
  amount: number
  expenseDate: string
  categoryId?: string | null
  budgetId?: string | null
  notes?: string | null
  receiptUrl?: string | null
  status: ApprovalStatus
  currency: string
  amountInUSD?: number
}

export const fetchExpenses = createAsyncThunk<Expense[], ExpenseFilters | undefined, { rejectValue: string }>(
  'admin/expenses/fetch',
  async (filters = {}, { rejectWithValue }) => {
    const query = queryOf([
      ['budgetId', filters.budgetId],
      ['categoryId', filters.categoryId],
      ['status', filters.status],
      ['from', filters.from],
      ['to', filters.to],
    ])
    try {
      const data = await readData(`/admin/expenses${query}`)
      return Array.isArray(data) ? (data as Expense[]) : []
    } catch {
      return rejectWithValue('Failed to load')
    }
  },
)

export const createExpense = createAsyncThunk<void, ExpenseBody, { rejectValue: string }>(
  'admin/expenses/create',
  async (body, { rejectWithValue }) => {
    const refused = await send('/admin/expenses', 'POST', body, 'Failed to create')
    if (refused) return rejectWithValue(refused)
  },
)

export const updateExpense = createAsyncThunk<void, ExpenseBody & { id: string }, { rejectValue: string }>(
  'admin/expenses/update',
  async ({ id, ...body }, { rejectWithValue }) => {
    const refused = await send(`/admin/expenses/${encodeURIComponent(id)}`, 'PATCH', body, 'Failed to update')
    if (refused) return rejectWithValue(refused)
  },
)

interface Decision {
  id: string
  adminNotes?: string
}

export const approveExpense = createAsyncThunk<void, Decision, { rejectValue: string }>(
  'admin/expenses/approve',
  async ({ id, adminNotes }, { rejectWithValue }) => {
    const refused = await send(`/admin/expenses/${encodeURIComponent(id)}/approve`, 'PATCH', { adminNotes }, 'Failed to approve')
    if (refused) return rejectWithValue('Failed to approve')
  },
)

export const rejectExpense = createAsyncThunk<void, Decision, { rejectValue: string }>(
  'admin/expenses/reject',
  async ({ id, adminNotes }, { rejectWithValue }) => {
    const refused = await send(`/admin/expenses/${encodeURIComponent(id)}/reject`, 'PATCH', { adminNotes }, 'Failed to reject')
    if (refused) return rejectWithValue('Failed to reject')
  },
)

export const deleteExpense = createAsyncThunk<void, string, { rejectValue: string }>(
  'admin/expenses/delete',
  async (id, { rejectWithValue }) => {
    const refused = await send(`/admin/expenses/${encodeURIComponent(id)}`, 'DELETE', undefined, 'Failed to delete')
    if (refused) return rejectWithValue(refused)
  },
)

const expensesSlice = createSlice({
  name: 'admin/expenses',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchExpenses.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchExpenses.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload
      })
      .addCase(fetchExpenses.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load'
      })
    addBusyCases(builder, 'actionLoading', [createExpense, updateExpense, approveExpense, rejectExpense, deleteExpense])
  },
})

export default expensesSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    expenses: ExpensesState
  }
}

export interface ExpensesRootState {
  admin: { expenses: ExpensesState }
}

export const selectExpenses = (state: ExpensesRootState) => state.admin.expenses.items
export const selectExpensesLoading = (state: ExpensesRootState) => state.admin.expenses.loading
export const selectExpensesActionLoading = (state: ExpensesRootState) => state.admin.expenses.actionLoading
export const selectExpensesError = (state: ExpensesRootState) => state.admin.expenses.error
