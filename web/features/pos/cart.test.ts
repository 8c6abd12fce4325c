import { describe, expect, it } from 'vitest'
import {
  addProduct,
  canCompleteSale,
  cartTotals,
  checkoutRequest,
  filterProducts,
  findByBarcodeOrSku,
  formatQty,
  includedLine,
  overrideFrom,
  setQuantityText,
  stepQuantity,
  type CartLine,
  type MiscCharge,
  type PaymentState,
  type PosProduct,
} from './cart'

const product = (over: Partial<PosProduct> = {}): PosProduct => ({ id: 'p1', name: 'Cable', price: 10, stock: '4', ...over })
const line = (over: Partial<CartLine> = {}): CartLine => ({ id: 'p1', name: 'Cable', price: 10, stock: 4, quantity: 1, ...over })
const vat10 = { name: 'VAT', percentage: 10 }
const charge = (amount: number, type: string): MiscCharge => ({ id: type, name: `Fee ${type}`, amount, type })

describe('cart lines', () => {
  it('adds the same product twice as one line of 2, with stock read as a number, even at 0 stock', () => {
    const cart = addProduct(addProduct([], product({ stock: 0 })), product({ stock: 0 }))
    expect(cart).toHaveLength(1)
    expect(cart[0]).toMatchObject({ quantity: 2, stock: 0, price: 10 })
    expect(addProduct(cart, product({ id: 'p2', price: '3.5', stock: undefined }))[1]).toMatchObject({
      quantity: 1,
      price: 3.5,
      stock: 0,
    })
  })

  it.each([
    ['+ on 1', 1, 1, 2],
    ['− on 2.5', 2.5, -1, 1.5],
    ['− on 1 removes', 1, -1, null],
    ['− on 0.5 removes', 0.5, -1, null],
    ['+ keeps 3 decimals', 0.1235, 1, 1.124],
  ])('%s', (_name, quantity, delta, after) => {
    const cart = stepQuantity([line({ quantity })], 'p1', delta)
    expect(cart[0]?.quantity ?? null).toBe(after)
  })

  it.each([
    ['2.5', 2.5],
    ['0', 3],
    ['-2', 3],
    ['', 3],
    ['abc', 3],
    ['1.23456', 1.235],
    ['0.0001', 3],
  ])('quantity field %j gives %s', (text, quantity) => {
    expect(setQuantityText([line({ quantity: 3 })], 'p1', text)[0].quantity).toBe(quantity)
  })

  it.each([
    [2.5, '2.5'],
    [3, '3'],
    [1.23456, '1.235'],
    [-1, '-1'],
  ])('formats %s as %s', (n, text) => expect(formatQty(n)).toBe(text))
})

describe('cart totals', () => {
  it.each([
    {
      name: 'included tax 10% on 110 is shown, not added',
      lines: [line({ price: 110, taxRef: vat10, isTaxExcluded: false })],
      charges: [],
      subtotal: 110,
      total: 110,
      included: 'Includes VAT 10%',
      groups: [{ name: 'VAT', amount: 10, type: 'included' }],
    },
    {
      name: 'excluded tax is added on top',
      lines: [line({ price: 50, quantity: 2, taxRef: vat10, isTaxExcluded: true })],
      charges: [],
      subtotal: 100,
      total: 110,
      included: '',
      groups: [{ name: 'VAT', amount: 10, type: 'excluded' }],
    },
    {
      name: 'a 10% charge on 200 adds 20, a fixed one its amount',
      lines: [line({ price: 100, quantity: 2 })],
      charges: [charge(10, 'percentage'), charge(5, 'fixed')],
      subtotal: 200,
      total: 225,
      included: '',
      groups: [],
    },
    {
      name: 'groups by name and type, each rounded to 2 decimals',
      lines: [
        line({ id: 'a', price: 0.333, taxRef: vat10, isTaxExcluded: true }),
        line({ id: 'b', price: 0.333, taxRef: vat10, isTaxExcluded: true }),
        line({ id: 'c', price: 11, taxRef: vat10 }),
      ],
      charges: [],
      subtotal: 11.666,
      total: 11.666 + 0.07,
      included: 'Includes VAT 10%',
      groups: [
        { name: 'VAT', amount: 0.07, type: 'excluded' },
        { name: 'VAT', amount: 1, type: 'included' },
      ],
    },
  ])('$name', ({ lines, charges, subtotal, total, included, groups }) => {
    const t = cartTotals(lines, charges)
    expect(t.subtotal).toBeCloseTo(subtotal, 10)
    expect(t.total).toBeCloseTo(total, 10)
    expect(includedLine(t.included)).toBe(included)
    expect(t.groups.map(({ name, amount, type }) => ({ name, amount, type }))).toEqual(groups)
  })

  it('an override replaces the computed total', () => {
    const t = cartTotals([line({ price: 100 })], [], 90)
    expect(t).toMatchObject({ computedTotal: 100, total: 90 })
  })

  it.each([
    ['equal to the computed total is no override', '110.00', 110, null],
    ['a lower amount overrides', '100', 110, 100],
    ['zero overrides', '0', 110, 0],
    ['negative clears', '-1', 110, null],
    ['empty clears', '', 110, null],
    ['text clears', 'x', 110, null],
    ['the 2-decimal form of an odd total is no override', '10.01', 10.005, null],
  ])('override field: %s', (_name, text, computed, result) => {
    expect(overrideFrom(text, computed)).toBe(result)
  })
})

