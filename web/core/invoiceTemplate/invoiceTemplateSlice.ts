// Slice "invoiceTemplate" (state.admin.invoiceTemplate): the business's invoice template, always a
// complete record (whatever is loaded or saved is laid over the defaults). Shared by every page that prints
// a sales invoice (the sale screen, the invoices, the arcade's sessions) and the template editor.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import { withInvoiceDefaults, type InvoiceTemplateConfig } from '@ui/print/invoiceTemplate'

export interface InvoiceTemplateState {
  config: InvoiceTemplateConfig
  loading: boolean
  saving: boolean
}

const initialState: InvoiceTemplateState = {
  config: withInvoiceDefaults(null),
  loading: false,
  saving: false,
}

const RESOURCE = '/admin/invoice-template'

/** data.config of a successful answer, or undefined when the answer carries none. */
async function answerConfig(response: Response): Promise<Partial<InvoiceTemplateConfig> | undefined> {
  if (!response.ok) throw new Error(`HTTP ${response.status}`)
  const body = (await response.json().catch(() => null)) as { data?: { config?: unknown } | null } | null
  const config = body?.data?.config
  return config && typeof config === 'object' ? (config as Partial<InvoiceTemplateConfig>) : undefined
}

export const fetchInvoiceTemplate = createAsyncThunk<InvoiceTemplateConfig, void>('invoiceTemplate/fetch', async () =>
  withInvoiceDefaults(await answerConfig(await apiFetch(RESOURCE))),
)

export const saveInvoiceTemplate = createAsyncThunk<InvoiceTemplateConfig, InvoiceTemplateConfig>(
  'invoiceTemplate/save',
  async (record) => {
    const response = await apiFetch(RESOURCE, {
      method: 'PUT',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(record),
    })
    return withInvoiceDefaults((await answerConfig(response)) ?? record)
  },
)

const invoiceTemplateSlice = createSlice({
  name: 'invoiceTemplate',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchInvoiceTemplate.pending, (state) => {
        state.loading = true
      })
      .addCase(fetchInvoiceTemplate.fulfilled, (state, action) => {
        state.loading = false
        state.config = action.payload
      })
      .addCase(fetchInvoiceTemplate.rejected, (state) => {
        state.loading = false
      })
      .addCase(saveInvoiceTemplate.pending, (state) => {
        state.saving = true
      })
      .addCase(saveInvoiceTemplate.fulfilled, (state, action) => {
        state.saving = false
        state.config = action.payload
      })
      .addCase(saveInvoiceTemplate.rejected, (state) => {
        state.saving = false
      })
  },
})

export default invoiceTemplateSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    invoiceTemplate: InvoiceTemplateState
  }
}

type WithInvoiceTemplate = { admin: { invoiceTemplate: InvoiceTemplateState } }
export const selectInvoiceTemplateState = (state: WithInvoiceTemplate) => state.admin.invoiceTemplate
export const selectInvoiceTemplate = (state: WithInvoiceTemplate) => state.admin.invoiceTemplate.config
