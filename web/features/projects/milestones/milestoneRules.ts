// The milestones tab's rules: progress, the payment schedule in the business currency, the status cycle
// and the body a saved milestone sends.
import { usdRate, type UsdRates } from '@core/currency/currencyRules'
import { entryUsd } from '../projectPl'
import type { MilestoneStatus, ProjectMilestone } from '../projectsSlice'
import { amountInUsd, typedNumber } from '../entryForm'

export const milestoneStatuses: readonly MilestoneStatus[] = ['Pending', 'In Progress', 'Completed']

/** The status as shown: one outside the cycle counts as "Pending". */
export function shownStatus(status: string | undefined): MilestoneStatus {
  return (milestoneStatuses as readonly string[]).includes(status ?? '') ? (status as MilestoneStatus) : 'Pending'
}

/** The status the status button moves to. */
export function nextStatus(status: string | undefined): MilestoneStatus {
  const at = milestoneStatuses.indexOf(shownStatus(status))
  return milestoneStatuses[(at + 1) % milestoneStatuses.length]
}

export interface Progress {
  completed: number
  total: number
  percent: number
}

export function progressOf(milestones: Pick<ProjectMilestone, 'status'>[]): Progress {
  const completed = milestones.filter((m) => m.status === 'Completed').length
  const total = milestones.length
  return { completed, total, percent: total === 0 ? 0 : Math.round((completed / total) * 100) }
}

const hasAmount = (m: ProjectMilestone) => m.amount !== null && m.amount !== undefined && m.amount !== '' && Number.isFinite(Number(m.amount))

/**
 * The completed and all milestone amounts in the business currency, null when no milestone has an
 * amount. One in the business currency adds its amount as entered; any other its US dollars (stored, else
 * at its rate) times the business currency's rate (missing rates count as 1).
 */
export function paymentSchedule(
  milestones: ProjectMilestone[],
  businessCurrency: string,
  rates: UsdRates | null | undefined,
): { collected: number; total: number } | null {
  const priced = milestones.filter(hasAmount)
  if (priced.length === 0) return null
  const businessRate = usdRate(businessCurrency, rates) ?? 1
  const value = (m: ProjectMilestone) =>
    (m.currency || businessCurrency) === businessCurrency
      ? Number(m.amount)
      : entryUsd(m, { rates, businessCurrency }) * businessRate
  let collected = 0
  let total = 0
  for (const m of priced) {
    total += value(m)
    if (m.status === 'Completed') collected += value(m)
  }
  return { collected, total }
}

export interface MilestoneForm {
  title: string
  description: string
  dueDate: string
  status: string
  currency: string
  amount: string
}

export function milestoneForm(m: ProjectMilestone | null, businessCurrency: string): MilestoneForm {
  if (!m) return { title: '', description: '', dueDate: '', status: 'Pending', currency: businessCurrency, amount: '' }
  return {
    title: m.title ?? '',
    description: m.description ?? '',
    dueDate: (m.dueDate ?? '').slice(0, 10),
    status: shownStatus(m.status),
    currency: m.currency || businessCurrency,
    amount: hasAmount(m) ? String(Number(m.amount)) : '',
  }
}

/** The body of a save: currency and US dollars only with an amount; an edit without one clears them. */
export function milestoneBody(form: MilestoneForm, editing: boolean, rates: UsdRates | null | undefined): Record<string, unknown> {
  const body: Record<string, unknown> = {
    title: form.title.trim(),
    description: form.description,
    dueDate: form.dueDate,
    status: form.status,
  }
  const amount = typedNumber(form.amount)
  if (amount !== null) {
    body.amount = amount
    body.currency = form.currency
    const usd = amountInUsd(amount, form.currency, rates)
    if (usd !== undefined) body.amountInUSD = usd
    else if (editing) body.amountInUSD = null
  } else if (editing) {
    body.amount = null
    body.currency = null
    body.amountInUSD = null
  }
  return body
}
