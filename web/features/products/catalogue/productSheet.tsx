// The products page's sheet connection: its fields, texts and the sheet template.
import * as XLSX from 'xlsx'
import type { SheetModuleConfig } from '@ui/sheet-connection'

export const PRODUCT_SHEET_FIELDS = [
  { key: 'name', label: 'Name', required: true },
  { key: 'sku', label: 'SKU' },
  { key: 'barcode', label: 'Barcode' },
  { key: 'category', label: 'Category' },
  { key: 'price', label: 'Price' },
  { key: 'minSellingPrice', label: 'MinSellingPrice' },
  { key: 'cost', label: 'Cost' },
  { key: 'stock', label: 'Stock' },
  { key: 'lowStockThreshold', label: 'LowStockThreshold' },
  { key: 'supplier', label: 'Supplier' },
  { key: 'manufacturer', label: 'Manufacturer' },
  { key: 'condition', label: 'Condition' },
  { key: 'description', label: 'Description' },
  { key: 'physicalLocation', label: 'PhysicalLocation' },
  { key: 'warrantyDays', label: 'WarrantyDays' },
]

const EXAMPLE = [
  'Paracetamol 500mg Tablets',
  'MED-0001',
  '5012345678900',
  'Medicines',
  '4.50',
  '4.00',
  '2.10',
  '120',
  '20',
  'HealthLine Distributors',
  'Medico Labs',
  'New',
  'Pain relief, 24 tablets',
  'Shelf M2',
  '365',
  'active',
]

export function downloadProductSheetTemplate(): void {
  const sheet = XLSX.utils.aoa_to_sheet([PRODUCT_SHEET_FIELDS.map((f) => f.label), EXAMPLE])
  sheet['!cols'] = EXAMPLE.map(() => ({ wch: 22 }))
  const book = XLSX.utils.book_new()
  XLSX.utils.book_append_sheet(book, sheet, 'Products')
  XLSX.writeFile(book, 'products_sheet_template.xlsx')
}

export const productSheetConfig: SheetModuleConfig = {
  module: 'products',
  title: 'Products',
  returnTo: '/admin/products',
  fields: PRODUCT_SHEET_FIELDS,
  noun: 'products',
  templateText: 'Download our product template with the correct column layout',
  tip: 'Row 1 should be headers. Product data starts from row 2. If SKU is left blank, one will be auto-generated.',
  mappingNote: (
    <div className="rounded-md border border-amber-200 bg-amber-50 p-3 text-xs text-amber-900">
      <p className="font-medium">Status values:</p>
      <p>Use "active", "pending", or "inactive". Anything else defaults to "active".</p>
    </div>
  ),
  downloadTemplate: downloadProductSheetTemplate,
}
