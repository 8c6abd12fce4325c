// The new-ticket wizard's form and the body it sends.
import { warrantyDays, type WarrantyUnit } from './ticketRules'

export interface WizardForm {
  customerName: string
  customerPhone: string
  manufacturerId: string
  deviceId: string
  brand: string
  model: string
  serialNumber: string
  physicalLocation: string
  issue: string
  accessories: string
  priority: string
  estimatedCost: string
  advancePayment: string
  expectedCompletion: string
  notes: string
  taxId: string
  isTaxExcluded: boolean
  lockCode: string
  warrantyDays: string
}

export const emptyWizardForm: WizardForm = {
  customerName: '',
  customerPhone: '',
  manufacturerId: '',
  deviceId: '',
  brand: '',
  model: '',
  serialNumber: '',
  physicalLocation: '',
  issue: '',
  accessories: '',
  priority: 'Normal',
  estimatedCost: '',
  advancePayment: '',
  expectedCompletion: '',
  notes: '',
  taxId: '',
  isTaxExcluded: false,
  lockCode: '',
  warrantyDays: '',
}

export interface PartLine {
  productId: string
  productName: string
  quantity: number
  unitPrice: number
}

export interface AddedCharge {
  name: string
  amount: number
  type: 'fixed' | 'percentage'
}

export interface WizardExtras {
  customerId?: string | null
  categoryId?: string | null
  parts: PartLine[]
  charges: AddedCharge[]
  specs: { key: string; value: string }[]
  lockMode: 'passcode' | 'pattern'
  pattern: number[]
  warrantyUnit: WarrantyUnit
  assignedUserId?: string | null
  status?: string | null
}

/** A product picked again raises its line's quantity instead of adding a line. */
export function addPart(lines: PartLine[], product: { id: string; name: string; price?: number | string | null }): PartLine[] {
  const at = lines.findIndex((l) => l.productId === product.id)
  if (at >= 0) return lines.map((l, i) => (i === at ? { ...l, quantity: l.quantity + 1 } : l))
  const price = Number.parseFloat(String(product.price ?? 0))
  return [...lines, { productId: product.id, productName: product.name, quantity: 1, unitPrice: Number.isFinite(price) ? price : 0 }]
}

/** The POST body: the four fields always, every other only when set. */
export function ticketBody(form: WizardForm, x: WizardExtras): Record<string, unknown> {
  const body: Record<string, unknown> = {
    customerName: form.customerName.trim(),
    issue: form.issue.trim(),
    priority: form.priority,
    isTaxExcluded: form.isTaxExcluded,
  }
  const set = (key: string, value: unknown) => {
    if (value !== undefined && value !== null && value !== '') body[key] = value
  }
  set('customerPhone', form.customerPhone.trim())
  set('customerId', x.customerId)
  set('assignedUserId', x.assignedUserId)
  for (const key of ['manufacturerId', 'deviceId', 'brand', 'model', 'serialNumber', 'physicalLocation', 'accessories'] as const) {
    set(key, form[key].trim())
  }
  set('status', x.status)
  for (const key of ['estimatedCost', 'advancePayment'] as const) {
    const n = Number.parseFloat(form[key])
    if (form[key].trim() !== '' && Number.isFinite(n)) body[key] = n
  }
  set('expectedCompletion', form.expectedCompletion)
  set('notes', form.notes.trim())
  if (x.parts.length) body.products = x.parts.map((p) => ({ productId: p.productId, quantity: p.quantity, unitPrice: p.unitPrice }))
  if (x.charges.length) body.miscCharges = x.charges.map((c) => ({ name: c.name, amount: c.amount, type: c.type }))
  set('categoryId', x.categoryId)
  if (form.isTaxExcluded) set('taxId', form.taxId)
  const code = x.lockMode === 'pattern' ? x.pattern.join('-') : form.lockCode
  if (code) {
    body.lockType = x.lockMode
    body.lockCode = code
  }
  set('warrantyDays', warrantyDays(form.warrantyDays, x.warrantyUnit))
  const specs = x.specs.filter((s) => s.key.trim()).map((s) => ({ key: s.key.trim(), value: s.value.trim() }))
  if (specs.length) body.specifications = specs
  return body
}

/** The category path: each picker's options are the children of the one before. */
export function categoryLevels<C extends { id: string; parentId?: string | null }>(categories: C[], path: string[]): C[][] {
  const levels: C[][] = []
  let parent: string | null = null
  for (let i = 0; ; i++) {
    const options = categories.filter((c) => (c.parentId ?? null) === parent)
    if (!options.length) break
    levels.push(options)
    if (i >= path.length || !path[i]) break
    parent = path[i]
  }
  return levels
}
