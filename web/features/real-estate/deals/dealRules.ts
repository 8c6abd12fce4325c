// The deal board's records and the pure rules of the board: which deals each column shows, where a drop
// puts a deal, how a deal's value reads, and the bodies the forms send.
import { currencySymbols } from '@core/currency/currencyRules'

export interface DealColumn {
  id: string
  name: string
  isWonStage: boolean
  isLostStage: boolean
}

export type DealType = 'sale' | 'lease'

export interface Deal {
  id: string
  referenceNumber: string
  dealType: DealType
  unitId: string
  unit?: { property?: { title?: string | null } | null } | null
  customerId?: string | null
  customer?: { name: string } | null
  agentId?: string | null
  agent?: { fullName: string } | null
  dealValue: number | string
  currency?: string | null
  expectedCloseDate?: string | null
  notes?: string | null
  column?: { id: string } | null
  order: number
  status: string
  leaseId?: string | null
  lostReason?: string | null
}

export interface BoardColumn {
  column: DealColumn
  deals: Deal[]
}

/** Each column with its deals by order; deals of a missing or unknown column are left out. */
export function boardLayout(columns: DealColumn[], deals: Deal[]): BoardColumn[] {
  return columns.map((column) => ({
    column,
    deals: deals.filter((d) => d.column?.id === column.id).sort((a, b) => a.order - b.order),
  }))
}

/** The order a drop sends: the end of the target column as it stands (the deal itself counted when it is already there). */
export function dropOrder(board: BoardColumn[], columnId: string): number {
  return board.find((c) => c.column.id === columnId)?.deals.length ?? 0
}

/** The value with the deal's currency symbol (else the business's; else the code and a blank). */
export function dealValueText(deal: Pick<Deal, 'dealValue' | 'currency'>, businessCurrency: string, locale?: string): string {
  const code = deal.currency || businessCurrency
  const symbol = Object.prototype.hasOwnProperty.call(currencySymbols, code) ? currencySymbols[code] : `${code} `
  return `${symbol}${Number(deal.dealValue).toLocaleString(locale)}`
}

/** A won lease deal offers "Finalize lease →" until a lease was made from it. */
export function leaseState(deal: Pick<Deal, 'dealType' | 'status' | 'leaseId'>): 'finalize' | 'created' | null {
  if (deal.dealType !== 'lease' || deal.status !== 'Won') return null
  return deal.leaseId ? 'created' : 'finalize'
}

export interface DealForm {
  dealType: DealType
  unitId: string
  customerId: string
  agentId: string
  dealValue: string
  expectedCloseDate: string
  notes: string
}

export const emptyDealForm: DealForm = {
  dealType: 'sale',
  unitId: '',
  customerId: '',
  agentId: '',
  dealValue: '',
  expectedCloseDate: '',
  notes: '',
}

export const canCreateDeal = (f: DealForm) => f.unitId !== '' && f.dealValue.trim() !== '' && Number(f.dealValue) >= 0

/** The body of "Create Deal"; columnId only when the form was opened from a column's "Add deal". */
export function dealBody(f: DealForm, currency: string, columnId?: string): Record<string, unknown> {
  const body: Record<string, unknown> = { dealType: f.dealType, unitId: f.unitId, dealValue: Number(f.dealValue), currency }
  if (f.customerId) body.customerId = f.customerId
  if (f.agentId) body.agentId = f.agentId
  if (f.expectedCloseDate) body.expectedCloseDate = f.expectedCloseDate
  if (f.notes.trim()) body.notes = f.notes.trim()
  if (columnId) body.columnId = columnId
  return body
}

export interface FinalizeForm {
  startDate: string
  endDate: string
  rentAmount: string
  billingCycle: 'Monthly' | 'Quarterly' | 'Annually'
}

export const canFinalize = (f: FinalizeForm) => f.startDate !== '' && f.endDate !== '' && f.rentAmount.trim() !== ''

export function finalizeBody(f: FinalizeForm): Record<string, unknown> {
  return { startDate: f.startDate, endDate: f.endDate, rentAmount: Number(f.rentAmount), billingCycle: f.billingCycle }
}
