// The set-up operations that both lounges have, each under its own operation names and endpoints:
// tables (snooker) or stations (arcade), and session types.
import { createAsyncThunk } from '@reduxjs/toolkit'
import type { BillingMethod, GamingSessionType, GamingTable, TableStatus } from './gamingRules'
import { read, send } from './gamingRequests'

export interface TableBody {
  name: string
  tableNumber: number | null
  status: TableStatus
  notes: string | null
}

export interface SessionTypeBody {
  name: string
  billingMethod: BillingMethod
  rate: number
  description: string
  isActive: boolean
}

type Reject = { rejectValue: string }

/** `prefix` "admin/snooker", `tables` "Table" or "Station", `tablesPath` "/admin/snooker/tables". */
export function setupThunks(prefix: string, tables: 'Table' | 'Station', tablesPath: string, typesPath: string) {
  const plural = `${tables}s`
  const list = <T>(path: string, op: string) =>
    createAsyncThunk<T[], void, Reject>(`${prefix}/${op}`, async (_, { rejectWithValue }) => {
      try {
        const { data } = await read(path)
        return Array.isArray(data) ? (data as T[]) : []
      } catch {
        return rejectWithValue('Failed')
      }
    })
  const write = <A>(op: string, method: string, path: (arg: A) => string, body: (arg: A) => unknown) =>
    createAsyncThunk<void, A, Reject>(`${prefix}/${op}`, async (arg, { rejectWithValue }) => {
      const sent = await send(path(arg), method, body(arg))
      if (!sent.ok) return rejectWithValue(sent.error)
    })
  const at = (base: string) => (arg: { id: string }) => `${base}/${encodeURIComponent(arg.id)}`
  const fields = <T extends { id: string }>({ id: _id, ...rest }: T) => rest

  return {
    fetchTables: list<GamingTable>(tablesPath, `fetch${plural}`),
    createTable: write<TableBody>(`create${tables}`, 'POST', () => tablesPath, (b) => b),
    updateTable: write<TableBody & { id: string }>(`update${tables}`, 'PATCH', at(tablesPath), fields),
    deleteTable: write<string>(`delete${tables}`, 'DELETE', (id) => `${tablesPath}/${encodeURIComponent(id)}`, () => undefined),
    fetchSessionTypes: list<GamingSessionType>(typesPath, 'fetchSessionTypes'),
    createSessionType: write<SessionTypeBody>('createSessionType', 'POST', () => typesPath, (b) => b),
    updateSessionType: write<SessionTypeBody & { id: string }>('updateSessionType', 'PATCH', at(typesPath), fields),
    deleteSessionType: write<string>('deleteSessionType', 'DELETE', (id) => `${typesPath}/${encodeURIComponent(id)}`, () => undefined),
  }
}

export type SetupThunks = ReturnType<typeof setupThunks>
