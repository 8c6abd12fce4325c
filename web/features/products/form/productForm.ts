// The product form's state, the body it sends on create and update, the category cascade and the
// outcome of adding one product to several businesses.
import { buildCategoryTree, type CategoryNode } from '../reference/categoryTree'
import type { ProductCategory } from '../reference/types'
import type { BusinessField, Product, ProductStatus } from '../catalogue/productTypes'
import { dateValue } from '../catalogue/productTypes'
import { barcodeProblem } from './barcode'

export const TEXT_FIELDS = [
  'name',
  'sku',
  'barcode',
  'category',
  'categoryId',
  'price',
  'minSellingPrice',
  'cost',
  'stock',
  'lowStockThreshold',
  'supplier',
  'supplierId',
  'description',
  'condition',
  'physicalLocation',
  'imageUrl',
  'taxId',
  'warrantyDays',
  'manufacturerId',
  'deliveryCharge',
  'deliveryPaymentMethods',
] as const

export type TextField = (typeof TEXT_FIELDS)[number]

export type ProductFormState = Record<TextField, string> & {
  isTaxExcluded: boolean
  /** The business-type values by key. */
  extra: Record<string, string | boolean>
  /** Set once the user edits the stock; an untouched stock is not sent on update. */
  stockTouched: boolean
  /** Set when "Remove" cleared an image the product had. */
  imageRemoved: boolean
}

export function emptyForm(): ProductFormState {
  const form = { isTaxExcluded: false, extra: {}, stockTouched: false, imageRemoved: false } as Partial<ProductFormState>
  for (const key of TEXT_FIELDS) (form as Record<string, unknown>)[key] = ''
  return form as ProductFormState
}

function asText(value: unknown): string {
  return value === undefined || value === null ? '' : String(value)
}

/** The form filled from a stored product: numbers as text, minimum price and warranty empty when 0. */
export function formFromProduct(product: Product, fields: BusinessField[]): ProductFormState {
  const form = emptyForm()
  for (const key of TEXT_FIELDS) form[key] = asText(product[key])
  form.categoryId = asText(product.categoryId ?? product.categoryRef?.id)
  if (!Number(product.minSellingPrice ?? 0)) form.minSellingPrice = ''
  if (!Number(product.warrantyDays ?? 0)) form.warrantyDays = ''
  form.isTaxExcluded = product.isTaxExcluded === true
  for (const field of fields) {
    const value = product[field.key]
    if (field.type === 'boolean') form.extra[field.key] = value === true
    else if (field.type === 'date') form.extra[field.key] = dateValue(value)
    else form.extra[field.key] = asText(value)
  }
  return form
}

/** A decimal, 0 when empty or not a number. */
export function decimalOf(text: string): number {
  const n = Number.parseFloat(text)
  return Number.isFinite(n) ? n : 0
}

/** A whole number, 0 when empty or not a number. */
export function wholeOf(text: string): number {
  const n = Number.parseInt(text, 10)
  return Number.isFinite(n) ? n : 0
}

/** A quantity kept to 3 decimals, as the sale screen and the inline edit keep it; 0 when not a number. */
export function quantityOf(text: string): number {
  return Math.round(decimalOf(text) * 1000) / 1000
}

const OPTIONAL_KEYS = [
  'sku',
  'barcode',
  'category',
  'categoryId',
  'supplierId',
  'description',
  'condition',
  'physicalLocation',
  'taxId',
  'manufacturerId',
] as const

export interface BodyOptions {
  mode: 'create' | 'update'
  fields: BusinessField[]
  /** The key of the image uploaded for this save. */
  uploadedKey?: string | null
  /** update: the product as loaded (an optional field it held and the form emptied goes as null). */
  original?: Product | null
  status?: ProductStatus
}

export type ProductBody = Record<string, unknown>

export function buildProductBody(form: ProductFormState, options: BodyOptions): ProductBody {
  const update = options.mode === 'update'
  const body: ProductBody = { name: form.name }
  for (const key of OPTIONAL_KEYS) {
    if (form[key] !== '') body[key] = form[key]
    else if (update && asText(options.original?.[key]) !== '') body[key] = null
  }
  body.price = decimalOf(form.price)
  body.minSellingPrice = decimalOf(form.minSellingPrice)
  body.cost = decimalOf(form.cost)
  if (!update || form.stockTouched) body.stock = quantityOf(form.stock)
  body.lowStockThreshold = wholeOf(form.lowStockThreshold)
  if (options.uploadedKey) body.imageUrl = options.uploadedKey
  else if (update && form.imageRemoved) body.imageUrl = null
  else if (!update && form.imageUrl !== '') body.imageUrl = form.imageUrl
  body.isTaxExcluded = form.isTaxExcluded
  body.warrantyDays = form.warrantyDays.trim() === '' ? null : wholeOf(form.warrantyDays)
  if (update) {
    body.status = options.status ?? 'active'
  } else {
    body.deliveryCharge = null
    body.deliveryPaymentMethods = null
  }
  for (const field of options.fields) {
    const value = form.extra[field.key]
    body[field.key] = field.type === 'boolean' ? value === true : asText(value === false ? '' : value)
  }
  return body
}

