import { describe, expect, it } from 'vitest'
import { clothingFields, pharmacyFields, type Product } from '../catalogue/productTypes'
import { buildCategoryTree } from '../reference/categoryTree'
import {
  MAIN_TARGET,
  addButtonText,
  addOutcome,
  buildProductBody,
  cascadeLevels,
  categoryPathText,
  chooseCategory,
  emptyForm,
  formFromProduct,
  readInlineTax,
  targetBranchIds,
  taxAmount,
  type BodyOptions,
  type ProductFormState,
} from './productForm'

const filled = (patch: Partial<ProductFormState>): ProductFormState => ({ ...emptyForm(), name: 'Lamp', ...patch })
const create: BodyOptions = { mode: 'create', fields: [] }
const stored: Product = { id: 'p1', name: 'Lamp', price: 10, stock: 7.5, sku: 'L-1', taxId: 't1', imageUrl: 'http://x/api/v1/uploads/a.png' }
const update: BodyOptions = { mode: 'update', fields: [], original: stored, status: 'active' }

describe('buildProductBody', () => {
  it('sends a fresh form with every empty optional field left out and the create-only keys', () => {
    expect(buildProductBody(filled({}), create)).toEqual({
      name: 'Lamp',
      price: 0,
      minSellingPrice: 0,
      cost: 0,
      stock: 0,
      lowStockThreshold: 0,
      isTaxExcluded: false,
      warrantyDays: null,
      deliveryCharge: null,
      deliveryPaymentMethods: null,
    })
  })

  it.each<[string, Partial<ProductFormState>, BodyOptions, Record<string, unknown>, string[]]>([
    ['text goes as typed', { name: ' Lamp ', sku: ' L-1 ', barcode: 'ABC-123' }, create, { name: ' Lamp ', sku: ' L-1 ', barcode: 'ABC-123' }, []],
    ['unreadable numbers become 0', { price: 'abc', cost: '', minSellingPrice: '1e', lowStockThreshold: 'x' }, create, { price: 0, cost: 0, minSellingPrice: 1, lowStockThreshold: 0 }, []],
    ['decimals and whole numbers', { price: '12.345', lowStockThreshold: '4.9', warrantyDays: '30' }, create, { price: 12.345, lowStockThreshold: 4, warrantyDays: 30 }, []],
    ['negative values reach the server as typed', { price: '-5', stock: '-1' }, create, { price: -5, stock: -1 }, []],
    ['stock typed 2.5 on create', { stock: '2.5' }, create, { stock: 2.5 }, []],
    ['stock untouched on update', { stock: '3' }, update, { status: 'active' }, ['stock', 'deliveryCharge', 'deliveryPaymentMethods']],
    ['stock typed 9.5 on update keeps the fraction', { stock: '9.5', stockTouched: true }, update, { stock: 9.5 }, []],
    ['stock kept to 3 decimals', { stock: '1.23456', stockTouched: true }, update, { stock: 1.235 }, []],
    ['warranty empty is null', { warrantyDays: ' ' }, create, { warrantyDays: null }, []],
    ['"Include Tax" after a tax on create', { taxId: '', isTaxExcluded: false }, create, { isTaxExcluded: false }, ['taxId']],
    ['a chosen tax', { taxId: 't1', isTaxExcluded: true }, create, { taxId: 't1', isTaxExcluded: true }, []],
    ['a cleared tax and SKU on update go as null', { taxId: '', sku: '' }, update, { taxId: null, sku: null }, []],
    ['an unchanged image on update is left out', { imageUrl: stored.imageUrl! }, update, {}, ['imageUrl']],
    ['a removed image on update', { imageUrl: '', imageRemoved: true }, update, { imageUrl: null }, []],
    ['an uploaded image wins', { imageRemoved: true }, { ...update, uploadedKey: 'new.png' }, { imageUrl: 'new.png' }, []],
    ['status on update', {}, { ...update, status: 'pending' }, { status: 'pending' }, ['deliveryCharge']],
  ])('%s', (_name, patch, options, expected, absent) => {
    const body = buildProductBody(filled(patch), options)
    expect(body).toMatchObject(expected)
    for (const key of absent) expect(body).not.toHaveProperty(key)
    expect(JSON.stringify(body)).not.toContain('NaN')
    for (const value of Object.values(body)) if (typeof value === 'number') expect(Number.isFinite(value)).toBe(true)
  })

  it('spreads the business-type fields at the top level, booleans as true/false and others as text', () => {
    const form = filled({ extra: { prescriptionRequired: true, genericName: 'Paracetamol', expiryDate: '2027-01-31' } })
    const body = buildProductBody(form, { mode: 'create', fields: pharmacyFields })
    expect(body).toMatchObject({
      prescriptionRequired: true,
      controlledDrug: false,
      genericName: 'Paracetamol',
      expiryDate: '2027-01-31',
      batchNumber: '',
    })
  })
})

