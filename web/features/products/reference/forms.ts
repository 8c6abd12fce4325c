// The bodies the reference pages send, built from their dialog forms.
import type { CategoryChanges, CreateTreeArgs } from './categoriesSlice'
import type { ChargeType, Manufacturer, RecordId } from './types'

/** The text trimmed, or undefined when nothing is left (so JSON leaves the key out). */
export function trimmedOrOmitted(text: string): string | undefined {
  const t = text.trim()
  return t === '' ? undefined : t
}

/** The text as entered, or undefined when it is empty. */
function keptOrOmitted(text: string | null | undefined): string | undefined {
  return text ? text : undefined
}

/** Leaves out the keys whose value is undefined. */
function defined<T extends object>(body: T): T {
  return Object.fromEntries(Object.entries(body).filter(([, value]) => value !== undefined)) as T
}

export interface CategoryForm {
  name: string
  description: string
  subNames: string[]
  /** "" for a root category. */
  parentId: string
}

export function createTreeArgs(form: CategoryForm): CreateTreeArgs {
  return { name: form.name.trim(), description: trimmedOrOmitted(form.description), subNames: form.subNames }
}

/** A chosen "None (root category)" is sent as a null parent, which makes the category a root. */
export function categoryChanges(id: RecordId, form: CategoryForm): CategoryChanges {
  return defined({
    id,
    name: form.name.trim(),
    description: trimmedOrOmitted(form.description),
    parentId: form.parentId === '' ? null : form.parentId,
  })
}

export interface TaxForm {
  name: string
  percentage: string
}

export function taxBody(form: TaxForm, isActive: boolean) {
  return { name: form.name, percentage: parseFloat(form.percentage), isActive }
}

export interface ChargeForm {
  name: string
  amount: string
  type: ChargeType
  isActive: boolean
  description: string
}

export function chargeBody(form: ChargeForm) {
  const amount = parseFloat(form.amount)
  return defined({
    name: form.name.trim(),
    amount: Number.isNaN(amount) ? 0 : amount,
    type: form.type,
    isActive: form.isActive,
    description: trimmedOrOmitted(form.description),
  })
}

export interface ManufacturerForm {
  name: string
  phone: string
}

/** E-mail and address are not on the form: an edited manufacturer keeps its own. */
export function manufacturerBody(form: ManufacturerForm, edited: Manufacturer | null) {
  return defined({
    name: keptOrOmitted(form.name),
    email: keptOrOmitted(edited?.email),
    phone: keptOrOmitted(form.phone),
    address: keptOrOmitted(edited?.address),
  })
}

export interface DeviceForm {
  name: string
  model: string
  deviceType: string
}

export function deviceBody(form: DeviceForm) {
  return defined({
    name: keptOrOmitted(form.name),
    model: keptOrOmitted(form.model),
    deviceType: keptOrOmitted(form.deviceType),
  })
}

export interface ConditionForm {
  name: string
  description: string
}

export function conditionBody(form: ConditionForm) {
  return defined({ name: form.name.trim(), description: trimmedOrOmitted(form.description) })
}

export interface SupplierForm {
  name: string
  email: string
  phone: string
  address: string
  notes: string
}

export function supplierBody(form: SupplierForm) {
  return defined({
    name: keptOrOmitted(form.name),
    email: keptOrOmitted(form.email),
    phone: keptOrOmitted(form.phone),
    address: keptOrOmitted(form.address),
    notes: keptOrOmitted(form.notes),
  })
}

/** A tax rate as shown: two decimals and "%". */
export function rateText(percentage: number | string): string {
  const value = typeof percentage === 'number' ? percentage : parseFloat(percentage)
  return `${(Number.isNaN(value) ? 0 : value).toFixed(2)}%`
}

/** "1 supplier" / "3 suppliers". */
export function counted(n: number, word: string): string {
  return `${n} ${word}${n === 1 ? '' : 's'}`
}
