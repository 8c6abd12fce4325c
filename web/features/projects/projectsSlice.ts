// The projects slice: the project list, the one loaded profit and loss, the board and the milestones,
// and every project operation, each rejecting with the server's reason for a refusal, else its fixed text.
import { createAsyncThunk, createSlice, isAnyOf } from '@reduxjs/toolkit'
import { apiFetch, errorMessage } from '@core/api'

export type ProjectStatus = 'Planning' | 'Active' | 'On Hold' | 'Completed' | 'Cancelled'
export type Decimal = number | string | null | undefined

export interface Project {
  id: string
  name: string
  description?: string
  status: ProjectStatus | string
  startDate?: string
  endDate?: string
  estimatedBudget?: Decimal
  projectClientId?: string | null
  projectClient?: { id: string; name: string } | null
  customer?: { name: string } | null
  marketplace?: string
  accountCode?: string
  monthlyRevenuePlan?: Decimal
  monthlyProfitPlan?: Decimal
  isMilestone?: boolean
  serviceCharge?: Decimal
  category?: string
  incomeMode?: string
  assigneeIds?: string[]
  assignees?: Array<{ id: string; name?: string }>
  totalIncome?: number
  totalExpense?: number
  profit?: number
  companyEarning?: number
}

export interface ProjectIncome {
  id: string
  title?: string
  amount: Decimal
  receivedAmount?: Decimal
  status?: string
  currency?: string
  amountInUSD?: Decimal
  incomeDate?: string
  paymentMethod?: string
  customerName?: string
  customerOrderNumber?: string
  orderNumber?: string
  trackingNumber?: string
  deliveryDate?: string
  quantity?: Decimal
  itemCost?: Decimal
  itemCostType?: string
  taxAmount?: Decimal
  taxAmountType?: string
  cardUsed?: string
  notes?: string
  employeeName?: string
  employee?: { fullName: string } | null
}

export interface ProjectExpense {
  id: string
  title: string
  amount: Decimal
  currency?: string
  amountInUSD?: Decimal
  expenseDate?: string
  category?: { id: string; name: string } | null
  categoryId?: string
  notes?: string
}

export interface CallCenterEntry {
  id: string
  entryDate?: string
  calls?: number
  sale?: number
  timeMinutes?: number
  pauseMinutes?: number
  talkMinutes?: number
  dispoMinutes?: number
  deadMinutes?: number
  amount?: Decimal
  currency?: string
  amountInUSD?: Decimal
  notes?: string
  employeeName?: string
  employee?: { fullName: string } | null
}

export interface CategoryEntry {
  id: string
  title: string
  amount: Decimal
  currency?: string
  amountInUSD?: Decimal
  entryDate?: string
  status?: string
  notes?: string
  extraFields?: Record<string, string | number>
  employeeName?: string
  employee?: { fullName: string } | null
}

export type MilestoneStatus = 'Pending' | 'In Progress' | 'Completed'

export interface ProjectMilestone {
  id: string
  title: string
  description?: string
  dueDate?: string
  status: MilestoneStatus | string
  amount?: Decimal
  currency?: string
  amountInUSD?: Decimal
}

export interface ProjectProfitLoss {
  project: Project
  incomes: ProjectIncome[]
  expenses: ProjectExpense[]
  callCenterEntries: CallCenterEntry[]
  categoryEntries: CategoryEntry[]
  milestoneIncomeUSD: number
  milestonePendingUSD: number
}

export interface ProjectsState {
  items: Project[]
  pl: ProjectProfitLoss | null
  kanban: unknown[]
  milestones: ProjectMilestone[]
  loading: boolean
  plLoading: boolean
  kanbanLoading: boolean
  milestonesLoading: boolean
  actionLoading: boolean
  error: string | null
}

export const initialState: ProjectsState = {
  items: [],
  pl: null,
  kanban: [],
  milestones: [],
  loading: true,
  plLoading: false,
  kanbanLoading: false,
  milestonesLoading: false,
  actionLoading: false,
  error: null,
}

type Body = Record<string, unknown>
const P = (id: string) => `/admin/projects/${encodeURIComponent(id)}`
const sub = (id: string, path: string, entryId?: string) =>
  `${P(id)}/${path}` + (entryId === undefined ? '' : `/${encodeURIComponent(entryId)}`)

/** The answer's data; throws when the request fails or is refused. */
async function readData(path: string): Promise<unknown> {
  const res = await apiFetch(path)
  if (!res.ok) throw new Error(String(res.status))
  return ((await res.json()) as { data?: unknown } | null)?.data
}

/** Sends the request; the answer's data, or throws when it fails or is refused. */
/** A refused request, with the server's reason ("" when it gave none). */
class Refused extends Error {}

/** The answer's data; a refusal throws Refused. */
async function write(path: string, method: string, body?: unknown): Promise<unknown> {
  const res = await apiFetch(path, { method, body: body === undefined ? undefined : JSON.stringify(body) })
  if (!res.ok) throw new Refused(errorMessage(await res.json().catch(() => null), ''))
  try {
    return ((await res.json()) as { data?: unknown } | null)?.data
  } catch {
    return undefined
  }
}

