// Slice "adminSettings" (state.admin.settings): the business settings record, loaded and saved here and
// read by the printers, the sale screen and the currency context.
import { createAsyncThunk, createSlice, type PayloadAction } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'

export interface BusinessSettings {
  name: string
  ownerName: string | null
  email: string
  phone: string | null
  country: string | null
  address: string | null
  logoUrl: string | null
  registrationNumber: string | null
  taxId: string | null
  nationalId: string | null
  storeId: string | null
  businessType: string
  currency: string
  /** Percent; may arrive as text. */
  taxRate: number | string
  timezone: string
  openingTime: string | null
  closingTime: string | null
  invoiceTerms: string | null
  hasTransactions: boolean
  hasHRMSActivity: boolean
}

export interface AdminSettingsState {
  settings: BusinessSettings | null
  loading: boolean
  savingProfile: boolean
  savingGeneral: boolean
  error: string | null
}

// loading starts true so that a page mounted before the first answer shows its skeleton.
const initialState: AdminSettingsState = {
  settings: null,
  loading: true,
  savingProfile: false,
  savingGeneral: false,
  error: null,
}

export type ProfileFields = Pick<
  BusinessSettings,
  'name' | 'ownerName' | 'phone' | 'country' | 'address' | 'logoUrl' | 'registrationNumber' | 'taxId' | 'nationalId'
>
export type GeneralFields = Pick<
  BusinessSettings,
  'currency' | 'taxRate' | 'timezone' | 'openingTime' | 'closingTime' | 'invoiceTerms'
>

export function profileFields(s: BusinessSettings): ProfileFields {
  return {
    name: s.name,
    ownerName: s.ownerName,
    phone: s.phone,
    country: s.country,
    address: s.address,
    logoUrl: s.logoUrl,
    registrationNumber: s.registrationNumber,
    taxId: s.taxId,
    nationalId: s.nationalId,
  }
}

export function generalFields(s: BusinessSettings): GeneralFields {
  return {
    currency: s.currency,
    taxRate: s.taxRate,
    timezone: s.timezone,
    openingTime: s.openingTime,
    closingTime: s.closingTime,
    invoiceTerms: s.invoiceTerms,
  }
}

// Throws on a network failure, a not-OK answer or an answer without a record. The callers reject with
// their fixed text; the server's message is not shown.
async function settingsRequest(path: string, init: RequestInit = {}): Promise<BusinessSettings> {
  const response = await apiFetch(path, init)
  if (!response.ok) throw new Error(`HTTP ${response.status}`)
  const body = (await response.json()) as { data?: BusinessSettings } | null
  if (!body?.data) throw new Error('no settings in the answer')
  return body.data
}

export const fetchSettings = createAsyncThunk<BusinessSettings, void, { rejectValue: string }>(
  'admin/settings/fetch',
  async (_, { rejectWithValue }) => {
    try {
      return await settingsRequest('/admin/settings')
    } catch {
      return rejectWithValue('Failed to load settings')
    }
  },
)

export const saveProfile = createAsyncThunk<BusinessSettings, ProfileFields, { rejectValue: string }>(
  'admin/settings/saveProfile',
  async (fields, { rejectWithValue }) => {
    try {
      return await settingsRequest('/admin/settings/profile', { method: 'PATCH', body: JSON.stringify(fields) })
    } catch {
      return rejectWithValue('Failed to save profile')
    }
  },
)

export const saveGeneral = createAsyncThunk<BusinessSettings, GeneralFields, { rejectValue: string }>(
  'admin/settings/saveGeneral',
  async (fields, { rejectWithValue }) => {
    try {
      return await settingsRequest('/admin/settings', { method: 'PATCH', body: JSON.stringify(fields) })
    } catch {
      return rejectWithValue('Failed to save settings')
    }
  },
)

const settingsSlice = createSlice({
  name: 'adminSettings',
  initialState,
  reducers: {
    /** Merges a field edit into the loaded record; nothing before the record is loaded. */
    updateLocalSettings(state, action: PayloadAction<Partial<BusinessSettings>>) {
      if (state.settings) state.settings = { ...state.settings, ...action.payload }
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(fetchSettings.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchSettings.fulfilled, (state, action) => {
        state.settings = action.payload
        state.loading = false
      })
      .addCase(fetchSettings.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(saveProfile.pending, (state) => {
        state.savingProfile = true
      })
      .addCase(saveProfile.fulfilled, (state, action) => {
        state.savingProfile = false
        state.settings = action.payload
      })
      .addCase(saveProfile.rejected, (state) => {
        state.savingProfile = false
      })
      .addCase(saveGeneral.pending, (state) => {
        state.savingGeneral = true
      })
      .addCase(saveGeneral.fulfilled, (state, action) => {
        state.savingGeneral = false
        state.settings = action.payload
      })
      .addCase(saveGeneral.rejected, (state) => {
        state.savingGeneral = false
      })
  },
})

export const { updateLocalSettings } = settingsSlice.actions
export default settingsSlice.reducer

type WithSettings = { admin: { settings: AdminSettingsState } }
export const selectSettingsState = (state: WithSettings) => state.admin.settings
export const selectBusinessSettings = (state: WithSettings) => state.admin.settings.settings
export const selectSettingsLoading = (state: WithSettings) => state.admin.settings.loading
