// The business's payslip template: the default overlaid with what the server keeps.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import { defaultDocumentTemplate, withDocumentDefaults, type DocumentTemplateConfig } from '@ui/print/documentTemplate'
import { json } from '../money/requests'

export const defaultPayslipTemplate: DocumentTemplateConfig = defaultDocumentTemplate('payslip')

export interface PayslipTemplateState {
  config: DocumentTemplateConfig
  loading: boolean
  saving: boolean
}

export const initialState: PayslipTemplateState = { config: { ...defaultPayslipTemplate }, loading: false, saving: false }

async function storedConfig(res: Response): Promise<Partial<DocumentTemplateConfig> | null> {
  try {
    const config = ((await res.json()) as { data?: { config?: unknown } } | null)?.data?.config
    return config && typeof config === 'object' ? (config as Partial<DocumentTemplateConfig>) : null
  } catch {
    return null
  }
}

/** The default overlaid with the stored config; a failed load gives null, which keeps the current one. */
export const fetchPayslipTemplate = createAsyncThunk<DocumentTemplateConfig | null>('payslipTemplate/fetch', async () => {
  try {
    const res = await apiFetch('/admin/payslip-template')
    if (!res.ok) return null
    return withDocumentDefaults('payslip', await storedConfig(res))
  } catch {
    return null
  }
})

export const savePayslipTemplate = createAsyncThunk<DocumentTemplateConfig, DocumentTemplateConfig, { rejectValue: string }>(
  'payslipTemplate/save',
  async (config, { rejectWithValue }) => {
    try {
      const res = await apiFetch('/admin/payslip-template', json('PUT', config))
      if (!res.ok) return rejectWithValue('Failed to save template')
      return withDocumentDefaults('payslip', (await storedConfig(res)) ?? config)
    } catch {
      return rejectWithValue('Failed to save template')
    }
  },
)

const payslipTemplateSlice = createSlice({
  name: 'payslipTemplate',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchPayslipTemplate.pending, (state) => {
        state.loading = true
      })
      .addCase(fetchPayslipTemplate.fulfilled, (state, action) => {
        state.loading = false
        if (action.payload) state.config = action.payload
      })
      .addCase(fetchPayslipTemplate.rejected, (state) => {
        state.loading = false
      })
      .addCase(savePayslipTemplate.pending, (state) => {
        state.saving = true
      })
      .addCase(savePayslipTemplate.fulfilled, (state, action) => {
        state.saving = false
        state.config = action.payload
      })
      .addCase(savePayslipTemplate.rejected, (state) => {
        state.saving = false
      })
  },
})

export default payslipTemplateSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    payslipTemplate: PayslipTemplateState
  }
}

interface Root {
  admin: { payslipTemplate: PayslipTemplateState }
}
export const selectPayslipTemplate = (state: Root) => state.admin.payslipTemplate
