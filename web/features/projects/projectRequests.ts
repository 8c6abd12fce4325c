// The expense categories the project pages show and pick from. The finance area keeps them in its own
// slice; this load goes out under that slice's action type, so that its state fills without this area
// importing another area's module.
import { createAsyncThunk } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'

export interface ProjectExpenseCategory {
  id: string
  name: string
}

export const fetchExpenseCategoriesForProjects = createAsyncThunk<ProjectExpenseCategory[], void, { rejectValue: string }>(
  'admin/expenseCategories/fetch',
  async (_, { rejectWithValue }) => {
    try {
      const res = await apiFetch('/admin/expense-categories')
      if (!res.ok) return rejectWithValue('Failed to load')
      const data = ((await res.json()) as { data?: unknown } | null)?.data
      return Array.isArray(data) ? (data as ProjectExpenseCategory[]) : []
    } catch {
      return rejectWithValue('Failed to load')
    }
  },
)

export interface ProjectStaffMember {
  id: string
  fullName?: string
  name?: string
  email?: string
  role?: string
}

/** GET /admin/staff: the business's members. */
export async function readProjectStaff(): Promise<ProjectStaffMember[]> {
  const res = await apiFetch('/admin/staff')
  if (!res.ok) throw new Error('Failed to load staff')
  const data = ((await res.json()) as { data?: unknown } | null)?.data
  return Array.isArray(data) ? (data as ProjectStaffMember[]) : []
}

// The staff the project form assigns; the payroll slice keeps them (as {id, name}), loaded under its
// action type for the same reason as the expense categories above.
export const fetchStaffForProjects = createAsyncThunk<ProjectStaffMember[], void, { rejectValue: string }>(
  'admin/payroll/fetchStaff',
  async (_, { rejectWithValue }) => {
    try {
      return await readProjectStaff()
    } catch {
      return rejectWithValue('Failed to load staff')
    }
  },
)

const noCategories: ProjectExpenseCategory[] = []
// The loaded categories, read from that slice's place in the store.
export const selectProjectExpenseCategories = (state: { admin: { expenseCategories?: { items: ProjectExpenseCategory[] } } }) =>
  state.admin.expenseCategories?.items ?? noCategories
