import { describe, expect, it } from 'vitest'
import {
  columnLayoutKey,
  defaultColumnLayout,
  loadColumnLayout,
  moveColumn,
  normalizeLayout,
  saveColumnLayout,
  visibleColumnIds,
} from './columnLayout'
import {
  businessTypeFields,
  dateValue,
  displayId,
  fieldSections,
  formatStock,
  isLowStock,
  isProductFieldEnabled,
  productStatus,
} from './productTypes'
import { categoryPath, parseInlineValue } from './ProductsPage'
import { taxText } from './ProductDetailsSheet'

const all = defaultColumnLayout().order

function memory(text: string | null) {
  const store = new Map<string, string>()
  if (text !== null) store.set(columnLayoutKey, text)
  return { getItem: (k: string) => store.get(k) ?? null, setItem: (k: string, v: string) => void store.set(k, v), store }
}

describe('column layout', () => {
  it.each([
    ['nothing stored', null, all, []],
    ['unreadable text', '{order:', all, []],
    ['not an object', '42', all, []],
    ['order not a list', '{"order":"id","hidden":[]}', all, []],
    [
      'a stored layout comes back as saved',
      JSON.stringify({ order: ['status', 'product', 'id', 'sku', 'category', 'price', 'cost', 'stock', 'supplier'], hidden: ['cost', 'sku'] }),
      ['status', 'product', 'id', 'sku', 'category', 'price', 'cost', 'stock', 'supplier'],
      ['cost', 'sku'],
    ],
    [
      'unknown ids dropped, missing columns appended in default order',
      JSON.stringify({ order: ['stock', 'ghost', 'id', 'stock'], hidden: ['ghost', 'price', 7] }),
      ['stock', 'id', 'product', 'sku', 'category', 'price', 'cost', 'supplier', 'status'],
      ['price'],
    ],
  ])('%s', (_, text, order, hidden) => {
    expect(loadColumnLayout(memory(text as string | null))).toEqual({ order, hidden })
  })

  it('saves {order, hidden} under its key and reads it back', () => {
    const storage = memory(null)
    const layout = { order: moveColumn(all, 6, 0), hidden: ['supplier' as const] }
    saveColumnLayout(layout, storage)
    expect(JSON.parse(storage.store.get('products-table-columns')!)).toEqual(layout)
    expect(loadColumnLayout(storage)).toEqual(layout)
    expect(visibleColumnIds(layout)).toEqual(['stock', 'id', 'product', 'sku', 'category', 'price', 'cost', 'status'])
  })

  it('moves a column and ignores moves out of range', () => {
    expect(moveColumn(['id', 'sku', 'price'], 0, 2)).toEqual(['sku', 'price', 'id'])
    expect(moveColumn(['id', 'sku', 'price'], 2, 0)).toEqual(['price', 'id', 'sku'])
    expect(moveColumn(['id', 'sku'], 0, 5)).toEqual(['id', 'sku'])
    expect(normalizeLayout({ order: [] })).toEqual(defaultColumnLayout())
  })
})

describe('product rules', () => {
  it.each([
    [{ stock: 0 }, true],
    [{ stock: 0, lowStockThreshold: null }, true],
    [{ stock: 3, lowStockThreshold: 3 }, true],
    [{ stock: 3.5, lowStockThreshold: 3 }, false],
    [{ stock: 1 }, false],
    [{ stock: -2, lowStockThreshold: 0 }, true],
  ])('low stock %j -> %s', (product, low) => {
    expect(isLowStock(product)).toBe(low)
  })

  it.each([
    [2.5, '2.5'],
    [1.23456, '1.235'],
    [4, '4'],
    [2.1, '2.1'],
    [undefined, '0'],
    ['7.500', '7.5'],
  ])('stock %s shows as %s', (value, text) => {
    expect(formatStock(value)).toBe(text)
  })

  it.each([
    ['12.5', 12.5],
    ['2.5', 2.5],
    ['0', 0],
    ['-1', null],
    ['abc', null],
    ['', null],
  ])('inline text %j commits %s', (text, value) => {
    expect(parseInlineValue(text)).toBe(value)
  })

  it('picks the ID column text and the status', () => {
    expect(displayId({ id: 'abcdef1234567', productId: 'PRD-7', sku: 'SKU-LONG-NAME' })).toEqual({ text: 'PRD-7', isProductId: true })
    expect(displayId({ id: 'abcdef1234567', sku: 'SKU-LONG-NAME' })).toEqual({ text: 'SKU-LONG', isProductId: false })
    expect(displayId({ id: 'abcdef1234567' })).toEqual({ text: 'abcdef12', isProductId: false })
    expect([undefined, 'active', 'pending', 'inactive', 'odd'].map((s) => productStatus({ status: s as never }))).toEqual([
      'active',
      'active',
      'pending',
      'inactive',
      'active',
    ])
  })

  it.each([
    ['Pharmacy', 12],
    ['pharmaceutical', 12],
    ['Clothing', 3],
    ['APPAREL', 3],
    ['fashion', 3],
    ['Retail Store', 0],
    [undefined, 0],
  ])('business type %s has %i fields', (type, count) => {
    expect(businessTypeFields(type)).toHaveLength(count)
  })

  it('groups the pharmacy fields by section in first-seen order and cuts dates', () => {
    expect(fieldSections(businessTypeFields('pharmacy')).map((s) => [s.section, s.fields.length])).toEqual([
      ['Medicine Details', 5],
      ['Medical Info', 5],
      ['Batch & Expiry', 2],
    ])
    expect(dateValue('2027-03-01T00:00:00.000Z')).toBe('2027-03-01')
  })

  it.each([
    ['barcode', undefined, true],
    ['barcode', [], true],
    ['barcode', ['product_cost'], false],
    ['barcode', ['product_barcode'], true],
    ['name', ['product_cost'], true],
    ['taxConfig', ['product_tax'], true],
  ])('field %s with business codes %j enabled: %s', (field, codes, enabled) => {
    expect(isProductFieldEnabled(field, { businessPermissionCodes: codes })).toBe(enabled)
  })

  it('builds the category path and the tax line', () => {
    const cats = [
      { id: 1, name: 'Phones' },
      { id: 2, name: 'Android', parentId: 1 },
      { id: 3, name: 'Budget', parentId: 2 },
      { id: 4, name: 'Loop', parentId: 4 },
    ]
    expect(categoryPath(cats, 3)).toBe('Phones > Android > Budget')
    expect(categoryPath(cats, '1')).toBe('Phones')
    expect(categoryPath(cats, 4)).toBe('Loop')
    expect(categoryPath(cats, 9)).toBe('')
    expect(taxText({ isTaxExcluded: true, taxRef: { name: 'VAT', percentage: 17 } })).toBe('Excluded — VAT (17%)')
    expect(taxText({ isTaxExcluded: true })).toBe('Excluded')
    expect(taxText({ isTaxExcluded: false, taxRef: { name: 'VAT', percentage: 17 } })).toBe('Included (no separate tax)')
  })
})
