// Slice `snooker`: the club's tables, session types and sessions, the open session's detail, and the
// offset of the server's clock from this machine's (the elapsed time counts on the server's clock).
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { addBusyCases } from '@core/busyCases'
import type { GamingSessionType, GamingTable, PaymentMethod, Side, SnookerSession } from './gamingRules'
import type { GamingDashboard } from './dashboardRules'
import { read, send, type Answer } from './gamingRequests'
import { setupThunks } from './setupThunks'

export interface SnookerState {
  sessionTypes: GamingSessionType[]
  tables: GamingTable[]
  sessions: SnookerSession[]
  dashboard: GamingDashboard | null
  sessionDetail: SnookerSession | null
  sessionTypesLoading: boolean
  tablesLoading: boolean
  sessionsLoading: boolean
  dashboardLoading: boolean
  actionLoading: boolean
  /** Server clock minus this machine's clock, in ms, as of the last answer that carried it. */
  clockOffset: number
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: SnookerState = {
  sessionTypes: [],
  tables: [],
  sessions: [],
  dashboard: null,
  sessionDetail: null,
  sessionTypesLoading: true,
  tablesLoading: true,
  sessionsLoading: true,
  dashboardLoading: true,
  actionLoading: false,
  clockOffset: 0,
}

export const snookerSetup = setupThunks('admin/snooker', 'Table', '/admin/snooker/tables', '/admin/snooker/session-types')
const t = snookerSetup

type Reject = { rejectValue: string }
interface Loaded<T> {
  data: T
  offset: number | null
}

const sessionsPath = '/admin/snooker/sessions'
const offsetOf = (answer: Answer) => (answer.serverTime === null ? null : answer.serverTime - Date.now())

export const fetchSessions = createAsyncThunk<Loaded<SnookerSession[]>, void, Reject>(
  'admin/snooker/fetchSessions',
  async (_, { rejectWithValue }) => {
    try {
      const answer = await read(sessionsPath)
      return { data: Array.isArray(answer.data) ? (answer.data as SnookerSession[]) : [], offset: offsetOf(answer) }
    } catch {
      return rejectWithValue('Failed')
    }
  },
)

export const fetchSessionDetail = createAsyncThunk<Loaded<SnookerSession | null>, string, Reject>(
  'admin/snooker/fetchSessionDetail',
  async (id, { rejectWithValue }) => {
    try {
      const answer = await read(`${sessionsPath}/${encodeURIComponent(id)}`)
      return { data: (answer.data as SnookerSession | null) ?? null, offset: offsetOf(answer) }
    } catch {
      return rejectWithValue('Failed')
    }
  },
)

export const fetchDashboard = createAsyncThunk<Loaded<GamingDashboard | null>, void, Reject>(
  'admin/snooker/fetchDashboard',
  async (_, { rejectWithValue }) => {
    const sent = await send('/admin/snooker/dashboard', 'GET', undefined, 'Failed to load dashboard')
    if (!sent.ok) return rejectWithValue(sent.error)
    return { data: (sent.answer.data as GamingDashboard | null) ?? null, offset: offsetOf(sent.answer) }
  },
)

function action<A>(op: string, method: string, path: (arg: A) => string, body: (arg: A) => unknown) {
  return createAsyncThunk<void, A, Reject>(`admin/snooker/${op}`, async (arg, { rejectWithValue }) => {
    const sent = await send(path(arg), method, body(arg))
    if (!sent.ok) return rejectWithValue(sent.error)
  })
}
const at = (id: string) => `${sessionsPath}/${encodeURIComponent(id)}`

export type StartSessionArgs =
  | {
      tableId: string
      sessionTypeId?: string
      player1Id: string
      player2Id: string
      notes: string | null
    }
  /** The dashboard's quick start: a name (or nobody), no players and no game type. */
  | { tableId: string; customerName: string | null; notes: string | null }
export const startSession = action<StartSessionArgs>('startSession', 'POST', () => `${sessionsPath}/start`, (a) => a)

export interface AddItemArgs {
  sessionId: string
  productId: string
  productName: string
  unitPrice: number
  quantity: number
  playerSide: Side
}
export const addSessionItem = action<AddItemArgs>(
  'addSessionItem',
  'POST',
  (a) => `${at(a.sessionId)}/items`,
  ({ sessionId: _id, ...rest }) => rest,
)
export const removeSessionItem = action<{ sessionId: string; itemId: string }>(
  'removeSessionItem',
  'DELETE',
  (a) => `${at(a.sessionId)}/items/${encodeURIComponent(a.itemId)}`,
  () => undefined,
)
export const closeSession = action<{ id: string; winner: Side }>('closeSession', 'POST', (a) => `${at(a.id)}/close`, (a) => ({
  winner: a.winner,
}))
export const checkoutPlayer = action<{ sessionId: string; side: Side; paymentMethod: PaymentMethod }>(
  'checkoutPlayer',
  'POST',
  (a) => `${at(a.sessionId)}/checkout/${a.side}`,
  (a) => ({ paymentMethod: a.paymentMethod }),
)
export const deleteSession = action<string>('deleteSession', 'DELETE', (id) => at(id), () => undefined)

const snookerSlice = createSlice({
  name: 'admin/snooker',
  initialState,
  reducers: {
    clearSessionDetail(state) {
      state.sessionDetail = null
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(t.fetchTables.pending, (state) => {
        state.tablesLoading = true
      })
      .addCase(t.fetchTables.fulfilled, (state, a) => {
        state.tablesLoading = false
        state.tables = a.payload
      })
      .addCase(t.fetchTables.rejected, (state) => {
        state.tablesLoading = false
      })
      .addCase(t.fetchSessionTypes.pending, (state) => {
        state.sessionTypesLoading = true
      })
      .addCase(t.fetchSessionTypes.fulfilled, (state, a) => {
        state.sessionTypesLoading = false
        state.sessionTypes = a.payload
      })
      .addCase(t.fetchSessionTypes.rejected, (state) => {
        state.sessionTypesLoading = false
      })
      .addCase(fetchSessions.pending, (state) => {
        state.sessionsLoading = true
      })
      .addCase(fetchSessions.fulfilled, (state, a) => {
        state.sessionsLoading = false
        state.sessions = a.payload.data
        if (a.payload.offset !== null) state.clockOffset = a.payload.offset
      })
      .addCase(fetchSessions.rejected, (state) => {
        state.sessionsLoading = false
      })
      .addCase(fetchDashboard.pending, (state) => {
        state.dashboardLoading = true
      })
      .addCase(fetchDashboard.fulfilled, (state, a) => {
        state.dashboardLoading = false
        state.dashboard = a.payload.data
        if (a.payload.offset !== null) state.clockOffset = a.payload.offset
      })
      .addCase(fetchDashboard.rejected, (state) => {
        state.dashboardLoading = false
      })
      .addCase(fetchSessionDetail.pending, (state) => {
        state.actionLoading = true
      })
      .addCase(fetchSessionDetail.fulfilled, (state, a) => {
        state.actionLoading = false
        state.sessionDetail = a.payload.data
        if (a.payload.offset !== null) state.clockOffset = a.payload.offset
      })
      .addCase(fetchSessionDetail.rejected, (state) => {
        state.actionLoading = false
      })
    addBusyCases(builder, 'actionLoading', [
      t.createTable,
      t.updateTable,
      t.deleteTable,
      t.createSessionType,
      t.updateSessionType,
      t.deleteSessionType,
      startSession,
      addSessionItem,
      removeSessionItem,
      closeSession,
      checkoutPlayer,
      deleteSession,
    ])
  },
})

export const { clearSessionDetail } = snookerSlice.actions
export default snookerSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    snooker: SnookerState
  }
}

export interface SnookerRootState {
  admin: { snooker: SnookerState }
}

export const selectSnooker = (state: SnookerRootState) => state.admin.snooker
export const selectSnookerTables = (state: SnookerRootState) => state.admin.snooker.tables
export const selectSnookerSessionTypes = (state: SnookerRootState) => state.admin.snooker.sessionTypes
export const selectSnookerSessions = (state: SnookerRootState) => state.admin.snooker.sessions
export const selectSessionDetail = (state: SnookerRootState) => state.admin.snooker.sessionDetail
export const selectSnookerActionLoading = (state: SnookerRootState) => state.admin.snooker.actionLoading
export const selectSnookerDashboard = (state: SnookerRootState) => state.admin.snooker.dashboard
export const selectSnookerDashboardLoading = (state: SnookerRootState) => state.admin.snooker.dashboardLoading
export const selectClockOffset = (state: SnookerRootState) => state.admin.snooker.clockOffset
