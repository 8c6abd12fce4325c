// The three legal texts of the landing site (GET, PUT /super-admin/legal/{type}).
import { createAsyncThunk, createSlice, type PayloadAction } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'

export type LegalType = 'terms' | 'privacy' | 'refund'

export interface LegalDoc {
  content: string
  updatedAt: string | null
}

export interface LegalPagesState {
  terms: LegalDoc
  privacy: LegalDoc
  refund: LegalDoc
  loading: boolean
  savingTerms: boolean
  savingPrivacy: boolean
  savingRefund: boolean
  error: string | null
}

const empty = (): LegalDoc => ({ content: '', updatedAt: null })

export const initialState: LegalPagesState = {
  terms: empty(),
  privacy: empty(),
  refund: empty(),
  loading: false,
  savingTerms: false,
  savingPrivacy: false,
  savingRefund: false,
  error: null,
}

type Reject = { rejectValue: string }
export const legalTypes: LegalType[] = ['terms', 'privacy', 'refund']

const docOf = (body: unknown): LegalDoc => {
  const data = (body as { data?: { content?: unknown; updatedAt?: unknown } } | null)?.data
  return {
    content: typeof data?.content === 'string' ? data.content : '',
    updatedAt: typeof data?.updatedAt === 'string' ? data.updatedAt : null,
  }
}

const errorText = (error: unknown, fallback: string) => (error instanceof Error && error.message) || fallback

export const fetchLegalPages = createAsyncThunk<Record<LegalType, LegalDoc>, void, Reject>(
  'superAdmin/fetchLegalPages',
  async (_, { rejectWithValue }) => {
    try {
      const docs = await Promise.all(
        legalTypes.map(async (type) => {
          const res = await apiFetch(`/super-admin/legal/${type}`)
          if (!res.ok) return empty()
          return docOf(await res.json().catch(() => null))
        }),
      )
      return { terms: docs[0], privacy: docs[1], refund: docs[2] }
    } catch (error) {
      return rejectWithValue(errorText(error, 'Failed to fetch legal pages'))
    }
  },
)

export const saveLegalPage = createAsyncThunk<{ type: LegalType; doc: LegalDoc }, { type: LegalType; content: string }, Reject>(
  'superAdmin/saveLegalPage',
  async ({ type, content }, { rejectWithValue }) => {
    try {
      const res = await apiFetch(`/super-admin/legal/${type}`, { method: 'PUT', body: JSON.stringify({ content }) })
      if (!res.ok) return rejectWithValue('Failed to save')
      return { type, doc: docOf(await res.json().catch(() => null)) }
    } catch (error) {
      return rejectWithValue(errorText(error, 'Failed to save legal page'))
    }
  },
)

const savingKey = { terms: 'savingTerms', privacy: 'savingPrivacy', refund: 'savingRefund' } as const

const legalPagesSlice = createSlice({
  name: 'legalPages',
  initialState,
  reducers: {
    setTermsContent(state, action: PayloadAction<string>) {
      state.terms.content = action.payload
    },
    setPrivacyContent(state, action: PayloadAction<string>) {
      state.privacy.content = action.payload
    },
    setRefundContent(state, action: PayloadAction<string>) {
      state.refund.content = action.payload
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(fetchLegalPages.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchLegalPages.fulfilled, (state, action) => {
        state.loading = false
        state.terms = action.payload.terms
        state.privacy = action.payload.privacy
        state.refund = action.payload.refund
      })
      .addCase(fetchLegalPages.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load legal pages'
      })
      .addCase(saveLegalPage.pending, (state, action) => {
        state[savingKey[action.meta.arg.type]] = true
        state.error = null
      })
      .addCase(saveLegalPage.fulfilled, (state, action) => {
        state[savingKey[action.payload.type]] = false
        state[action.payload.type] = action.payload.doc
      })
      .addCase(saveLegalPage.rejected, (state, action) => {
        state.savingTerms = false
        state.savingPrivacy = false
        state.savingRefund = false
        state.error = action.payload ?? 'Failed to save'
      })
  },
})

export const { setTermsContent, setPrivacyContent, setRefundContent } = legalPagesSlice.actions
export default legalPagesSlice.reducer

declare module '@core/store' {
  interface SuperAdminSlices {
    legalPages: LegalPagesState
  }
}

export interface LegalPagesRootState {
  superAdmin: { legalPages: LegalPagesState }
}

export const selectLegalPages = (state: LegalPagesRootState) => state.superAdmin.legalPages
