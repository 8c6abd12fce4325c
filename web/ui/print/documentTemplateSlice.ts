// A document template's slice: the kind's default overlaid with what the server keeps at the kind's
// resource, named by the kind's slice name.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import {
  DOCUMENT_TEMPLATE_KINDS,
  defaultDocumentTemplate,
  withDocumentDefaults,
  type DocumentTemplateConfig,
  type DocumentTemplateKind,
} from './documentTemplate'

export interface DocumentTemplateState {
  config: DocumentTemplateConfig
  loading: boolean
  saving: boolean
}

export const TEMPLATE_SAVE_FAILED = 'Failed to save template'

/** The answer's data.config when it is an object, else null. */
export async function storedTemplateConfig(res: Response): Promise<Partial<DocumentTemplateConfig> | null> {
  try {
    const config = ((await res.json()) as { data?: { config?: unknown } } | null)?.data?.config
    return config && typeof config === 'object' ? (config as Partial<DocumentTemplateConfig>) : null
  } catch {
    return null
  }
}

/** The thunks "<sliceName>/fetch" and "<sliceName>/save", and the reducer over DocumentTemplateState. */
export function createDocumentTemplateSlice(kind: DocumentTemplateKind) {
  const { resource, sliceName } = DOCUMENT_TEMPLATE_KINDS[kind]
  const initialState: DocumentTemplateState = { config: defaultDocumentTemplate(kind), loading: false, saving: false }

  /** The default overlaid with the stored config; a failed load gives null, which keeps the current one. */
  const fetchTemplate = createAsyncThunk<DocumentTemplateConfig | null>(`${sliceName}/fetch`, async () => {
    try {
      const res = await apiFetch(resource)
      if (!res.ok) return null
      return withDocumentDefaults(kind, await storedTemplateConfig(res))
    } catch {
      return null
    }
  })

  /** Sends the whole config; the answer's config, or the sent one when the answer has none, becomes the state's. */
  const saveTemplate = createAsyncThunk<DocumentTemplateConfig, DocumentTemplateConfig, { rejectValue: string }>(
    `${sliceName}/save`,
    async (config, { rejectWithValue }) => {
      try {
        const res = await apiFetch(resource, { method: 'PUT', body: JSON.stringify(config) })
        if (!res.ok) return rejectWithValue(TEMPLATE_SAVE_FAILED)
        return withDocumentDefaults(kind, (await storedTemplateConfig(res)) ?? config)
      } catch {
        return rejectWithValue(TEMPLATE_SAVE_FAILED)
      }
    },
  )

  const slice = createSlice({
    name: sliceName,
    initialState,
    reducers: {},
    extraReducers: (builder) => {
      builder
        .addCase(fetchTemplate.pending, (state) => {
          state.loading = true
        })
        .addCase(fetchTemplate.fulfilled, (state, action) => {
          state.loading = false
          if (action.payload) state.config = action.payload
        })
        .addCase(fetchTemplate.rejected, (state) => {
          state.loading = false
        })
        .addCase(saveTemplate.pending, (state) => {
          state.saving = true
        })
        .addCase(saveTemplate.fulfilled, (state, action) => {
          state.saving = false
          state.config = action.payload
        })
        .addCase(saveTemplate.rejected, (state) => {
          state.saving = false
        })
    },
  })

  return { initialState, fetchTemplate, saveTemplate, reducer: slice.reducer }
}

export type DocumentTemplateSlice = ReturnType<typeof createDocumentTemplateSlice>
