// Rules of the supplier bills page: the four cards, the status pills, the dates a period sends, the bodies
// of the bill and payment forms, and the bulk texts.
import { periodRange } from '@ui/period'
import type { BillBody, BillStatus, PaymentMethod, SupplierBill } from './supplierBillsSlice'

export const paymentMethods: readonly PaymentMethod[] = ['Cash', 'Bank Transfer', 'Cheque', 'Card', 'Other']

export const statusPill: Record<BillStatus, string> = {
  Pending: 'bg-amber-100 text-amber-800 dark:bg-amber-950/50 dark:text-amber-300',
  Partial: 'bg-blue-100 text-blue-800 dark:bg-blue-950/50 dark:text-blue-300',
  Paid: 'bg-green-100 text-green-800 dark:bg-green-950/50 dark:text-green-300',
  Overdue: 'bg-red-100 text-red-800 dark:bg-red-950/50 dark:text-red-300',
  Draft: 'bg-gray-100 text-gray-700 dark:bg-gray-800 dark:text-gray-300',
}

export function pillClass(status: string): string {
  return statusPill[status as BillStatus] ?? statusPill.Draft
}

export interface BillCards {
  total: number
  outstanding: number
  overdue: number
  paid: number
}

/** "Total Bills", "Outstanding" (Σ amountDue over bills not paid), "Overdue" and "Paid This Period". */
export function billCards(bills: Pick<SupplierBill, 'status' | 'amountDue'>[]): BillCards {
  let outstanding = 0
  let overdue = 0
  let paid = 0
  for (const b of bills) {
    if (b.status === 'Paid') paid += 1
    else outstanding += Number(b.amountDue) || 0
    if (b.status === 'Overdue') overdue += 1
  }
  return { total: bills.length, outstanding: Math.round(outstanding * 100) / 100, overdue, paid }
}

/**
 * The issue dates a period asks for. All time sends none, so that a bill issued after today still shows;
 * the other periods send `periodRange`'s dates.
 */
export function billRange(mode: string, customStart = '', customEnd = '', now: Date = new Date()): { from?: string; to?: string } {
  if (mode === 'all' || (mode === 'custom' && !customStart && !customEnd)) return {}
  const range = periodRange(mode, customStart, customEnd, now)
  return { from: range.startDate, to: range.endDate }
}

export interface BillForm {
  title: string
  amount: string
  supplierId: string
  issueDate: string
  dueDate: string
  notes: string
}

/** "Save" needs a title, an amount and a due date. */
export function billFormReady(form: BillForm): boolean {
  return form.title.trim() !== '' && form.amount.trim() !== '' && form.dueDate !== ''
}

/**
 * The request body. An edit that keeps the supplier leaves supplierId out, so that a bill whose supplier
 * was deleted keeps the name it holds.
 */
export function billBody(form: BillForm, original?: Pick<SupplierBill, 'supplier'> | null): BillBody {
  const body: BillBody = {
    title: form.title.trim(),
    amount: Number(form.amount),
    issueDate: form.issueDate,
    dueDate: form.dueDate,
    supplierId: form.supplierId,
    notes: form.notes,
  }
  if (original && (original.supplier?.id ?? '') === form.supplierId) delete body.supplierId
  return body
}

const counted = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`

export function bulkTexts(n: number) {
  return {
    title: `Delete ${counted(n, 'Bill', 'Bills')}`,
    description: `This will permanently delete ${counted(n, 'supplier bill', 'supplier bills')}. This cannot be undone.`,
    done: `${counted(n, 'bill', 'bills')} deleted`,
  }
}

/** "12d overdue", or "Current" when not yet overdue. */
export function overdueText(days: number): string {
  return days > 0 ? `${days}d overdue` : 'Current'
}
