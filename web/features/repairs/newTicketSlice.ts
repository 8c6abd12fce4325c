// Slice "newTicket" (state.admin.newTicket): the reference lists of the new-ticket wizard and its writes.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit'
import { addBusyCases } from '@core/busyCases'
import type { Customer } from '@ui/customer-quick-search'
import { toNumber, type TicketStatus } from './ticketRules'
import type { StaffOption } from './adminTicketsSlice'
import { jsonBody, send } from './request'

export interface Manufacturer {
  id: string
  name: string
}
export interface Device {
  id: string
  name: string
  model?: string | null
}
export interface MiscCharge {
  id: string
  name: string
  amount: number
  type: 'fixed' | 'percentage'
  isActive?: boolean
}
export interface Category {
  id: string
  name: string
  parentId?: string | null
}
export interface Tax {
  id: string
  name: string
  percentage: number
  isActive?: boolean
}

export interface NewTicketState {
  manufacturers: Manufacturer[]
  devices: Device[]
  devicesLoading: boolean
  availableCharges: MiscCharge[]
  staffList: StaffOption[]
  categories: Category[]
  taxes: Tax[]
  ticketStatuses: TicketStatus[]
  loading: boolean
  actionLoading: boolean
  error: string | null
}

export const initialState: NewTicketState = {
  manufacturers: [],
  devices: [],
  devicesLoading: false,
  availableCharges: [],
  staffList: [],
  categories: [],
  taxes: [],
  ticketStatuses: [],
  loading: true,
  actionLoading: false,
  error: null,
}

declare module '@core/store' {
  interface AdminSlices {
    newTicket: NewTicketState
  }
}

type Reject = { rejectValue: string }
type Ref = Pick<NewTicketState, 'manufacturers' | 'availableCharges' | 'staffList' | 'categories' | 'taxes' | 'ticketStatuses'>

/** The list of an answer; an unsuccessful one counts as empty. */
async function listOf<T>(path: string): Promise<T[]> {
  const { ok, body } = await send<T[]>(path)
  return ok && Array.isArray(body?.data) ? body.data : []
}

const active = (r: { isActive?: boolean }) => r.isActive !== false

export const fetchNewTicketRef = createAsyncThunk<Ref, void, Reject>('admin/newTicket/fetchRef', async (_, { rejectWithValue }) => {
  try {
    const [manufacturers, charges, staffList, categories, taxes, ticketStatuses] = await Promise.all([
      listOf<Manufacturer>('/admin/manufacturers'),
      listOf<MiscCharge>('/admin/misc-charges'),
      listOf<StaffOption>('/admin/staff'),
      listOf<Category>('/admin/categories'),
      listOf<Tax>('/admin/taxes'),
      listOf<TicketStatus>('/admin/ticket-statuses'),
    ])
    return {
      manufacturers,
      availableCharges: charges.filter(active).map((c) => ({ ...c, amount: toNumber(c.amount) })),
      staffList,
      categories,
      taxes: taxes.filter(active).map((t) => ({ ...t, percentage: toNumber(t.percentage) })),
      ticketStatuses,
    }
  } catch {
    return rejectWithValue('Failed to load ticket reference data')
  }
})

export const fetchDevices = createAsyncThunk<Device[], string, Reject>('admin/newTicket/fetchDevices', async (id, { rejectWithValue }) => {
  try {
    return await listOf<Device>(`/admin/manufacturers/${encodeURIComponent(id)}/devices`)
  } catch {
    return rejectWithValue('Failed to load devices')
  }
})

export const createTicketCustomer = createAsyncThunk<Customer, string, Reject>(
  'admin/newTicket/createCustomer',
  async (name, { rejectWithValue }) => {
    const failure = 'Failed to create customer'
    try {
      const { ok, body } = await send<Customer>('/admin/customers', jsonBody('POST', { name }))
      return ok && body?.data ? body.data : rejectWithValue(failure)
    } catch {
      return rejectWithValue(failure)
    }
  },
)

export const createTicketTax = createAsyncThunk<Tax, { name: string; percentage: number }, Reject>(
  'admin/newTicket/createTax',
  async (tax, { rejectWithValue }) => {
    const failure = 'Failed to create tax'
    try {
      const { ok, body } = await send<Tax>('/admin/taxes', jsonBody('POST', tax))
      return ok && body?.data ? { ...body.data, percentage: toNumber(body.data.percentage) } : rejectWithValue(failure)
    } catch {
      return rejectWithValue(failure)
    }
  },
)

export const createTicket = createAsyncThunk<void, Record<string, unknown>, Reject>(
  'admin/newTicket/create',
  async (ticket, { rejectWithValue }) => {
    const failure = 'Failed to create ticket'
    try {
      const { ok, body } = await send('/admin/tickets', jsonBody('POST', ticket))
      if (!ok) return rejectWithValue(body?.error || body?.message || failure)
    } catch {
      return rejectWithValue(failure)
    }
  },
)

const newTicketSlice = createSlice({
  name: 'newTicket',
  initialState,
  reducers: {
    clearDevices(state) {
      state.devices = []
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(fetchNewTicketRef.pending, (state) => {
        state.loading = true
      })
      .addCase(fetchNewTicketRef.fulfilled, (state, action) => {
        Object.assign(state, action.payload)
        state.loading = false
      })
      .addCase(fetchNewTicketRef.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Failed to load ticket reference data'
      })
      .addCase(fetchDevices.pending, (state) => {
        state.devicesLoading = true
      })
      .addCase(fetchDevices.fulfilled, (state, action) => {
        state.devicesLoading = false
        state.devices = action.payload
      })
      .addCase(fetchDevices.rejected, (state) => {
        state.devicesLoading = false
        state.devices = []
      })
    addBusyCases(builder, 'actionLoading', [
      [createTicket, 'Failed to create ticket'],
      [createTicketTax, 'Failed to create tax'],
    ])
    builder.addMatcher(createTicketTax.fulfilled.match, (state, action) => {
      state.taxes.push(action.payload)
    })
  },
})

export const { clearDevices } = newTicketSlice.actions
export default newTicketSlice.reducer

export const selectNewTicket = (state: { admin: { newTicket: NewTicketState } }) => state.admin.newTicket