/** A rejection's text: the server's reason for a refusal, else `failure`. */
const refusal = (e: unknown, failure: string) => (e instanceof Refused && e.message) || failure

/** A mutation that resolves with nothing and rejects with the server's reason, or `failure`. */
function mutation<Arg>(type: string, failure: string, request: (arg: Arg) => [string, string, unknown?]) {
  return createAsyncThunk<void, Arg, { rejectValue: string }>(type, async (arg, { rejectWithValue }) => {
    try {
      const [path, method, body] = request(arg)
      await write(path, method, body)
    } catch (e) {
      return rejectWithValue(refusal(e, failure))
    }
  })
}

/** An import that resolves with the answer's data ({imported}). */
function bulkImport(type: string, path: string) {
  return createAsyncThunk<{ imported: number }, { id: string; entries: Body[] }, { rejectValue: string }>(
    type,
    async ({ id, entries }, { rejectWithValue }) => {
      try {
        return ((await write(sub(id, path, 'bulk'), 'POST', { entries })) ?? { imported: 0 }) as { imported: number }
      } catch (e) {
        return rejectWithValue(refusal(e, 'Failed to import'))
      }
    },
  )
}

const asList = <T>(data: unknown): T[] => (Array.isArray(data) ? (data as T[]) : [])

export const fetchProjects = createAsyncThunk<Project[], { startDate?: string; endDate?: string } | undefined, { rejectValue: string }>(
  'admin/projects/fetch',
  async (range, { rejectWithValue }) => {
    try {
      const params = new URLSearchParams()
      if (range?.startDate) params.append('startDate', range.startDate)
      if (range?.endDate) params.append('endDate', range.endDate)
      const query = params.toString()
      return asList<Project>(await readData('/admin/projects' + (query ? `?${query}` : '')))
    } catch {
      return rejectWithValue('Failed to load')
    }
  },
)

export const fetchPL = createAsyncThunk<ProjectProfitLoss, { id: string; groupBy?: string }, { rejectValue: string }>(
  'admin/projects/fetchPL',
  async ({ id, groupBy = 'monthly' }, { rejectWithValue }) => {
    try {
      return (await readData(`${P(id)}/pl?groupBy=${encodeURIComponent(groupBy)}`)) as ProjectProfitLoss
    } catch {
      return rejectWithValue('Failed to load P&L')
    }
  },
)

export const fetchKanban = createAsyncThunk<unknown[], string, { rejectValue: string }>(
  'admin/projects/fetchKanban',
  async (id, { rejectWithValue }) => {
    try {
      return asList<unknown>(await readData(sub(id, 'kanban')))
    } catch {
      return rejectWithValue('Failed to load')
    }
  },
)

export const fetchMilestones = createAsyncThunk<ProjectMilestone[], string, { rejectValue: string }>(
  'admin/projects/fetchMilestones',
  async (id, { rejectWithValue }) => {
    try {
      return asList<ProjectMilestone>(await readData(sub(id, 'milestones')))
    } catch {
      return rejectWithValue('Failed to load')
    }
  },
)

type WithId = { id: string } & Body
// The entry's id is under the operation's own key (expenseId, milestoneId, colId, taskId) or entryId.
type WithEntry = { projectId: string; entryId?: string } & Body
const strip = (arg: Body, ...keys: string[]) => {
  const out: Body = { ...arg }
  for (const k of keys) delete out[k]
  return out
}

export const createProject = mutation<Body>('admin/projects/create', 'Failed to create', (b) => ['/admin/projects', 'POST', b])
export const updateProject = mutation<WithId>('admin/projects/update', 'Failed to update', (b) => [P(b.id), 'PATCH', strip(b, 'id')])
export const deleteProject = mutation<string>('admin/projects/delete', 'Failed to delete', (id) => [P(id), 'DELETE'])

// Entry operations of one kind: create {projectId, ...body}, update {projectId, entryId, ...body},
// delete {projectId, entryId}.
function entryOps(kind: string, path: string, idKey = 'entryId') {
  const type = (verb: string) => `admin/projects/${verb}${kind}`
  return {
    create: mutation<{ projectId: string } & Body>(type('create'), 'Failed to create', (b) => [
      sub(b.projectId, path),
      'POST',
      strip(b, 'projectId'),
    ]),
    update: mutation<WithEntry>(type('update'), 'Failed to update', (b) => [
      sub(b.projectId, path, String(b[idKey] ?? b.entryId)),
      'PATCH',
      strip(b, 'projectId', 'entryId', idKey),
    ]),
    remove: mutation<WithEntry>(type('delete'), 'Failed to delete', (b) => [
      sub(b.projectId, path, String(b[idKey] ?? b.entryId)),
      'DELETE',
    ]),
  }
}

const incomeOps = entryOps('Income', 'incomes')
export const createIncome = incomeOps.create
export const updateIncome = incomeOps.update
export const deleteIncome = incomeOps.remove
export const bulkImportIncomes = bulkImport('admin/projects/bulkImportIncomes', 'incomes')

