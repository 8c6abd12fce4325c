// Slice `arcade`: the arcade's stations, session types, sessions and dashboard, and the offset of the
// server's clock from this machine's (the elapsed time counts on the server's clock).
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { addBusyCases } from '@core/busyCases'
import type { ArcadeDashboard, ArcadePaymentMethod, ArcadeSession, CheckoutOrder } from './arcadeRules'
import type { GamingSessionType, GamingTable } from './gamingRules'
import { read, send, type Answer } from './gamingRequests'
import { setupThunks } from './setupThunks'

export interface ArcadeState {
  stations: GamingTable[]
  sessionTypes: GamingSessionType[]
  sessions: ArcadeSession[]
  dashboard: ArcadeDashboard | null
  stationsLoading: boolean
  sessionTypesLoading: boolean
  sessionsLoading: boolean
  dashboardLoading: boolean
  actionLoading: boolean
  /** Server clock minus this machine's clock, in ms, as of the last answer that carried it. */
  clockOffset: number
}

// Loading until the first answer, so that the page does not show its empty text before it.
export const initialState: ArcadeState = {
  stations: [],
  sessionTypes: [],
  sessions: [],
  dashboard: null,
  stationsLoading: true,
  sessionTypesLoading: true,
  sessionsLoading: true,
  dashboardLoading: true,
  actionLoading: false,
  clockOffset: 0,
}

export const arcadeSetup = setupThunks('admin/arcade', 'Station', '/admin/arcade/stations', '/admin/arcade/session-types')
const t = arcadeSetup

type Reject = { rejectValue: string }
interface Loaded<T> {
  data: T
  offset: number | null
}

const sessionsPath = '/admin/arcade/sessions'
const at = (id: string) => `${sessionsPath}/${encodeURIComponent(id)}`
const offsetOf = (answer: Answer) => (answer.serverTime === null ? null : answer.serverTime - Date.now())

export const fetchSessions = createAsyncThunk<Loaded<ArcadeSession[]>, void, Reject>(
  'admin/arcade/fetchSessions',
  async (_, { rejectWithValue }) => {
    try {
      const answer = await read(sessionsPath)
      return { data: Array.isArray(answer.data) ? (answer.data as ArcadeSession[]) : [], offset: offsetOf(answer) }
    } catch {
      return rejectWithValue('Failed')
    }
  },
)

export const fetchDashboard = createAsyncThunk<Loaded<ArcadeDashboard | null>, void, Reject>(
  'admin/arcade/fetchDashboard',
  async (_, { rejectWithValue }) => {
    const sent = await send('/admin/arcade/dashboard', 'GET', undefined, 'Failed to load dashboard')
    if (!sent.ok) return rejectWithValue(sent.error)
    return { data: (sent.answer.data as ArcadeDashboard | null) ?? null, offset: offsetOf(sent.answer) }
  },
)

function action<A>(op: string, method: string, path: (arg: A) => string, body: (arg: A) => unknown) {
  return createAsyncThunk<void, A, Reject>(`admin/arcade/${op}`, async (arg, { rejectWithValue }) => {
    const sent = await send(path(arg), method, body(arg))
    if (!sent.ok) return rejectWithValue(sent.error)
  })
}

export interface StartSessionArgs {
  tableId: string
  player1Id: string | null
  customerName: string | null
  sessionTypeId?: string
  notes: string | null
}
export const startSession = action<StartSessionArgs>('startSession', 'POST', () => `${sessionsPath}/start`, (a) => a)

