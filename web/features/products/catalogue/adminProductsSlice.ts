// The catalogue's current page of products and the reference lists its forms pick from
// (state.admin.adminProducts).
import { createAsyncThunk, createSlice, type PayloadAction } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import { answerText } from '../reference/requests'
import type { Product } from './productTypes'

export interface RefRecord {
  id: string | number
  name: string
  [field: string]: unknown
}

export interface RefTax extends RefRecord {
  percentage: number | string
  isActive?: boolean
}

export interface AdminProductsState {
  items: Product[]
  total: number
  loading: boolean
  actionLoading: boolean
  categories: RefRecord[]
  suppliers: RefRecord[]
  conditions: RefRecord[]
  taxes: RefTax[]
  branches: RefRecord[]
  /** The main business's row of the branch list (its id names it as a branch). */
  mainBusiness: RefRecord | null
  refLoading: boolean
  error: string | null
}

const initialState: AdminProductsState = {
  items: [],
  total: 0,
  loading: true,
  actionLoading: false,
  categories: [],
  suppliers: [],
  conditions: [],
  taxes: [],
  branches: [],
  mainBusiness: null,
  refLoading: false,
  error: null,
}

export interface ProductQuery {
  page?: number
  limit?: number
  search?: string
  category?: string
  status?: string
  supplier?: string
  condition?: string
  lowStock?: boolean
}

/** "/admin/products?" with page and limit (1 and 20 by default) and each filter that is set. */
export function productListPath(query: ProductQuery = {}): string {
  const params = new URLSearchParams()
  params.set('page', String(query.page ?? 1))
  params.set('limit', String(query.limit ?? 20))
  if (query.search) params.set('search', query.search)
  if (query.category && query.category !== 'all') params.set('category', query.category)
  if (query.status && query.status !== 'all') params.set('status', query.status)
  if (query.supplier) params.set('supplier', query.supplier)
  if (query.condition && query.condition !== 'all') params.set('condition', query.condition)
  if (query.lowStock) params.set('lowStock', 'true')
  return `/admin/products?${params.toString()}`
}

async function json(response: Response): Promise<Record<string, unknown> | null> {
  try {
    const body = await response.json()
    return body && typeof body === 'object' ? (body as Record<string, unknown>) : null
  } catch {
    return null
  }
}

/** The rejection text of a refused change: what the server said, else the fixed text. */
async function refusal(response: Response, fallback: string): Promise<string> {
  return answerText(await json(response)) ?? fallback
}

function listData<T>(body: Record<string, unknown> | null): T[] {
  return Array.isArray(body?.data) ? (body!.data as T[]) : []
}

export const fetchAdminProducts = createAsyncThunk<
  { items: Product[]; total: number },
  ProductQuery | undefined,
  { rejectValue: string }
>('admin/adminProducts/fetch', async (query, { rejectWithValue }) => {
  try {
    const response = await apiFetch(productListPath(query))
    if (!response.ok) return rejectWithValue('Failed to load products')
    const body = await json(response)
    return { items: listData<Product>(body), total: Number(body?.total ?? 0) || 0 }
  } catch {
    return rejectWithValue('Failed to load products')
  }
})

export interface RefLists {
  categories: RefRecord[]
  suppliers: RefRecord[]
  conditions: RefRecord[]
  taxes: RefTax[]
  branches: RefRecord[]
  mainBusiness: RefRecord | null
}

export const fetchProductRefs = createAsyncThunk<RefLists, { isAdmin: boolean }, { rejectValue: string }>(
  'admin/adminProducts/fetchRef',
  async ({ isAdmin }, { rejectWithValue }) => {
    try {
      // An answer that is not a success counts as an empty list.
      const read = async (path: string) => {
        const response = await apiFetch(path)
        return response.ok ? await json(response) : null
      }
      const [categories, suppliers, conditions, taxes, branches] = await Promise.all([
        read('/admin/categories'),
        read('/admin/suppliers'),
        read('/admin/device-conditions'),
        read('/admin/taxes'),
        isAdmin ? read('/admin/branches') : Promise.resolve(null),
      ])
      const branchData = branches?.data as { branches?: unknown; main?: unknown } | undefined
      const main = branchData?.main as RefRecord | null | undefined
      return {
        categories: listData<RefRecord>(categories),
        suppliers: listData<RefRecord>(suppliers),
        conditions: listData<RefRecord>(conditions),
        taxes: listData<RefTax>(taxes).filter((tax) => tax.isActive === true),
        branches: Array.isArray(branchData?.branches) ? (branchData!.branches as RefRecord[]) : [],
        mainBusiness: main && typeof main === 'object' && main.id !== undefined ? main : null,
      }
    } catch {
      return rejectWithValue('Failed to load reference data')
    }
  },
)

