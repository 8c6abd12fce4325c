// The affiliate's own portal: referred businesses, dashboard (balance, paid out, ledger), payouts and the
// profile with the referral link (/affiliate/*).
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'

export interface ReferredBusiness {
  id: string
  name: string
  ownerName: string
  email: string
  signupDate?: string | null
  status: string
  commissionEarned: number
}

export interface CommissionEntry {
  id: string
  createdAt: string
  business?: { name?: string } | null
  subscriptionAmount: number
  commissionAmount: number
  status: string
}

export interface AffiliatePayout {
  id: string
  createdAt: string
  amount: number
  status: string
  adminNotes?: string | null
}

export interface AffiliateProfile {
  fullName: string
  email: string
  status: string
  commissionRate: number
  balance: number
  referralCode: string
  referralLink: string
}

export interface AffiliateState {
  businesses: ReferredBusiness[]
  balance: number
  totalPaidOut: number
  ledger: CommissionEntry[]
  payouts: AffiliatePayout[]
  profile: AffiliateProfile | null
  loading: boolean
  saving: boolean
  error: string | null
  /** Whether each list has had its first answer (until then the pages show it loading, not empty). */
  answered: { businesses: boolean; ledger: boolean; payouts: boolean }
}

export const initialState: AffiliateState = {
  businesses: [],
  balance: 0,
  totalPaidOut: 0,
  ledger: [],
  payouts: [],
  profile: null,
  loading: false,
  saving: false,
  error: null,
  answered: { businesses: false, ledger: false, payouts: false },
}

type Reject = { rejectValue: string }

/** The answer's body, or an error with its message (fixed: always the fallback). */
async function exchange(path: string, init: RequestInit | undefined, fallback: string, fixed = false) {
  let res: Response
  try {
    res = await apiFetch(path, init)
  } catch (error) {
    throw new Error((error instanceof Error && error.message) || fallback)
  }
  const body = (await res.json().catch(() => null)) as { data?: unknown } | null
  if (!res.ok) throw new Error(fixed ? fallback : errorMessage(body, fallback))
  return body ?? {}
}

const text = (error: unknown, fallback: string) => (error instanceof Error && error.message) || fallback
const list = <T>(body: { data?: unknown }): T[] => (Array.isArray(body.data) ? (body.data as T[]) : [])

export const fetchMyBusinesses = createAsyncThunk<ReferredBusiness[], void, Reject>(
  'affiliate/fetchMyBusinesses',
  async (_, { rejectWithValue }) => {
    try {
      return list<ReferredBusiness>(await exchange('/affiliate/business', undefined, 'Failed to fetch businesses', true))
    } catch (error) {
      return rejectWithValue(text(error, 'Failed to fetch businesses'))
    }
  },
)

export interface NewAffiliateBusiness {
  name: string
  ownerName: string
  email: string
  phone: string
  businessTypeId: string
  country: string
  password: string
}

export const createAffiliateBusiness = createAsyncThunk<void, NewAffiliateBusiness, Reject>(
  'affiliate/createAffiliateBusiness',
  async (body, { dispatch, rejectWithValue }) => {
    try {
      await exchange('/affiliate/business', { method: 'POST', body: JSON.stringify(body) }, 'Failed to create business')
    } catch (error) {
      return rejectWithValue(text(error, 'Failed to create business'))
    }
    void dispatch(fetchMyBusinesses())
  },
)

export interface DashboardFilter {
  from?: string
  to?: string
  businessId?: string
}

/** The dashboard's query: only the keys that are set. */
export function dashboardQuery(filter: DashboardFilter): string {
  const query = new URLSearchParams()
  for (const key of ['from', 'to', 'businessId'] as const) {
    if (filter[key]) query.set(key, filter[key] as string)
  }
  const q = query.toString()
  return q ? `?${q}` : ''
}

export const fetchAffiliateDashboard = createAsyncThunk<
  { balance: number; totalPaidOut: number; ledger: CommissionEntry[] },
  DashboardFilter | undefined,
  Reject
>('affiliate/fetchAffiliateDashboard', async (filter, { rejectWithValue }) => {
  try {
    const body = await exchange(`/affiliate/dashboard${dashboardQuery(filter ?? {})}`, undefined, 'Failed to fetch dashboard', true)
    const data = (body.data ?? {}) as { balance?: unknown; totalPaidOut?: unknown; ledger?: unknown }
    return {
      balance: Number(data.balance) || 0,
      totalPaidOut: Number(data.totalPaidOut) || 0,
      ledger: Array.isArray(data.ledger) ? (data.ledger as CommissionEntry[]) : [],
    }
  } catch (error) {
    return rejectWithValue(text(error, 'Failed to fetch dashboard'))
  }
})