export interface AddItemArgs {
  sessionId: string
  /** Left out for a custom item. */
  productId?: string
  productName: string
  unitPrice: number
  quantity: number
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
export const updateSessionCustomer = action<{ sessionId: string; customerId: string | null }>(
  'updateSessionCustomer',
  'PATCH',
  (a) => `${at(a.sessionId)}/customer`,
  (a) => ({ customerId: a.customerId }),
)
export const closeSession = action<{ id: string }>('closeSession', 'POST', (a) => `${at(a.id)}/close`, () => ({}))
export const deleteSession = action<string>('deleteSession', 'DELETE', (id) => at(id), () => undefined)

export interface CheckoutResult {
  orderNumber: string | null
  /** The recorded sale, for the receipt's subtotal and taxes. */
  order: CheckoutOrder | null
}
export const checkoutSession = createAsyncThunk<
  CheckoutResult,
  { id: string; paymentMethod: ArcadePaymentMethod; idempotencyKey?: string },
  Reject
>('admin/arcade/checkoutSession', async ({ id, paymentMethod, idempotencyKey }, { rejectWithValue }) => {
  const headers = idempotencyKey ? { 'Idempotency-Key': idempotencyKey } : undefined
  const sent = await send(`${at(id)}/checkout`, 'POST', { paymentMethod }, 'Failed', headers)
  if (!sent.ok) return rejectWithValue(sent.error)
  const data = (sent.answer.data ?? {}) as { orderNumber?: unknown; order?: unknown }
  return {
    orderNumber: typeof data.orderNumber === 'string' && data.orderNumber ? data.orderNumber : null,
    order: data.order && typeof data.order === 'object' ? (data.order as CheckoutOrder) : null,
  }
})

const arcadeSlice = createSlice({
  name: 'admin/arcade',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(t.fetchTables.pending, (state) => {
        state.stationsLoading = true
      })
      .addCase(t.fetchTables.fulfilled, (state, action) => {
        state.stationsLoading = false
        state.stations = action.payload
      })
      .addCase(t.fetchTables.rejected, (state) => {
        state.stationsLoading = false
      })
      .addCase(t.fetchSessionTypes.pending, (state) => {
        state.sessionTypesLoading = true
      })
      .addCase(t.fetchSessionTypes.fulfilled, (state, action) => {
        state.sessionTypesLoading = false
        state.sessionTypes = action.payload
      })
      .addCase(t.fetchSessionTypes.rejected, (state) => {
        state.sessionTypesLoading = false
      })
      .addCase(fetchSessions.pending, (state) => {
        state.sessionsLoading = true
      })
      .addCase(fetchSessions.fulfilled, (state, action) => {
        state.sessionsLoading = false
        state.sessions = action.payload.data
        if (action.payload.offset !== null) state.clockOffset = action.payload.offset
      })
      .addCase(fetchSessions.rejected, (state) => {
        state.sessionsLoading = false
      })
      .addCase(fetchDashboard.pending, (state) => {
        state.dashboardLoading = true
      })
      .addCase(fetchDashboard.fulfilled, (state, action) => {
        state.dashboardLoading = false
        state.dashboard = action.payload.data
        if (action.payload.offset !== null) state.clockOffset = action.payload.offset
      })
      .addCase(fetchDashboard.rejected, (state) => {
        state.dashboardLoading = false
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
      updateSessionCustomer,
      closeSession,
      checkoutSession,
      deleteSession,
    ])
  },
})

export default arcadeSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    arcade: ArcadeState
  }
}

export interface ArcadeRootState {
  admin: { arcade: ArcadeState }
}

export const selectArcade = (state: ArcadeRootState) => state.admin.arcade
export const selectArcadeStations = (state: ArcadeRootState) => state.admin.arcade.stations
export const selectArcadeSessionTypes = (state: ArcadeRootState) => state.admin.arcade.sessionTypes
export const selectArcadeSessions = (state: ArcadeRootState) => state.admin.arcade.sessions
export const selectArcadeDashboard = (state: ArcadeRootState) => state.admin.arcade.dashboard
export const selectArcadeStationsLoading = (state: ArcadeRootState) => state.admin.arcade.stationsLoading
export const selectArcadeSessionTypesLoading = (state: ArcadeRootState) => state.admin.arcade.sessionTypesLoading
export const selectArcadeSessionsLoading = (state: ArcadeRootState) => state.admin.arcade.sessionsLoading
export const selectArcadeActionLoading = (state: ArcadeRootState) => state.admin.arcade.actionLoading
export const selectArcadeClockOffset = (state: ArcadeRootState) => state.admin.arcade.clockOffset
