import { describe, expect, it } from 'vitest'
import {
  addToOrder,
  batchReady,
  emptyBatchForm,
  emptyMedicineForm,
  medicineBody,
  nextStep,
  orderTotal,
  ownRoles,
  setQuantity,
  stockTone,
  type Medicine,
} from './supplyRules'

const med = (id: string, price: number): Medicine => ({ id, name: id, price, stock: 10 })

describe('stock colour', () => {
  it.each<[number, number | null | undefined, string | null]>([
    [0, undefined, 'red'],
    [0, 5, 'red'],
    [5, 5, 'orange'],
    [4, 5, 'orange'],
    [6, 5, null],
    [3, null, null],
    [1, 0, null],
  ])('stock %d with threshold %s is %s', (stock, threshold, tone) => {
    expect(stockTone(stock, threshold)).toBe(tone)
  })
})

describe('order total', () => {
  it.each<[[number, number][], number]>([
    [[], 0],
    [[[0.1, 3]], 0.3],
    [[[2.35, 3], [4.1, 2]], 15.25],
    [[[19.99, 7], [0.01, 1]], 139.94],
  ])('Σ price × quantity of %j is %d', (lines, total) => {
    const order = lines.map(([price, quantity], i) => ({ medicine: med(`m${i}`, price), quantity }))
    expect(orderTotal(order)).toBe(total)
  })

  it('adds a new medicine at 1, raises a listed one, and drops a line set to 0 or less', () => {
    const a = med('a', 1)
    const b = med('b', 2)
    let lines = addToOrder(addToOrder(addToOrder([], a), b), a)
    expect(lines.map((l) => [l.medicine.id, l.quantity])).toEqual([['a', 2], ['b', 1]])
    lines = setQuantity(lines, 'b', 5)
    expect(orderTotal(lines)).toBe(12)
    expect(setQuantity(lines, 'a', 0).map((l) => l.medicine.id)).toEqual(['b'])
    expect(setQuantity(lines, 'b', -3).map((l) => l.medicine.id)).toEqual(['a'])
  })
})

describe('own role', () => {
  it.each<[string, string[], string[] | undefined, string[]]>([
    ['admin', [], ['access_pharmacy'], ['pharmacy']],
    ['admin', [], ['access_factory', 'pos_sales'], ['factory']],
    ['admin', [], ['access_factory', 'access_pharmacy'], ['pharmacy', 'factory']],
    ['staff', ['access_pharmacy'], ['access_factory'], ['pharmacy']],
    ['staff', [], ['access_pharmacy'], ['factory']],
  ])('%s holding %j in a business of %j connects as %j', (role, permissionCodes, businessPermissionCodes, roles) => {
    expect(ownRoles({ role, permissionCodes, businessPermissionCodes })).toEqual(roles)
  })
})

describe('next step', () => {
  it.each<[string, string | undefined]>([
    ['PENDING', 'APPROVED'],
    ['APPROVED', 'DISPATCHED'],
    ['DISPATCHED', 'DELIVERED'],
    ['DELIVERED', undefined],
    ['REJECTED', undefined],
  ])('%s moves to %s', (status, to) => {
    expect(nextStep(status)?.to).toBe(to)
  })
})

describe('dialog bodies', () => {
  it.each<[Partial<typeof emptyMedicineForm>, Record<string, unknown>]>([
    [{ name: ' Syrup ', price: '3.5', stock: '12' }, { name: 'Syrup', price: 3.5, stock: 12 }],
    [{ name: 'A', price: 'abc', stock: '' }, { name: 'A', price: 0, stock: 0 }],
    [{ name: 'A', price: '1', stock: '7.9', lowStockThreshold: '5' }, { name: 'A', price: 1, stock: 7, lowStockThreshold: 5 }],
    [{ name: 'A', price: '1', lowStockThreshold: ' ' }, { name: 'A', price: 1, stock: 0 }],
  ])('the medicine form %j sends %j', (form, body) => {
    expect(medicineBody({ ...emptyMedicineForm, ...form })).toEqual({ composition: '', manufacturer: '', ...body })
  })

  it.each<[Partial<typeof emptyBatchForm>, boolean]>([
    [{ batchNumber: 'B1', expiryDate: '2030-01-01', quantity: '5' }, true],
    [{ batchNumber: 'B1', expiryDate: '', quantity: '5' }, false],
    [{ batchNumber: ' ', expiryDate: '2030-01-01', quantity: '5' }, false],
    [{ batchNumber: 'B1', expiryDate: '2030-01-01', quantity: '' }, false],
  ])('the batch form %j is ready: %s (no manufacturing date needed)', (form, ready) => {
    expect(batchReady({ ...emptyBatchForm, ...form })).toBe(ready)
  })
})