export const fetchAffiliatePayouts = createAsyncThunk<AffiliatePayout[], void, Reject>(
  'affiliate/fetchAffiliatePayouts',
  async (_, { rejectWithValue }) => {
    try {
      return list<AffiliatePayout>(await exchange('/affiliate/payout-request', undefined, 'Failed to fetch payouts', true))
    } catch (error) {
      return rejectWithValue(text(error, 'Failed to fetch payouts'))
    }
  },
)

export const requestAffiliatePayout = createAsyncThunk<void, void, Reject>(
  'affiliate/requestAffiliatePayout',
  async (_, { dispatch, rejectWithValue }) => {
    try {
      await exchange('/affiliate/payout-request', { method: 'POST' }, 'Failed to request payout')
    } catch (error) {
      return rejectWithValue(text(error, 'Failed to request payout'))
    }
    void dispatch(fetchAffiliatePayouts())
  },
)

export const fetchAffiliateProfile = createAsyncThunk<AffiliateProfile, void, Reject>(
  'affiliate/fetchAffiliateProfile',
  async (_, { rejectWithValue }) => {
    try {
      const body = await exchange('/affiliate/profile', undefined, 'Failed to fetch profile', true)
      return body.data as AffiliateProfile
    } catch (error) {
      return rejectWithValue(text(error, 'Failed to fetch profile'))
    }
  },
)

const affiliateSlice = createSlice({
  name: 'affiliate',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchMyBusinesses.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchMyBusinesses.fulfilled, (state, action) => {
        state.loading = false
        state.answered.businesses = true
        state.businesses = action.payload
      })
      .addCase(fetchMyBusinesses.rejected, (state, action) => {
        state.loading = false
        state.answered.businesses = true
        state.error = action.payload ?? 'Failed to load businesses'
      })
      .addCase(createAffiliateBusiness.pending, (state) => {
        state.saving = true
        state.error = null
      })
      .addCase(createAffiliateBusiness.fulfilled, (state) => {
        state.saving = false
      })
      .addCase(createAffiliateBusiness.rejected, (state, action) => {
        state.saving = false
        state.error = action.payload ?? 'Failed to create business'
      })
      .addCase(fetchAffiliateDashboard.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchAffiliateDashboard.fulfilled, (state, action) => {
        state.loading = false
        state.answered.ledger = true
        state.balance = action.payload.balance
        state.totalPaidOut = action.payload.totalPaidOut
        state.ledger = action.payload.ledger
      })
      .addCase(fetchAffiliateDashboard.rejected, (state, action) => {
        state.loading = false
        state.answered.ledger = true
        state.error = action.payload ?? 'Failed to load dashboard'
      })
      .addCase(requestAffiliatePayout.pending, (state) => {
        state.saving = true
        state.error = null
      })
      .addCase(requestAffiliatePayout.fulfilled, (state) => {
        state.saving = false
      })
      .addCase(requestAffiliatePayout.rejected, (state, action) => {
        state.saving = false
        state.error = action.payload ?? 'Failed to request payout'
      })
      .addCase(fetchAffiliatePayouts.fulfilled, (state, action) => {
        state.payouts = action.payload
        state.answered.payouts = true
      })
      .addCase(fetchAffiliatePayouts.rejected, (state) => {
        state.answered.payouts = true
      })
      .addCase(fetchAffiliateProfile.fulfilled, (state, action) => {
        state.profile = action.payload
      })
  },
})

export default affiliateSlice.reducer

declare module '@core/store' {
  interface RootFeatureSlices {
    affiliate: AffiliateState
  }
}

type WithAffiliate = { affiliate: AffiliateState }
export const selectAffiliate = (state: WithAffiliate) => state.affiliate

/** "$" and the amount with two decimals. */
export const usd = (amount: number) => `$${(Number(amount) || 0).toFixed(2)}`

/** The payout button: its label and whether it may be pressed. */
export function payoutButton(balance: number, payouts: AffiliatePayout[], requesting: boolean) {
  const pending = payouts.some((p) => p.status === 'pending')
  return { label: pending ? 'Request Pending' : 'Request Payout', disabled: requesting || pending || balance <= 0 }
}