const callOps = entryOps('CallCenterEntry', 'call-center-entries')
export const createCallCenterEntry = callOps.create
export const updateCallCenterEntry = callOps.update
export const deleteCallCenterEntry = callOps.remove
export const bulkImportCallCenterEntries = bulkImport('admin/projects/bulkImportCallCenterEntries', 'call-center-entries')
export const bulkDeleteCallCenterEntries = mutation<{ projectId: string; ids: string[] }>(
  'admin/projects/bulkDeleteCallCenterEntries',
  'Failed to delete',
  (b) => [sub(b.projectId, 'call-center-entries', 'bulk'), 'DELETE', { ids: b.ids }],
)

const categoryOps = entryOps('CategoryEntry', 'category-entries')
export const createCategoryEntry = categoryOps.create
export const updateCategoryEntry = categoryOps.update
export const deleteCategoryEntry = categoryOps.remove
export const bulkImportCategoryEntries = bulkImport('admin/projects/bulkImportCategoryEntries', 'category-entries')
export const bulkDeleteCategoryEntries = mutation<{ projectId: string; ids: string[] }>(
  'admin/projects/bulkDeleteCategoryEntries',
  'Failed to delete',
  (b) => [sub(b.projectId, 'category-entries', 'bulk'), 'DELETE', { ids: b.ids }],
)

const columnOps = entryOps('Column', 'columns', 'colId')
export const createColumn = columnOps.create
export const updateColumn = columnOps.update
export const deleteColumn = columnOps.remove

const taskOps = entryOps('KanbanTask', 'kanban/tasks', 'taskId')
export const createKanbanTask = taskOps.create
export const updateKanbanTask = taskOps.update
export const deleteKanbanTask = taskOps.remove

const milestoneOps = entryOps('Milestone', 'milestones', 'milestoneId')
export const createMilestone = milestoneOps.create
export const updateMilestone = milestoneOps.update
export const deleteMilestone = milestoneOps.remove

const expenseOps = entryOps('Expense', 'expenses', 'expenseId')
export const createExpense = expenseOps.create
export const updateExpense = expenseOps.update
export const deleteExpense = expenseOps.remove

const actions = [
  createProject, updateProject, deleteProject,
  createIncome, updateIncome, deleteIncome, bulkImportIncomes,
  createCallCenterEntry, updateCallCenterEntry, deleteCallCenterEntry, bulkImportCallCenterEntries, bulkDeleteCallCenterEntries,
  createCategoryEntry, updateCategoryEntry, deleteCategoryEntry, bulkImportCategoryEntries, bulkDeleteCategoryEntries,
  createColumn, updateColumn, deleteColumn,
  createKanbanTask, updateKanbanTask, deleteKanbanTask,
  createMilestone, updateMilestone, deleteMilestone,
  createExpense, updateExpense, deleteExpense,
] as const

const projectsSlice = createSlice({
  name: 'admin/projects',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchProjects.pending, (state) => {
        state.loading = true
        state.error = null
      })
      .addCase(fetchProjects.fulfilled, (state, action) => {
        state.loading = false
        state.items = action.payload
      })
      .addCase(fetchProjects.rejected, (state, action) => {
        state.loading = false
        state.error = action.payload ?? 'Error'
      })
      .addCase(fetchPL.pending, (state) => {
        state.plLoading = true
      })
      .addCase(fetchPL.fulfilled, (state, action) => {
        state.plLoading = false
        state.pl = action.payload
      })
      .addCase(fetchPL.rejected, (state) => {
        state.plLoading = false
      })
      .addCase(fetchKanban.pending, (state) => {
        state.kanbanLoading = true
      })
      .addCase(fetchKanban.fulfilled, (state, action) => {
        state.kanbanLoading = false
        state.kanban = action.payload
      })
      .addCase(fetchKanban.rejected, (state) => {
        state.kanbanLoading = false
      })
      .addCase(fetchMilestones.pending, (state) => {
        state.milestonesLoading = true
      })
      .addCase(fetchMilestones.fulfilled, (state, action) => {
        state.milestonesLoading = false
        state.milestones = action.payload
      })
      .addCase(fetchMilestones.rejected, (state) => {
        state.milestonesLoading = false
      })
      .addMatcher(isAnyOf(...actions.map((a) => a.pending)), (state) => {
        state.actionLoading = true
      })
      .addMatcher(isAnyOf(...actions.map((a) => a.fulfilled), ...actions.map((a) => a.rejected)), (state) => {
        state.actionLoading = false
      })
  },
})

export default projectsSlice.reducer

declare module '@core/store' {
  interface AdminSlices {
    projects: ProjectsState
  }
}

interface WithProjects {
  admin: { projects: ProjectsState }
}
export const selectProjects = (state: WithProjects) => state.admin.projects.items
export const selectProjectPL = (state: WithProjects) => state.admin.projects.pl
export const selectPLLoading = (state: WithProjects) => state.admin.projects.plLoading
export const selectProjectsError = (state: WithProjects) => state.admin.projects.error
export const selectProjectsActionLoading = (state: WithProjects) => state.admin.projects.actionLoading
export const selectMilestones = (state: WithProjects) => state.admin.projects.milestones
