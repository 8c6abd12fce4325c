// The business's expense categories.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { addBusyCases } from '@core/busyCases'
import { readData, send } from './financeRequests'

export interface ExpenseCategory {
  id: string
  name: string
  description?: string | null
  color?: string | null
}

export interface ExpenseCategoriesState {
  items: ExpenseCategory[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: ExpenseCategoriesState = { items: [], loading: true, actionLoading: false, error: null }

export interface CategoryBody {
  name: string
  description: string
  color: string
}

export const fetchExpenseCategories = createAsyncThunk<ExpenseCategory[], void, { rejectValue: string }>(
  'admin/expenseCategories/fetch',
  async (_, { rejectWithValue }) => {
    try {
      const data = await readData('/admin/expense-categories')
      return Array.isArray(data) ? (data as ExpenseCategory[]) : []
    } catch {
      return rejectWithValue('Failed to load')
    }
  },
)

export const createExpenseCategory = createAsyncThunk<void, CategoryBody, { rejectValue: string }>(
  'admin/expenseCategories/create',
  async (body, { rejectWithValue }) => {
    const refused = await send('/admin/expense-categories', 'POST', body, 'Failed to create')
    if (refused) return rejectWithValue(refused)
  },
)

export const updateExpenseCategory = createAsyncThunk<void, CategoryBody & { id: string }, { rejectValue: string }>(
  'admin/expenseCategories/update',
  async ({ id, ...body }, { rejectWithValue }) => {
    const refused = await send(`/admin/expense-categories/${encodeURIComponent(id)}`, 'PATCH', body, 'Failed to update')
    if (refused) return rejectWithValue(refused)
  },
)

export const deleteExpenseCategory = createAsyncThunk<void, string, { rejectValue: string }>(
  'admin/expenseCategories/delete',
  async (id, { rejectWithValue }) => {
    const refused = await send(`/admin/expense-categories/${encodeURIComponent(id)}`, 'DELETE', undefined, 'Failed to delete')
    if (refused) return rejectWithValue(refused)
  },
)

const expenseCategoriesSlice = createSlice({
  name: 'admin/expenseCategories',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchExpenseCategories.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchExpenseCategories.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload
      })
      .addCase(fetchExpenseCategories.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load'
      })
    addBusyCases(builder, 'actionLoading', [createExpenseCategory, updateExpenseCategory, deleteExpenseCategory])
  },
})

export default expenseCategoriesSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    expenseCategories: ExpenseCategoriesState
  }
}

export interface ExpenseCategoriesRootState {
  admin: { expenseCategories: ExpenseCategoriesState }
}

export const selectExpenseCategories = (state: ExpenseCategoriesRootState) => state.admin.expenseCategories.items
export const selectExpenseCategoriesLoading = (state: ExpenseCategoriesRootState) => state.admin.expenseCategories.loading
export const selectExpenseCategoriesActionLoading = (state: ExpenseCategoriesRootState) =>
  state.admin.expenseCategories.actionLoading
export const selectExpenseCategoriesError = (state: ExpenseCategoriesRootState) => state.admin.expenseCategories.error
