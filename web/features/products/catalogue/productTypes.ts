// The product record as the server answers it, its status values, the business-type field sets and the
// business codes that switch optional fields on.
import type { User } from '@core/types'

export type ProductStatus = 'active' | 'pending' | 'inactive'

export interface ProductRef {
  id?: string | number
  name: string
}

export interface TaxRef {
  name: string
  percentage: number | string
}

export interface Product {
  id: string
  productId?: string
  name: string
  sku?: string
  barcode?: string
  category?: string
  categoryId?: string | number
  categoryRef?: ProductRef | null
  price: number
  minSellingPrice?: number
  cost?: number
  stock: number
  lowStockThreshold?: number | null
  supplier?: string
  supplierId?: string | number
  supplierRef?: { name: string } | null
  manufacturer?: string
  manufacturerId?: string | number
  condition?: string
  physicalLocation?: string
  description?: string
  imageUrl?: string
  taxId?: string | number
  taxRef?: TaxRef | null
  isTaxExcluded?: boolean
  warrantyDays?: number | null
  deliveryCharge?: number | null
  deliveryPaymentMethods?: string | null
  /** Missing counts as "active". */
  status?: ProductStatus
  /** Business-type fields travel as top-level fields. */
  [field: string]: unknown
}

/** The status a product counts as: a missing or unknown one is "active". */
export function productStatus(product: Pick<Product, 'status'>): ProductStatus {
  return product.status === 'pending' || product.status === 'inactive' ? product.status : 'active'
}

/** Low when stock is at or below the threshold, a missing threshold counting as 0. */
export function isLowStock(product: Pick<Product, 'stock' | 'lowStockThreshold'>): boolean {
  const threshold = Number(product.lowStockThreshold ?? 0)
  return Number(product.stock ?? 0) <= (Number.isFinite(threshold) ? threshold : 0)
}

/** A quantity with at most 3 decimals and no trailing zeros: 2.5, 1.235, 4. */
export function formatStock(value: unknown): string {
  const n = Number(value ?? 0)
  if (!Number.isFinite(n)) return '0'
  return String(Number(n.toFixed(3)))
}

/** The ID column: productId, else the first 8 characters of the SKU, else of the id. */
export function displayId(product: Pick<Product, 'productId' | 'sku' | 'id'>): { text: string; isProductId: boolean } {
  if (product.productId) return { text: String(product.productId), isProductId: true }
  if (product.sku) return { text: String(product.sku).slice(0, 8), isProductId: false }
  return { text: String(product.id ?? '').slice(0, 8), isProductId: false }
}

// ------------------------------------------------------------------------------- business-type fields

export type BusinessFieldType = 'text' | 'textarea' | 'select' | 'boolean' | 'date'

export interface BusinessField {
  key: string
  label: string
  type: BusinessFieldType
  section: string
  placeholder?: string
  options?: string[]
}

export const pharmacyFields: BusinessField[] = [
  { key: 'genericName', label: 'Generic Name', type: 'text', section: 'Medicine Details', placeholder: 'e.g. Paracetamol' },
  {
    key: 'manufacturer',
    label: 'Manufacturer / Company',
    type: 'text',
    section: 'Medicine Details',
    placeholder: 'e.g. Northwind Pharma, Meridian Labs',
  },
  { key: 'strength', label: 'Strength / Potency', type: 'text', section: 'Medicine Details', placeholder: 'e.g. 500mg, 250mg/5ml' },
  {
    key: 'dosageForm',
    label: 'Dosage Form',
    type: 'select',
    section: 'Medicine Details',
    options: ['Tablet', 'Capsule', 'Syrup', 'Injection', 'Cream', 'Drops', 'Gel', 'Powder', 'Inhaler', 'Patch', 'Suppository', 'Lozenge', 'Spray'],
  },
  { key: 'packSize', label: 'Pack Size', type: 'text', section: 'Medicine Details', placeholder: 'e.g. Strip of 10, 100ml bottle' },
  {
    key: 'saltComposition',
    label: 'Salt / Active Ingredients',
    type: 'textarea',
    section: 'Medical Info',
    placeholder: 'e.g. Paracetamol 500mg + Caffeine 65mg',
  },
  { key: 'usage', label: 'Usage / Indication', type: 'textarea', section: 'Medical Info', placeholder: 'e.g. Fever, pain, headache' },
  {
    key: 'storageInstructions',
    label: 'Storage Instructions',
    type: 'text',
    section: 'Medical Info',
    placeholder: 'e.g. Keep below 25°C, away from light',
  },
  { key: 'prescriptionRequired', label: 'Prescription Required', type: 'boolean', section: 'Medical Info' },
  { key: 'controlledDrug', label: 'Controlled Drug', type: 'boolean', section: 'Medical Info' },
  { key: 'batchNumber', label: 'Batch Number', type: 'text', section: 'Batch & Expiry', placeholder: 'e.g. BN-2024-001' },
  { key: 'expiryDate', label: 'Expiry Date', type: 'date', section: 'Batch & Expiry' },
]

export const clothingFields: BusinessField[] = [
  { key: 'size', label: 'Size', type: 'select', section: 'Clothing Details', options: ['XS', 'S', 'M', 'L', 'XL', 'XXL', 'XXXL'] },
  { key: 'color', label: 'Color', type: 'text', section: 'Clothing Details', placeholder: 'e.g. Black, Navy Blue' },
  { key: 'material', label: 'Material / Fabric', type: 'text', section: 'Clothing Details', placeholder: 'e.g. Cotton, Polyester, Silk' },
]

/** The field set of a business type: pharmacy, clothing, or none. */
export function businessTypeFields(businessType: string | null | undefined): BusinessField[] {
  const type = (businessType ?? '').toLowerCase()
  if (type === 'pharmacy' || type === 'pharmaceutical') return pharmacyFields
  if (type === 'clothing' || type === 'apparel' || type === 'fashion') return clothingFields
  return []
}

/** The fields grouped by section, sections in first-seen order. */
export function fieldSections(fields: BusinessField[]): { section: string; fields: BusinessField[] }[] {
  const out: { section: string; fields: BusinessField[] }[] = []
  for (const field of fields) {
    let group = out.find((g) => g.section === field.section)
    if (!group) {
      group = { section: field.section, fields: [] }
      out.push(group)
    }
    group.fields.push(field)
  }
  return out
}

/** A date value as year-month-day (its first 10 characters). */
export function dateValue(value: unknown): string {
  return value === undefined || value === null ? '' : String(value).slice(0, 10)
}

export function isEmptyFieldValue(value: unknown): boolean {
  return value === undefined || value === null || value === '' || value === false
}

// ----------------------------------------------------------------------------------- optional fields

export const productFieldCodes: Record<string, string> = {
  barcode: 'product_barcode',
  supplier: 'product_supplier',
  condition: 'device_condition',
  minSellingPrice: 'min_selling_price',
  cost: 'product_cost',
  lowStockThreshold: 'stock_alerts',
  physicalLocation: 'physical_location',
  warrantyDays: 'product_warranty',
  taxConfig: 'product_tax',
}

/**
 * True when the field has no code, the business's code list is missing or empty, or the list holds the
 * field's code.
 */
export function isProductFieldEnabled(field: string, user: Pick<User, 'businessPermissionCodes'> | null | undefined): boolean {
  const code = productFieldCodes[field]
  if (!code) return true
  const codes = user?.businessPermissionCodes
  if (!codes || codes.length === 0) return true
  return codes.includes(code)
}
