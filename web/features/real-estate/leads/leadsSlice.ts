// A business's leads: the loaded page of the list, creating and changing leads, conversion to a customer
// and e-mail; and the two direct requests of the leads pages, the import and the dashboard.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'
import type { Lead, LeadsDashboard } from './leadRules'

export interface LeadsState {
  items: Lead[]
  total: number
  loading: boolean
  actionLoading: boolean
  error: string | null
  /** The list request whose answer is applied; an older one that answers late is ignored. */
  latestFetch: string | null
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: LeadsState = {
  items: [],
  total: 0,
  loading: true,
  actionLoading: false,
  error: null,
  latestFetch: null,
}

export interface FetchLeadsArgs {
  page?: number
  limit?: number
  stage?: string
  assignedAgentId?: string
  search?: string
}

export interface LeadImportRow {
  name: string
  phone?: string
  email?: string
  source?: string
  notes?: string
}

export interface ConvertedLead {
  lead: Lead
  customer: { id: string; name: string }
}

export interface LeadEmail {
  id: string
  accountId: string
  subject: string
  body: string
  cc: string
  bcc: string
}

type Body = Record<string, unknown>

const BASE = '/admin/real-estate/leads'
const leadPath = (id: string, action = '') => `${BASE}/${encodeURIComponent(id)}${action ? `/${action}` : ''}`

/** The answer's body; throws with the server's message (or "") when the request fails or is refused. */
async function request<T>(path: string, init?: RequestInit): Promise<{ data?: T; total?: number } & Record<string, unknown>> {
  const res = await apiFetch(path, init)
  if (!res.ok) throw new Error(errorMessage(await res.json().catch(() => null), ''))
  return (((await res.json().catch(() => null)) ?? {}) as { data?: T; total?: number } & Record<string, unknown>)
}

export function leadsQuery({ page, limit, stage, assignedAgentId, search }: FetchLeadsArgs): string {
  const query = new URLSearchParams({ page: String(page || 1), limit: String(limit || 20) })
  if (stage) query.set('stage', stage)
  if (assignedAgentId) query.set('assignedAgentId', assignedAgentId)
  if (search) query.set('search', search)
  return `${BASE}?${query.toString()}`
}

export const fetchLeads = createAsyncThunk<{ items: Lead[]; total: number }, FetchLeadsArgs, { rejectValue: string }>(
  'admin/realEstateLeads/fetch',
  async (args, { rejectWithValue }) => {
    try {
      const body = await request<Lead[]>(leadsQuery(args))
      return { items: Array.isArray(body.data) ? body.data : [], total: Number(body.total) || 0 }
    } catch {
      return rejectWithValue('Failed to load leads')
    }
  },
)

/** A thunk that sends one request and resolves with the answer's data, else rejects with `failure`. */
function dataThunk<Arg, Result>(type: string, failure: string, send: (arg: Arg) => [string, RequestInit]) {
  return createAsyncThunk<Result, Arg, { rejectValue: string }>(type, async (arg, { rejectWithValue }) => {
    try {
      const [path, init] = send(arg)
      const answer = await request<Result>(path, init)
      if (!answer.data) return rejectWithValue(failure)
      return answer.data
    } catch {
      return rejectWithValue(failure)
    }
  })
}

const json = (method: string, body: unknown): RequestInit => ({ method, body: JSON.stringify(body) })

export const createLead = dataThunk<Body, Lead>('admin/realEstateLeads/create', 'Failed to create lead', (body) => [BASE, json('POST', body)])

export const updateLead = dataThunk<{ id: string; body: Body }, Lead>('admin/realEstateLeads/update', 'Failed to update lead', ({ id, body }) => [
  leadPath(id),
  json('PATCH', body),
])

export const convertLead = dataThunk<string, ConvertedLead>('admin/realEstateLeads/convert', 'Failed to convert lead', (id) => [
  leadPath(id, 'convert'),
  { method: 'POST' },
])

export const sendLeadEmail = createAsyncThunk<void, LeadEmail, { rejectValue: string }>(
  'admin/realEstateLeads/sendEmail',
  async ({ id, accountId, subject, body, cc, bcc }, { rejectWithValue }) => {
    try {
      await request(leadPath(id, 'send-email'), json('POST', { accountId, subject, body, cc, bcc }))
    } catch (e) {
      return rejectWithValue((e instanceof Error && e.message) || 'Failed to send email')
    }
  },
)

/** A row the import left out: its place among the posted rows (from 1) and why. */
export interface SkippedLeadRow {
  row: number
  reason: string
}

export interface LeadImportResult {
  imported: number
  skipped: number
  skippedRows: SkippedLeadRow[]
}

function skippedRowsOf(value: unknown): SkippedLeadRow[] {
  if (!Array.isArray(value)) return []
  return value.flatMap((entry) => {
    const { row, reason } = (entry ?? {}) as { row?: unknown; reason?: unknown }
    return typeof row === 'number' && typeof reason === 'string' ? [{ row, reason }] : []
  })
}

/** Posts the rows; the answer's top-level counts and skipped rows. Throws when the import fails. */
export async function importLeads(rows: LeadImportRow[]): Promise<LeadImportResult> {
  const body = await request(`${BASE}/import`, json('POST', { rows }))
  return { imported: Number(body.imported) || 0, skipped: Number(body.skipped) || 0, skippedRows: skippedRowsOf(body.skippedRows) }
}

/** The dashboard's figures. Throws when the request fails. */
export async function fetchLeadsDashboard(): Promise<LeadsDashboard> {
  const body = await request<LeadsDashboard>(`${BASE}/dashboard`)
  if (!body.data) throw new Error('')
  return body.data
}

const leadsSlice = createSlice({
  name: 'adminRealEstateLeads',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchLeads.pending, (state, action) => {
        state.loading = true
        state.error = null
        state.latestFetch = action.meta.requestId
      })
      .addCase(fetchLeads.fulfilled, (state, action) => {
        if (action.meta.requestId !== state.latestFetch) return
        state.loading = false
        state.items = action.payload.items
        state.total = action.payload.total
      })
      .addCase(fetchLeads.rejected, (state, action) => {
        if (action.meta.requestId !== state.latestFetch) return
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(createLead.pending, (state) => {
        state.actionLoading = true
      })
      .addCase(createLead.fulfilled, (state) => {
        state.actionLoading = false
      })
      .addCase(createLead.rejected, (state) => {
        state.actionLoading = false
      })
      .addCase(updateLead.fulfilled, (state, action) => {
        state.items = state.items.map((l) => (l.id === action.payload.id ? action.payload : l))
      })
      .addCase(convertLead.fulfilled, (state, action) => {
        const lead = action.payload.lead
        if (lead) state.items = state.items.map((l) => (l.id === lead.id ? lead : l))
      })
  },
})

export default leadsSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    realEstateLeads: LeadsState
  }
}

export interface LeadsRootState {
  admin: { realEstateLeads: LeadsState }
}

export const selectLeads = (state: LeadsRootState) => state.admin.realEstateLeads.items
export const selectLeadsTotal = (state: LeadsRootState) => state.admin.realEstateLeads.total
export const selectLeadsLoading = (state: LeadsRootState) => state.admin.realEstateLeads.loading
export const selectLeadsActionLoading = (state: LeadsRootState) => state.admin.realEstateLeads.actionLoading
export const selectLeadsError = (state: LeadsRootState) => state.admin.realEstateLeads.error