// ------------------------------------------------------------------------------------- category cascade

export interface CascadeLevel {
  /** 1 for "Category", 2 for the first "Subcategory (level 2)". */
  level: number
  options: CategoryNode[]
  /** The chosen node's id at this level, "" for none. */
  selected: string
}

/** The nodes from a root down to the category, or [] when it is not in the tree. */
export function pathTo(roots: CategoryNode[], id: string): CategoryNode[] {
  if (!id) return []
  const walk = (nodes: CategoryNode[], trail: CategoryNode[]): CategoryNode[] | null => {
    for (const node of nodes) {
      const here = [...trail, node]
      if (String(node.id) === id) return here
      const found = walk(node.children, here)
      if (found) return found
    }
    return null
  }
  return walk(roots, []) ?? []
}

/** The pickers: the roots, then the children of each chosen category that has any. */
export function cascadeLevels(roots: CategoryNode[], categoryId: string): CascadeLevel[] {
  const path = pathTo(roots, categoryId)
  const levels: CascadeLevel[] = [{ level: 1, options: roots, selected: path[0] ? String(path[0].id) : '' }]
  for (let i = 0; i < path.length; i++) {
    if (path[i].children.length === 0) break
    levels.push({ level: i + 2, options: path[i].children, selected: path[i + 1] ? String(path[i + 1].id) : '' })
  }
  return levels
}

export function categoryPathText(roots: CategoryNode[], categoryId: string): string {
  return pathTo(roots, categoryId)
    .map((node) => node.name)
    .join(' \u203a ')
}

/**
 * The category after a choice at a level: the chosen node; none at level 1 clears it; none at a later
 * level keeps the category chosen one level up.
 */
export function chooseCategory(
  roots: CategoryNode[],
  categoryId: string,
  level: number,
  chosenId: string,
): { categoryId: string; category: string } {
  if (chosenId) {
    const node = pathTo(roots, chosenId).at(-1)
    return node ? { categoryId: String(node.id), category: node.name } : { categoryId: '', category: '' }
  }
  const parent = level > 1 ? pathTo(roots, categoryId)[level - 2] : undefined
  return parent ? { categoryId: String(parent.id), category: parent.name } : { categoryId: '', category: '' }
}

export function categoryRoots(list: ProductCategory[]): CategoryNode[] {
  return buildCategoryTree(list)
}

// ---------------------------------------------------------------------------------------------- adding

export const MAIN_TARGET = '__main'

/** The X-Branch-Id of each target: the main business goes under its own id when it is known. */
export function targetBranchIds(targets: string[], mainId: string | number | null | undefined): (string | undefined)[] {
  const chosen = targets.length === 0 ? [MAIN_TARGET] : targets
  return chosen.map((target) => {
    if (target !== MAIN_TARGET) return target
    return mainId === null || mainId === undefined || mainId === '' ? undefined : String(mainId)
  })
}

export interface AddOutcome {
  kind: 'success' | 'warning' | 'error'
  message: string
  /** false keeps the dialog open */
  close: boolean
}

export function addOutcome(succeeded: number, failed: number): AddOutcome {
  if (succeeded === 0) return { kind: 'error', message: 'Failed to add product', close: false }
  if (failed > 0) return { kind: 'warning', message: `Added to ${succeeded} business(es), failed for ${failed}`, close: true }
  return {
    kind: 'success',
    message: succeeded === 1 ? 'Product added' : `Product added to ${succeeded} businesses`,
    close: true,
  }
}

export const IMAGE_UPLOAD_FAILED = 'Saved, but the image could not be uploaded'

export function addButtonText(targetCount: number, saving: boolean): string {
  const n = Math.max(1, targetCount)
  if (saving) return `Adding to ${n} ${n === 1 ? 'business' : 'businesses'}...`
  return n > 1 ? `Add to ${n} Businesses` : 'Add Product'
}

/** The tax on the price, or null when there is no tax or no price. */
export function taxAmount(price: string, percentage: unknown): number | null {
  if (price.trim() === '' || percentage === undefined || percentage === null) return null
  const p = Number.parseFloat(price)
  const rate = Number.parseFloat(String(percentage))
  if (!Number.isFinite(p) || !Number.isFinite(rate)) return null
  return (p * rate) / 100
}

/** The inline tax form's values, or the reason it cannot be saved. */
export function readInlineTax(name: string, percentage: string): { name: string; percentage: number } | { error: string } {
  if (name.trim() === '' || percentage.trim() === '') return { error: 'Enter a tax name and percentage' }
  const value = Number(percentage)
  if (!Number.isFinite(value) || value < 0 || value > 100) return { error: 'Percentage must be between 0 and 100' }
  return { name: name.trim(), percentage: value }
}

/**
 * Why the form's barcode cannot be saved, or null. A stored barcode left as it was is not refused again
 * (`stored`), so an old product can still be edited; its label says why it cannot be drawn.
 */
export function barcodeEntryProblem(barcode: string, stored?: string | null): string | null {
  const value = barcode.trim()
  if (!value || (stored !== undefined && stored !== null && String(stored).trim() === value)) return null
  const problem = barcodeProblem(value)
  return problem ? `Barcode ${problem}` : null
}
