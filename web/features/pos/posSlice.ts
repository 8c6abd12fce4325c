// Slice "adminPos" (state.admin.pos): the products, charges and business name the sale screen offers,
// and the checkout request. The cart itself is page state.
import { createAsyncThunk, createSlice, type PayloadAction } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'
import { toNumber, type CheckoutRequest, type MiscCharge, type PosProduct } from './cart'

export interface SalesOrder {
  id?: string | number
  orderNumber: string
  totalAmount: number | string
  amountPaid?: number | string
  balanceDue?: number | string
  paymentMethod: string
  status?: string
  [key: string]: unknown
}

export interface AdminPosState {
  products: PosProduct[]
  businessName: string
  availableCharges: MiscCharge[]
  loading: boolean
  checkoutLoading: boolean
  error: string | null
}

const initialState: AdminPosState = {
  products: [],
  businessName: 'My Business',
  availableCharges: [],
  loading: true,
  checkoutLoading: false,
  error: null,
}

export const PRODUCTS_PATH = '/admin/products?limit=200&status=active'

async function dataOf(response: Response): Promise<unknown> {
  if (!response.ok) return undefined
  const body = (await response.json().catch(() => null)) as { data?: unknown } | null
  return body?.data
}

export const fetchRefData = createAsyncThunk<
  Pick<AdminPosState, 'products' | 'businessName' | 'availableCharges'>,
  void,
  { rejectValue: string }
>('admin/pos/fetchRefData', async (_, { rejectWithValue }) => {
  try {
    const [products, settings, charges] = await Promise.all([
      apiFetch(PRODUCTS_PATH).then(dataOf),
      apiFetch('/admin/settings').then(dataOf),
      apiFetch('/admin/misc-charges').then(dataOf),
    ])
    const name = (settings as { name?: unknown } | undefined)?.name
    return {
      products: Array.isArray(products) ? (products as PosProduct[]) : [],
      businessName: typeof name === 'string' && name ? name : 'My Business',
      availableCharges: (Array.isArray(charges) ? (charges as (MiscCharge & { amount: unknown })[]) : [])
        .filter((c) => c.isActive)
        .map((c) => ({ ...c, amount: toNumber(c.amount) })),
    }
  } catch {
    return rejectWithValue('Failed to load POS data')
  }
})

export interface CheckoutArgs {
  request: CheckoutRequest
  /** the cashier's attempt: a retry of the same sale sends the same key, and the server records it once */
  idempotencyKey?: string
}

export const checkout = createAsyncThunk<SalesOrder, CheckoutArgs, { rejectValue: string }>(
  'admin/pos/checkout',
  async ({ request, idempotencyKey }, { rejectWithValue }) => {
    try {
      const response = await apiFetch('/admin/pos/checkout', {
        method: 'POST',
        body: JSON.stringify(request),
        headers: idempotencyKey ? { 'Idempotency-Key': idempotencyKey } : undefined,
      })
      const body = (await response.json().catch(() => null)) as { data?: SalesOrder } | null
      if (!response.ok || !body?.data) return rejectWithValue(errorMessage(body, 'Checkout failed'))
      return body.data
    } catch {
      return rejectWithValue('Checkout failed')
    }
  },
)

const posSlice = createSlice({
  name: 'adminPos',
  initialState,
  reducers: {
    setProducts(state, action: PayloadAction<PosProduct[]>) {
      state.products = action.payload
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(fetchRefData.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchRefData.fulfilled, (state, action) => {
        state.loading = false
        state.products = action.payload.products
        state.businessName = action.payload.businessName
        state.availableCharges = action.payload.availableCharges
      })
      .addCase(fetchRefData.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? action.error.message ?? 'Error'
      })
      .addCase(checkout.pending, (state) => {
        state.checkoutLoading = true
      })
      .addCase(checkout.fulfilled, (state) => {
        state.checkoutLoading = false
      })
      .addCase(checkout.rejected, (state) => {
        state.checkoutLoading = false
      })
  },
})

export const { setProducts } = posSlice.actions
export default posSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    pos: AdminPosState
  }
}

type WithPos = { admin: { pos: AdminPosState } }
export const selectPos = (state: WithPos) => state.admin.pos
export const selectPosProducts = (state: WithPos) => state.admin.pos.products

// ------------------------------------------------------------------------------ requests of the page

/**
 * An active product of the branch whose barcode, else SKU, is exactly the code, for codes the screen
 * has not loaded; null when there is none or the request fails.
 */
export async function lookupProduct(code: string): Promise<PosProduct | null> {
  try {
    const response = await apiFetch(`/admin/pos/products/lookup?code=${encodeURIComponent(code)}`)
    const data = await dataOf(response)
    return data && typeof data === 'object' ? (data as PosProduct) : null
  } catch {
    return null
  }
}

/** The list after a sale, or null when the reload fails. */
export async function reloadProducts(): Promise<PosProduct[] | null> {
  try {
    const data = await dataOf(await apiFetch(PRODUCTS_PATH))
    return Array.isArray(data) ? (data as PosProduct[]) : null
  } catch {
    return null
  }
}
