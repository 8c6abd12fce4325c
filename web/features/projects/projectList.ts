// The projects list's rules: the summary sums, the return figure, the search and category filters, and
// the project form's state and the body it sends. Pure functions of their arguments.
import { getProjectCategory, projectCategories, type IncomeMode } from './projectCategories'
import type { Decimal, Project, ProjectStatus } from './projectsSlice'

export const projectStatuses: readonly ProjectStatus[] = ['Planning', 'Active', 'On Hold', 'Completed', 'Cancelled']

export interface ListSums {
  income: number
  expense: number
  profit: number
  companyEarning: number
}

const orZero = (v: Decimal) => {
  const n = typeof v === 'number' ? v : v === null || v === undefined || v === '' ? NaN : Number(v)
  return Number.isFinite(n) ? n : 0
}

/** The summary cards' sums over the loaded projects, in US dollars. */
export function listSums(projects: Project[]): ListSums {
  const sums = { income: 0, expense: 0, profit: 0, companyEarning: 0 }
  for (const p of projects) {
    sums.income += orZero(p.totalIncome)
    sums.expense += orZero(p.totalExpense)
    sums.profit += orZero(p.profit)
    sums.companyEarning += orZero(p.companyEarning)
  }
  return sums
}

/** The list's return: profit ÷ total expense × 100 with one decimal and "%", "—" without expense. */
export function roiText(project: Pick<Project, 'profit' | 'totalExpense'>): { text: string; negative: boolean } {
  const expense = orZero(project.totalExpense)
  if (expense === 0) return { text: '—', negative: false }
  const roi = (orZero(project.profit) / expense) * 100
  return { text: roi.toFixed(1) + '%', negative: roi < 0 }
}

/** The name the list shows for the project's client. */
export function clientNameOf(project: Pick<Project, 'projectClient'>): string {
  return project.projectClient?.name || 'No client'
}

/** Whether the search text is in the name, client, marketplace, account code or category label. */
export function matchesSearch(project: Project, search: string): boolean {
  const text = search.trim().toLowerCase()
  if (!text) return true
  return [project.name, project.projectClient?.name, project.marketplace, project.accountCode, getProjectCategory(project.category).label]
    .some((field) => !!field && field.toLowerCase().includes(text))
}

/** A project's category key for the filter: none counts as "ecommerce". */
export const categoryKeyOf = (project: Pick<Project, 'category'>) => project.category || 'ecommerce'

/** The categories the loaded projects span, in label order, when they span two or more; else none. */
export function listCategories(projects: Project[]): Array<{ key: string; label: string }> {
  const present = new Set(projects.map(categoryKeyOf))
  if (present.size < 2) return []
  return projectCategories
    .filter((c) => present.has(c.key))
    .map((c) => ({ key: c.key, label: c.label }))
    .sort((a, b) => a.label.localeCompare(b.label))
}

export interface ProjectForm {
  name: string
  description: string
  status: string
  startDate: string
  endDate: string
  estimatedBudget: string
  projectClientId: string
  marketplace: string
  accountCode: string
  monthlyRevenuePlan: string
  monthlyProfitPlan: string
  isMilestone: boolean
  serviceCharge: string
  category: string
  incomeMode: string
  assigneeIds: string[]
}

export const emptyProjectForm: ProjectForm = {
  name: '',
  description: '',
  status: 'Active',
  startDate: '',
  endDate: '',
  estimatedBudget: '',
  projectClientId: '',
  marketplace: '',
  accountCode: '',
  monthlyRevenuePlan: '',
  monthlyProfitPlan: '',
  isMilestone: false,
  serviceCharge: '',
  category: 'ecommerce',
  incomeMode: '',
  assigneeIds: [],
}

/** The form's effective income mode: its own when set, else the category's. */
export function formIncomeMode(form: Pick<ProjectForm, 'incomeMode' | 'category'>): IncomeMode {
  return (form.incomeMode as IncomeMode) || getProjectCategory(form.category).incomeMode
}

/** A new category empties the chosen income mode, so the new category's own applies. */
export function withCategory(form: ProjectForm, category: string): ProjectForm {
  return { ...form, category, incomeMode: '' }
}

const decimalText = (v: Decimal) => {
  const n = typeof v === 'number' ? v : v === null || v === undefined || v === '' ? NaN : Number(v)
  return Number.isFinite(n) ? String(n) : ''
}

/** The form filled from a listed project. */
export function formFromProject(p: Project): ProjectForm {
  return {
    name: p.name ?? '',
    description: p.description ?? '',
    status: p.status || 'Active',
    startDate: p.startDate ?? '',
    endDate: p.endDate ?? '',
    estimatedBudget: decimalText(p.estimatedBudget),
    projectClientId: p.projectClient?.id ?? '',
    marketplace: p.marketplace ?? '',
    accountCode: p.accountCode ?? '',
    monthlyRevenuePlan: decimalText(p.monthlyRevenuePlan),
    monthlyProfitPlan: decimalText(p.monthlyProfitPlan),
    isMilestone: p.isMilestone === true,
    serviceCharge: decimalText(p.serviceCharge),
    category: p.category || 'ecommerce',
    incomeMode: p.incomeMode ?? '',
    assigneeIds: (p.assignees ?? []).map((a) => a.id),
  }
}

const textKeys = ['name', 'description', 'status', 'startDate', 'endDate', 'projectClientId', 'marketplace', 'accountCode'] as const
const numberKeys = ['estimatedBudget', 'monthlyRevenuePlan', 'monthlyProfitPlan', 'serviceCharge'] as const

/**
 * The saved body. A new project leaves out empty texts and numbers; a change sends each of them as null,
 * so that the server clears it, and an empty income mode as "", so that the category's applies.
 * isMilestone, category and assigneeIds always go; fields the category hides go as they are.
 */
export function projectBody(form: ProjectForm, updating: boolean): Record<string, unknown> {
  const body: Record<string, unknown> = {}
  for (const key of textKeys) {
    const value = form[key].trim()
    if (value) body[key] = value
    else if (updating) body[key] = null
  }
  for (const key of numberKeys) {
    const n = form[key].trim() === '' ? NaN : Number(form[key])
    if (Number.isFinite(n)) body[key] = n
    else if (updating) body[key] = null
  }
  if (form.incomeMode) body.incomeMode = form.incomeMode
  else if (updating) body.incomeMode = ''
  body.isMilestone = form.isMilestone
  body.category = form.category
  body.assigneeIds = form.assigneeIds
  return body
}
