// The business's rent-invoice template: the default overlaid with what the server keeps.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import { withDocumentDefaults, type DocumentTemplateConfig } from '@ui/print/documentTemplate'
import { defaultRentInvoiceTemplate } from './rentInvoiceHtml'

export interface RentInvoiceTemplateState {
  config: DocumentTemplateConfig
  loading: boolean
  saving: boolean
}

export const initialState: RentInvoiceTemplateState = { config: { ...defaultRentInvoiceTemplate }, loading: false, saving: false }

const PATH = '/admin/real-estate/rent-invoice-template'

async function storedConfig(res: Response): Promise<Partial<DocumentTemplateConfig> | null> {
  try {
    const config = ((await res.json()) as { data?: { config?: unknown } } | null)?.data?.config
    return config && typeof config === 'object' ? (config as Partial<DocumentTemplateConfig>) : null
  } catch {
    return null
  }
}

/** The default overlaid with the stored config; a failed load gives null, which keeps the current one. */
export const fetchRentInvoiceTemplate = createAsyncThunk<DocumentTemplateConfig | null>('realEstateRentInvoiceTemplate/fetch', async () => {
  try {
    const res = await apiFetch(PATH)
    if (!res.ok) return null
    return withDocumentDefaults('rentInvoice', await storedConfig(res))
  } catch {
    return null
  }
})

export const saveRentInvoiceTemplate = createAsyncThunk<DocumentTemplateConfig, DocumentTemplateConfig, { rejectValue: string }>(
  'realEstateRentInvoiceTemplate/save',
  async (config, { rejectWithValue }) => {
    try {
      const res = await apiFetch(PATH, { method: 'PUT', body: JSON.stringify(config) })
      if (!res.ok) return rejectWithValue('Failed to save template')
      return withDocumentDefaults('rentInvoice', (await storedConfig(res)) ?? config)
    } catch {
      return rejectWithValue('Failed to save template')
    }
  },
)

const rentInvoiceTemplateSlice = createSlice({
  name: 'realEstateRentInvoiceTemplate',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchRentInvoiceTemplate.pending, (state) => {
        state.loading = true
      })
      .addCase(fetchRentInvoiceTemplate.fulfilled, (state, action) => {
        state.loading = false
        if (action.payload) state.config = action.payload
      })
      .addCase(fetchRentInvoiceTemplate.rejected, (state) => {
        state.loading = false
      })
      .addCase(saveRentInvoiceTemplate.pending, (state) => {
        state.saving = true
      })
      .addCase(saveRentInvoiceTemplate.fulfilled, (state, action) => {
        state.saving = false
        state.config = action.payload
      })
      .addCase(saveRentInvoiceTemplate.rejected, (state) => {
        state.saving = false
      })
  },
})

export default rentInvoiceTemplateSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    realEstateRentInvoiceTemplate: RentInvoiceTemplateState
  }
}

interface Root {
  admin: { realEstateRentInvoiceTemplate: RentInvoiceTemplateState }
}
export const selectRentInvoiceTemplate = (state: Root) => state.admin.realEstateRentInvoiceTemplate