describe('formFromProduct', () => {
  it('fills numbers as text, empties a zero minimum and warranty, and reads the business-type values', () => {
    const form = formFromProduct(
      { id: 'p', name: 'Tee', price: 15, stock: 2.5, minSellingPrice: 0, warrantyDays: 0, cost: 7, isTaxExcluded: true, size: 'M', categoryRef: { id: 'c3', name: 'C' } },
      clothingFields,
    )
    expect(form).toMatchObject({ price: '15', stock: '2.5', minSellingPrice: '', warrantyDays: '', cost: '7', isTaxExcluded: true, categoryId: 'c3' })
    expect(form.extra).toEqual({ size: 'M', color: '', material: '' })
    expect(form.stockTouched).toBe(false)
  })
})

describe('category cascade', () => {
  const roots = buildCategoryTree([
    { id: 'a', name: 'A' },
    { id: 'b', name: 'B', parentId: 'a' },
    { id: 'c', name: 'C', parentId: 'b' },
    { id: 'z', name: 'Z' },
  ])

  it.each([
    { id: '', levels: [[1, '']], path: '' },
    { id: 'z', levels: [[1, 'z']], path: 'Z' },
    { id: 'a', levels: [[1, 'a'], [2, '']], path: 'A' },
    { id: 'c', levels: [[1, 'a'], [2, 'b'], [3, 'c']], path: 'A \u203a B \u203a C' },
  ])('category "$id" shows $levels.length picker(s) and the path "$path"', ({ id, levels, path }) => {
    expect(cascadeLevels(roots, id).map((l) => [l.level, l.selected])).toEqual(levels)
    expect(categoryPathText(roots, id)).toBe(path)
  })

  it.each([
    { from: 'c', level: 2, chosen: '', to: { categoryId: 'a', category: 'A' } },
    { from: 'c', level: 3, chosen: '', to: { categoryId: 'b', category: 'B' } },
    { from: 'c', level: 1, chosen: '', to: { categoryId: '', category: '' } },
    { from: 'a', level: 2, chosen: 'b', to: { categoryId: 'b', category: 'B' } },
    { from: 'c', level: 1, chosen: 'z', to: { categoryId: 'z', category: 'Z' } },
  ])('choosing "$chosen" at level $level from $from', ({ from, level, chosen, to }) => {
    expect(chooseCategory(roots, from, level, chosen)).toEqual(to)
  })
})

describe('adding to several businesses', () => {
  it.each([
    { targets: [MAIN_TARGET, 'b2', 'b3'], main: 'm1', headers: ['m1', 'b2', 'b3'] },
    { targets: [], main: 'm1', headers: ['m1'] },
    { targets: [MAIN_TARGET, 'b2'], main: undefined, headers: [undefined, 'b2'] },
  ])('targets $targets with main $main send $headers', ({ targets, main, headers }) => {
    expect(targetBranchIds(targets, main)).toEqual(headers)
  })

  it.each([
    [1, 0, { kind: 'success', message: 'Product added', close: true }],
    [3, 0, { kind: 'success', message: 'Product added to 3 businesses', close: true }],
    [2, 1, { kind: 'warning', message: 'Added to 2 business(es), failed for 1', close: true }],
    [0, 3, { kind: 'error', message: 'Failed to add product', close: false }],
  ])('%i succeeded and %i failed', (ok, failed, outcome) => {
    expect(addOutcome(ok, failed)).toEqual(outcome)
  })

  it.each([
    [1, false, 'Add Product'],
    [3, false, 'Add to 3 Businesses'],
    [1, true, 'Adding to 1 business...'],
    [2, true, 'Adding to 2 businesses...'],
  ])('button for %i target(s), saving %s: %s', (n, saving, text) => {
    expect(addButtonText(n, saving)).toBe(text)
  })
})

describe('tax helpers', () => {
  it.each([
    ['200', 7.5, 15],
    ['200', '10', 20],
    ['', 10, null],
    ['abc', 10, null],
  ])('price %s at %s%% gives %s', (price, rate, amount) => {
    expect(taxAmount(price, rate)).toBe(amount)
  })

  it.each([
    ['VAT', '7.5', { name: 'VAT', percentage: 7.5 }],
    ['  ', '5', { error: 'Enter a tax name and percentage' }],
    ['VAT', '', { error: 'Enter a tax name and percentage' }],
    ['VAT', '101', { error: 'Percentage must be between 0 and 100' }],
    ['VAT', '-1', { error: 'Percentage must be between 0 and 100' }],
    ['VAT', 'abc', { error: 'Percentage must be between 0 and 100' }],
  ])('inline tax %j %j', (name, percentage, result) => {
    expect(readInlineTax(name, percentage)).toEqual(result)
  })
})
