// The bank accounts and mobile wallets the business publishes for payments (state.admin.paymentAccounts).
// The list follows the answers of each change; it is not reloaded.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'
import { addBusyCases } from '@core/busyCases'

export type AccountType = 'bank' | 'wallet'

export interface PaymentAccount {
  id: string
  type: AccountType
  bankName: string
  accountTitle: string
  accountNumber: string
  iban: string | null
  isActive: boolean
}

export type AccountBody = Omit<PaymentAccount, 'id'>

export interface PaymentAccountsState {
  items: PaymentAccount[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: PaymentAccountsState = { items: [], loading: true, actionLoading: false, error: null }

async function readBody(res: Response): Promise<unknown> {
  try {
    return await res.json()
  } catch {
    return null
  }
}

/** The answer's data; throws the server's message, else `failure`, when refused or not sent. */
async function request(path: string, init: RequestInit, failure: string): Promise<unknown> {
  let res: Response
  try {
    res = await apiFetch(path, init)
  } catch {
    throw new Error(failure)
  }
  const body = await readBody(res)
  if (!res.ok) throw new Error(errorMessage(body, failure))
  return (body as { data?: unknown } | null)?.data
}

const reason = (error: unknown, fallback: string) => (error instanceof Error && error.message) || fallback

const accountOf = (data: unknown): PaymentAccount | null =>
  data && typeof data === 'object' && typeof (data as PaymentAccount).id === 'string' ? (data as PaymentAccount) : null

export const fetchPaymentAccounts = createAsyncThunk<PaymentAccount[], void, { rejectValue: string }>(
  'admin/paymentAccounts/fetch',
  async (_, { rejectWithValue }) => {
    try {
      const data = await request('/admin/payment-accounts', {}, 'Failed to load payment accounts')
      return Array.isArray(data) ? (data as PaymentAccount[]) : []
    } catch (e) {
      return rejectWithValue(reason(e, 'Failed to load payment accounts'))
    }
  },
)

export const createPaymentAccount = createAsyncThunk<PaymentAccount | null, AccountBody, { rejectValue: string }>(
  'admin/paymentAccounts/create',
  async (body, { rejectWithValue }) => {
    try {
      return accountOf(await request('/admin/payment-accounts', { method: 'POST', body: JSON.stringify(body) }, 'Failed to create payment account'))
    } catch (e) {
      return rejectWithValue(reason(e, 'Failed to create payment account'))
    }
  },
)

export const updatePaymentAccount = createAsyncThunk<PaymentAccount | null, Partial<AccountBody> & { id: string }, { rejectValue: string }>(
  'admin/paymentAccounts/update',
  async ({ id, ...body }, { rejectWithValue }) => {
    try {
      const path = `/admin/payment-accounts/${encodeURIComponent(id)}`
      return accountOf(await request(path, { method: 'PATCH', body: JSON.stringify(body) }, 'Failed to update payment account'))
    } catch (e) {
      return rejectWithValue(reason(e, 'Failed to update payment account'))
    }
  },
)

export const deletePaymentAccount = createAsyncThunk<string, string, { rejectValue: string }>(
  'admin/paymentAccounts/delete',
  async (id, { rejectWithValue }) => {
    try {
      await request(`/admin/payment-accounts/${encodeURIComponent(id)}`, { method: 'DELETE' }, 'Failed to delete payment account')
      return id
    } catch (e) {
      return rejectWithValue(reason(e, 'Failed to delete payment account'))
    }
  },
)

const paymentAccountsSlice = createSlice({
  name: 'admin/paymentAccounts',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchPaymentAccounts.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchPaymentAccounts.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload
      })
      .addCase(fetchPaymentAccounts.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load payment accounts'
      })
      .addCase(createPaymentAccount.fulfilled, (state, action) => {
        state.actionLoading = false
        if (action.payload) state.items.push(action.payload)
      })
      .addCase(updatePaymentAccount.fulfilled, (state, action) => {
        state.actionLoading = false
        const saved = action.payload
        if (saved) state.items = state.items.map((a) => (a.id === saved.id ? saved : a))
      })
      .addCase(deletePaymentAccount.fulfilled, (state, action) => {
        state.actionLoading = false
        state.items = state.items.filter((a) => a.id !== action.payload)
      })
    addBusyCases(builder, 'actionLoading', [createPaymentAccount, updatePaymentAccount, deletePaymentAccount], { settle: false })
  },
})

export default paymentAccountsSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    paymentAccounts: PaymentAccountsState
  }
}

export interface PaymentAccountsRootState {
  admin: { paymentAccounts: PaymentAccountsState }
}

export const selectPaymentAccounts = (state: PaymentAccountsRootState) => state.admin.paymentAccounts