describe('Complete Sale', () => {
  const pay = (over: Partial<PaymentState>): PaymentState => ({
    method: 'Cash',
    partial: false,
    amountPaid: '',
    amountReceived: '',
    ...over,
  })
  const cart = [line({ price: 50, quantity: 2 })]

  it.each([
    ['cash received below the total', pay({ amountReceived: '99.99' }), true, false],
    ['cash received equal to the total', pay({ amountReceived: '100' }), true, true],
    ['cash without an amount', pay({}), true, false],
    ['card needs no amount', pay({ method: 'Card' }), true, true],
    ['digital wallet needs no amount', pay({ method: 'Digital Wallet' }), true, true],
    ['partial equal to the total', pay({ partial: true, amountPaid: '100' }), true, true],
    ['partial above the total', pay({ partial: true, amountPaid: '100.01' }), true, false],
    ['partial of 0', pay({ partial: true, amountPaid: '0' }), true, false],
    ['partial without an amount', pay({ partial: true, method: 'Card' }), true, false],
    ['partial part', pay({ partial: true, amountPaid: '40' }), true, true],
    ['while a checkout runs', pay({ method: 'Card' }), false, false],
  ])('%s', (_name, payment, idle, enabled) => {
    expect(canCompleteSale(cart, 100, payment, !idle)).toBe(enabled)
  })

  it('is disabled for an empty cart and for a line below its minimum price', () => {
    expect(canCompleteSale([], 0, pay({ method: 'Card' }), false)).toBe(false)
    const low = [line({ price: 79, minSellingPrice: 80 })]
    expect(canCompleteSale(low, 79, pay({ method: 'Card' }), false)).toBe(false)
    expect(canCompleteSale([{ ...low[0], price: 80 }], 80, pay({ method: 'Card' }), false)).toBe(true)
    expect(canCompleteSale([line({ price: 1, minSellingPrice: 0 })], 1, pay({ method: 'Card' }), false)).toBe(true)
  })

  it('against an overridden total', () => {
    expect(canCompleteSale(cart, 90, pay({ amountReceived: '90' }), false)).toBe(true)
    expect(canCompleteSale(cart, 90, pay({ partial: true, amountPaid: '95' }), false)).toBe(false)
  })
})

describe('checkout request', () => {
  const lines = [line({ id: 'a', price: 12, quantity: 2 }), line({ id: 'b', price: 3, quantity: 0.5 })]
  const charges = [charge(10, 'percentage')]

  it.each([
    {
      name: 'full cash with an amount, walk-in',
      payment: { method: 'Cash', partial: false, amountPaid: '', amountReceived: '50' } as PaymentState,
      customer: null,
      forced: null,
      extra: { amountReceived: 50 },
    },
    {
      name: 'partial card for a customer with an override',
      payment: { method: 'Card', partial: true, amountPaid: '10', amountReceived: '' } as PaymentState,
      customer: 'c1',
      forced: 20,
      extra: { amountPaid: 10, customerId: 'c1', totalOverride: 20 },
    },
    {
      name: 'card full: no amounts',
      payment: { method: 'Card', partial: false, amountPaid: '', amountReceived: '70' } as PaymentState,
      customer: '',
      forced: null,
      extra: {},
    },
  ])('$name', ({ payment, customer, forced, extra }) => {
    expect(checkoutRequest(lines, payment, customer, charges, forced)).toEqual({
      items: [
        { productId: 'a', quantity: 2, unitPrice: 12 },
        { productId: 'b', quantity: 0.5, unitPrice: 3 },
      ],
      paymentMethod: payment.method,
      miscCharges: [{ name: 'Fee percentage', amount: 10, type: 'percentage' }],
      ...extra,
    })
  })
})

describe('product lookup', () => {
  const list = [
    product({ id: 1, name: 'USB Cable', sku: 'ACC-1', barcode: '400001' }),
    product({ id: 2, name: 'Charger', sku: 'CHG-9', barcode: '400002' }),
  ]
  it.each([
    ['usb', [1]],
    ['chg', [2]],
    ['4000', [1, 2]],
    ['zzz', []],
  ])('search %j', (text, ids) => expect(filterProducts(list, text).map((p) => p.id)).toEqual(ids))

  it.each([
    ['400002', 2],
    ['CHG-9', 2],
    ['Charger', undefined],
    ['chg-9', undefined],
  ])('exact code %j', (code, id) => expect(findByBarcodeOrSku(list, code)?.id).toBe(id))
})
