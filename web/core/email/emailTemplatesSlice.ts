// The business's e-mail templates (subject and body with {{leadName}}), newest first.
import { createSlice, isFulfilled, isPending, isRejected } from '@reduxjs/toolkit'
import { mailThunk } from './emailAccountsSlice'

export interface EmailTemplate {
  id: string
  name: string
  subject: string
  body: string
}

export interface EmailTemplatesState {
  templates: EmailTemplate[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: EmailTemplatesState = { templates: [], loading: true, actionLoading: false, error: null }

const templatePath = (id: string) => `/admin/email-templates/${encodeURIComponent(id)}`

export const fetchEmailTemplates = mailThunk<void, EmailTemplate[]>(
  'admin/emailTemplates/fetch',
  'Failed to load templates',
  () => ['/admin/email-templates', undefined],
  (body) => (Array.isArray(body.data) ? (body.data as EmailTemplate[]) : []),
)

export const createEmailTemplate = mailThunk<Omit<EmailTemplate, 'id'>, EmailTemplate>(
  'admin/emailTemplates/create',
  'Failed to create template',
  (body) => ['/admin/email-templates', { method: 'POST', body: JSON.stringify(body) }],
)

export const updateEmailTemplate = mailThunk<EmailTemplate, EmailTemplate>(
  'admin/emailTemplates/update',
  'Failed to update template',
  ({ id, name, subject, body }) => [templatePath(id), { method: 'PATCH', body: JSON.stringify({ name, subject, body }) }],
)

export const deleteEmailTemplate = mailThunk<string, string>(
  'admin/emailTemplates/delete',
  'Failed to delete template',
  (id) => [templatePath(id), { method: 'DELETE' }],
  (_body, id) => id,
)

const changes = [createEmailTemplate, updateEmailTemplate, deleteEmailTemplate] as const

const emailTemplatesSlice = createSlice({
  name: 'admin/emailTemplates',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchEmailTemplates.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchEmailTemplates.fulfilled, (state, action) => {
        state.loading = false
        state.templates = action.payload
      })
      .addCase(fetchEmailTemplates.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(createEmailTemplate.fulfilled, (state, action) => {
        state.templates.unshift(action.payload)
      })
      .addCase(updateEmailTemplate.fulfilled, (state, action) => {
        state.templates = state.templates.map((t) => (t.id === action.payload.id ? action.payload : t))
      })
      .addCase(deleteEmailTemplate.fulfilled, (state, action) => {
        state.templates = state.templates.filter((t) => t.id !== action.payload)
      })
    builder
      .addMatcher(isPending(...changes), (state) => {
        state.actionLoading = true
      })
      .addMatcher(isFulfilled(...changes), (state) => {
        state.actionLoading = false
      })
      .addMatcher(isRejected(...changes), (state) => {
        state.actionLoading = false
      })
  },
})

export default emailTemplatesSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    emailTemplates: EmailTemplatesState
  }
}

export interface EmailTemplatesRootState {
  admin: { emailTemplates: EmailTemplatesState }
}

export const selectEmailTemplates = (state: EmailTemplatesRootState) => state.admin.emailTemplates.templates
export const selectEmailTemplatesLoading = (state: EmailTemplatesRootState) => state.admin.emailTemplates.loading
export const selectEmailTemplatesBusy = (state: EmailTemplatesRootState) => state.admin.emailTemplates.actionLoading