export type ProductPayload = Partial<Omit<Product, 'id'>>

export const createAdminProduct = createAsyncThunk<
  Product | null,
  { payload: ProductPayload; branchId?: string | number | null },
  { rejectValue: string }
>('admin/adminProducts/create', async ({ payload, branchId }, { rejectWithValue }) => {
  try {
    // A named branch goes as the header, whichever branch is active.
    const headers: Record<string, string> = {}
    if (branchId !== undefined && branchId !== null && branchId !== '') headers['X-Branch-Id'] = String(branchId)
    const response = await apiFetch('/admin/products', { method: 'POST', headers, body: JSON.stringify(payload) })
    if (!response.ok) return rejectWithValue(await refusal(response, 'Failed to create product'))
    const body = await json(response)
    return (body?.data as Product | undefined) ?? null
  } catch {
    return rejectWithValue('Failed to create product')
  }
})

export const updateAdminProduct = createAsyncThunk<
  Product | null,
  { id: string | number; payload: ProductPayload },
  { rejectValue: string }
>('admin/adminProducts/update', async ({ id, payload }, { rejectWithValue }) => {
  try {
    const response = await apiFetch(`/admin/products/${id}`, { method: 'PATCH', body: JSON.stringify(payload) })
    if (!response.ok) return rejectWithValue(await refusal(response, 'Failed to update product'))
    const body = await json(response)
    return (body?.data as Product | undefined) ?? null
  } catch {
    return rejectWithValue('Failed to update product')
  }
})

export const deleteAdminProduct = createAsyncThunk<void, string | number, { rejectValue: string }>(
  'admin/adminProducts/delete',
  async (id, { rejectWithValue }) => {
    try {
      const response = await apiFetch(`/admin/products/${id}`, { method: 'DELETE' })
      if (!response.ok) return rejectWithValue(await refusal(response, 'Failed to delete product'))
    } catch {
      return rejectWithValue('Failed to delete product')
    }
  },
)

export const createProductTax = createAsyncThunk<
  RefTax | null,
  { name: string; percentage: number },
  { rejectValue: string }
>('admin/adminProducts/createTax', async (body, { rejectWithValue }) => {
  try {
    const response = await apiFetch('/admin/taxes', { method: 'POST', body: JSON.stringify(body) })
    if (!response.ok) return rejectWithValue(await refusal(response, 'Failed to create tax'))
    const answer = await json(response)
    return (answer?.data as RefTax | undefined) ?? null
  } catch {
    return rejectWithValue('Failed to create tax')
  }
})

const actions = [createAdminProduct, updateAdminProduct, deleteAdminProduct, createProductTax] as const

const adminProductsSlice = createSlice({
  name: 'adminProducts',
  initialState,
  reducers: {
    clearProductsError(state) {
      state.error = null
    },
    setProducts(state, action: PayloadAction<Product[]>) {
      state.items = action.payload
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(fetchAdminProducts.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchAdminProducts.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload.items
        state.total = action.payload.total
      })
      .addCase(fetchAdminProducts.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(fetchProductRefs.pending, (state) => {
        state.refLoading = true
      })
      .addCase(fetchProductRefs.fulfilled, (state, action) => {
        state.refLoading = false
        Object.assign(state, action.payload)
      })
      .addCase(fetchProductRefs.rejected, (state) => {
        state.refLoading = false
      })
      .addCase(updateAdminProduct.fulfilled, (state, action) => {
        state.actionLoading = false
        const saved = action.payload
        if (!saved) return
        const at = state.items.findIndex((item) => String(item.id) === String(saved.id))
        if (at >= 0) state.items[at] = saved
      })
      .addCase(createProductTax.fulfilled, (state, action) => {
        state.actionLoading = false
        if (action.payload) state.taxes.push(action.payload)
      })
    for (const thunk of actions) {
      builder.addCase(thunk.pending, (state) => {
        state.actionLoading = true
      })
      builder.addCase(thunk.rejected, (state) => {
        state.actionLoading = false
      })
    }
    builder.addMatcher(
      (action) => action.type === createAdminProduct.fulfilled.type || action.type === deleteAdminProduct.fulfilled.type,
      (state) => {
        state.actionLoading = false
      },
    )
  },
})

export const { clearProductsError, setProducts } = adminProductsSlice.actions
export default adminProductsSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    adminProducts: AdminProductsState
  }
}

export const selectAdminProducts = (state: { admin: { adminProducts: AdminProductsState } }) => state.admin.adminProducts
