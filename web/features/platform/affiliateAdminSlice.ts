// The affiliate program's administration: applications, affiliates and payout requests
// (/super-admin/affiliate/*).
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { idPath, platformRequest, queryOf, rejectionText } from './platformRequest'

export type ApplicationStatus = 'Pending' | 'Approved' | 'Rejected'
export interface AffiliateApplication {
  id: string
  name: string
  email: string
  phone?: string | null
  status: ApplicationStatus
}

export interface Affiliate {
  id: string
  fullName: string
  email: string
  status: 'active' | 'suspended'
  commissionRate: number
  balance: number
  referralCode?: string
  referralLink?: string
}

export type PayoutStatus = 'pending' | 'paid' | 'rejected'
export interface AffiliatePayoutRequest {
  id: string
  affiliateUser?: { fullName?: string } | null
  amount: number
  status: PayoutStatus
  adminNotes?: string | null
  createdAt: string
}

export interface AffiliateAdminState {
  applications: AffiliateApplication[]
  applicationsTotal: number
  affiliates: Affiliate[]
  payoutRequests: AffiliatePayoutRequest[]
  loading: boolean
  saving: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: AffiliateAdminState = {
  applications: [],
  applicationsTotal: 0,
  affiliates: [],
  payoutRequests: [],
  loading: true,
  saving: false,
  error: null,
}

type Reject = { rejectValue: string }
const base = '/super-admin/affiliate'
const post = (body: unknown): RequestInit => ({ method: 'POST', body: JSON.stringify(body) })

export const fetchAffiliateApplications = createAsyncThunk<
  { applications: AffiliateApplication[]; total: number },
  string | undefined,
  Reject
>('superAdmin/fetchAffiliateApplications', async (status, { rejectWithValue }) => {
  try {
    const answer = await platformRequest(`${base}/applications${queryOf({ status })}`, undefined, 'Failed to fetch applications', true)
    const applications = Array.isArray(answer.data) ? (answer.data as AffiliateApplication[]) : []
    return { applications, total: typeof answer.total === 'number' ? answer.total : 0 }
  } catch (error) {
    return rejectWithValue(rejectionText(error, 'Failed to fetch applications'))
  }
})

export interface ApproveArgs {
  id: string
  email: string
  password: string
  fullName: string
  phone?: string
}

export const approveAffiliateApplication = createAsyncThunk<{ id: string }, ApproveArgs, Reject>(
  'superAdmin/approveAffiliateApplication',
  async ({ id, ...body }, { rejectWithValue }) => {
    try {
      await platformRequest(`${idPath(`${base}/applications`, id)}/approve`, post(body), 'Failed to approve application')
      return { id }
    } catch (error) {
      return rejectWithValue(rejectionText(error, 'Failed to approve application'))
    }
  },
)

export const rejectAffiliateApplication = createAsyncThunk<{ id: string }, { id: string; adminNotes?: string }, Reject>(
  'superAdmin/rejectAffiliateApplication',
  async ({ id, adminNotes }, { rejectWithValue }) => {
    try {
      await platformRequest(`${idPath(`${base}/applications`, id)}/reject`, post({ adminNotes }), 'Failed to reject application', true)
      return { id }
    } catch (error) {
      return rejectWithValue(rejectionText(error, 'Failed to reject application'))
    }
  },
)

export const fetchAffiliates = createAsyncThunk<Affiliate[], void, Reject>('superAdmin/fetchAffiliates', async (_, { rejectWithValue }) => {
  try {
    const answer = await platformRequest(`${base}/affiliates`, undefined, 'Failed to fetch affiliates', true)
    return Array.isArray(answer.data) ? (answer.data as Affiliate[]) : []
  } catch (error) {
    return rejectWithValue(rejectionText(error, 'Failed to fetch affiliates'))
  }
})

export const setAffiliateStatus = createAsyncThunk<
  { id: string; status: Affiliate['status'] },
  { id: string; status: Affiliate['status'] },
  Reject
>('superAdmin/setAffiliateStatus', async ({ id, status }, { rejectWithValue }) => {
  try {
    await platformRequest(
      `${idPath(`${base}/affiliates`, id)}/status`,
      { method: 'PATCH', body: JSON.stringify({ status }) },
      'Failed to update affiliate status',
      true,
    )
    return { id, status }
  } catch (error) {
    return rejectWithValue(rejectionText(error, 'Failed to update affiliate status'))
  }
})

export const fetchAffiliatePayoutRequests = createAsyncThunk<AffiliatePayoutRequest[], string | undefined, Reject>(
  'superAdmin/fetchAffiliatePayoutRequests',
  async (status, { rejectWithValue }) => {
    try {
      const answer = await platformRequest(`${base}/payout-requests${queryOf({ status })}`, undefined, 'Failed to fetch payout requests', true)
      return Array.isArray(answer.data) ? (answer.data as AffiliatePayoutRequest[]) : []
    } catch (error) {
      return rejectWithValue(rejectionText(error, 'Failed to fetch payout requests'))
    }
  },
)

export const markAffiliatePayoutPaid = createAsyncThunk<{ id: string }, { id: string; adminNotes?: string }, Reject>(
  'superAdmin/markAffiliatePayoutPaid',
  async ({ id, adminNotes }, { rejectWithValue }) => {
    try {
      await platformRequest(`${idPath(`${base}/payout-requests`, id)}/mark-paid`, post({ adminNotes }), 'Failed to mark payout as paid', true)
      return { id }
    } catch (error) {
      return rejectWithValue(rejectionText(error, 'Failed to mark payout as paid'))
    }
  },
)

export const rejectAffiliatePayout = createAsyncThunk<{ id: string }, { id: string; adminNotes?: string }, Reject>(
  'superAdmin/rejectAffiliatePayout',
  async ({ id, adminNotes }, { rejectWithValue }) => {
    try {
      await platformRequest(`${idPath(`${base}/payout-requests`, id)}/reject`, post({ adminNotes }), 'Failed to reject payout request', true)
      return { id }
    } catch (error) {
      return rejectWithValue(rejectionText(error, 'Failed to reject payout request'))
    }
  },
)

const affiliateAdminSlice = createSlice({
  name: 'affiliateAdmin',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    const loading = (state: AffiliateAdminState) => {
      state.loading = true
      state.error = null
    }
    const saving = (state: AffiliateAdminState) => {
      state.saving = true
      state.error = null
    }
    const failed = (fallback: string) => (state: AffiliateAdminState, action: { payload?: string }) => {
      state.loading = false
      state.saving = false
      state.error = action.payload ?? fallback
    }
    builder
      .addCase(fetchAffiliateApplications.pending, loading)
      .addCase(fetchAffiliateApplications.fulfilled, (state, action) => {
        state.loading = false
        state.applications = action.payload.applications
        state.applicationsTotal = action.payload.total
      })
      .addCase(fetchAffiliateApplications.rejected, failed('Failed to load applications'))
      .addCase(fetchAffiliates.pending, loading)
      .addCase(fetchAffiliates.fulfilled, (state, action) => {
        state.loading = false
        state.affiliates = action.payload
      })
      .addCase(fetchAffiliates.rejected, failed('Failed to load affiliates'))
      .addCase(fetchAffiliatePayoutRequests.pending, loading)
      .addCase(fetchAffiliatePayoutRequests.fulfilled, (state, action) => {
        state.loading = false
        state.payoutRequests = action.payload
      })
      .addCase(fetchAffiliatePayoutRequests.rejected, failed('Failed to load payout requests'))
      .addCase(approveAffiliateApplication.pending, saving)
      .addCase(approveAffiliateApplication.fulfilled, (state, action) => {
        state.saving = false
        const app = state.applications.find((a) => a.id === action.payload.id)
        if (app) app.status = 'Approved'
      })
      .addCase(approveAffiliateApplication.rejected, failed('Failed to approve application'))
      .addCase(rejectAffiliateApplication.fulfilled, (state, action) => {
        const app = state.applications.find((a) => a.id === action.payload.id)
        if (app) app.status = 'Rejected'
      })
      .addCase(setAffiliateStatus.fulfilled, (state, action) => {
        const affiliate = state.affiliates.find((a) => a.id === action.payload.id)
        if (affiliate) affiliate.status = action.payload.status
      })
      .addCase(markAffiliatePayoutPaid.fulfilled, (state, action) => {
        const request = state.payoutRequests.find((r) => r.id === action.payload.id)
        if (request) request.status = 'paid'
      })
      .addCase(rejectAffiliatePayout.fulfilled, (state, action) => {
        const request = state.payoutRequests.find((r) => r.id === action.payload.id)
        if (request) request.status = 'rejected'
      })
  },
})

export default affiliateAdminSlice.reducer

declare module '@core/store' {
  interface SuperAdminSlices {
    affiliateAdmin: AffiliateAdminState
  }
}

interface Root {
  superAdmin: { affiliateAdmin: AffiliateAdminState }
}

export const selectAffiliateAdmin = (state: Root) => state.superAdmin.affiliateAdmin
