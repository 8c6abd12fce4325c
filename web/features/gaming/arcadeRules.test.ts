import { describe, expect, it } from 'vitest'
import {
  arcadeStatusBadge,
  customPrice,
  elapsedText,
  receiptLines,
  sessionReceipt,
  sessionTypeLabel,
  stationLabel,
  type ArcadeSession,
} from './arcadeRules'

const item = (productName: string | null, quantity: number, unitPrice: number, totalPrice = unitPrice * quantity) => ({
  id: `i-${productName}`,
  productName,
  quantity,
  unitPrice,
  totalPrice,
})

const session = (over: Partial<ArcadeSession> = {}): ArcadeSession => ({
  id: 'sess-1',
  tableId: 't1',
  table: { name: 'Console 1' },
  startTime: '2027-01-15T10:00:00.000Z',
  endTime: '2027-01-15T11:30:00.000Z',
  durationMinutes: 90,
  sessionCharge: 600,
  items: [item('Cola', 2, 120), item('Headset rental', 1, 150)],
  itemsTotal: 390,
  taxAmount: 24,
  totalAmount: 1014,
  status: 'Completed',
  ...over,
})

describe('elapsed time', () => {
  it.each([
    [0, '0s'],
    [59, '59s'],
    [60, '1m 0s'],
    [61, '1m 1s'],
    [3599, '59m 59s'],
    [3600, '1h 0m'],
    [3700, '1h 1m'],
    [7530, '2h 5m'],
  ])('%i seconds show as %s', (seconds, text) => {
    expect(elapsedText(seconds)).toBe(text)
  })
})

describe('receipt lines', () => {
  it('a 90-minute session starts with its charge, then each item at its unit price', () => {
    expect(receiptLines(session())).toEqual([
      { name: 'Session Charge (90.00 min)', quantity: 1, price: 600 },
      { name: 'Cola', quantity: 2, price: 120 },
      { name: 'Headset rental', quantity: 1, price: 150 },
    ])
  })

  it.each([
    ['free play', { sessionCharge: 0 }],
    ['a charge sent as text "0.00"', { sessionCharge: '0.00' }],
    ['no charge at all', { sessionCharge: null }],
  ])('%s prints only the item lines', (_, over) => {
    expect(receiptLines(session(over)).map((l) => l.name)).toEqual(['Cola', 'Headset rental'])
  })

  it('an item without a name prints as "Item"', () => {
    expect(receiptLines(session({ sessionCharge: 0, items: [item(null, 1, 50)] }))).toEqual([{ name: 'Item', quantity: 1, price: 50 }])
  })
})

describe('the receipt of a collected session', () => {
  const business = { name: '', phone: '+1202', email: '', address: 'Main St', symbol: 'Rs', invoiceTerms: 'No refunds' }

  it('prints the subtotal and taxes of the recorded sale, so that lines, taxes and total add up', () => {
    const receipt = sessionReceipt(session({ customerName: 'Walk-in Wanda' }), 'Card', {
      orderNumber: 'ORD-00042',
      order: {
        subtotal: 990,
        totalAmount: 1014,
        taxes: [
          { name: 'Sales Tax', percentage: 10, amount: 24, type: 'excluded' },
          { name: 'VAT', percentage: 5, amount: '10.48', type: 'included' },
        ],
      },
    }, business)
    expect(receipt.order).toEqual({ orderNumber: 'ORD-00042', paymentMethod: 'Card', totalAmount: 1014, amountPaid: 1014 })
    expect(receipt.subtotal).toBe(990)
    expect(receipt.excludedTaxes).toEqual([{ name: 'Sales Tax', percentage: 10, amount: 24, type: 'excluded' }])
    expect(receipt.includedTaxes).toEqual([{ name: 'VAT', percentage: 5, amount: 10.48, type: 'included' }])
    const lines = receipt.cart.reduce((sum, l) => sum + Number(l.price) * Number(l.quantity), 0)
    expect(lines).toBe(receipt.subtotal)
    expect(lines + 24).toBe(receipt.order.totalAmount)
    expect(receipt.businessName).toBe('My Business')
    expect(receipt.selectedCustomer).toEqual({ name: 'Walk-in Wanda' })
    expect(receipt.cartMiscCharges).toEqual([])
  })

  it('without an order number or order it falls back to the session id and total', () => {
    const receipt = sessionReceipt(session(), 'Cash', { orderNumber: null }, business)
    expect(receipt.order.orderNumber).toBe('sess-1')
    expect(receipt.subtotal).toBe(1014)
    expect(receipt.excludedTaxes).toEqual([])
    expect(receipt.selectedCustomer).toBeNull()
  })
})

describe('page texts', () => {
  it.each([
    ['', 0],
    ['  ', 0],
    ['0', 0],
    ['12.5', 12.5],
    ['-1', null],
    ['abc', null],
  ])('a custom price typed as %j is %s', (text, price) => {
    expect(customPrice(text)).toBe(price)
  })

  it.each([
    ['Active', 'Active', 'green'],
    ['Completed', 'Pending Payment', 'amber'],
    ['Paid', 'Paid', 'blue'],
    ['Voided', 'Active', 'green'],
  ])('status %s shows as %s in %s', (status, label, colour) => {
    const badge = arcadeStatusBadge(status)
    expect(badge.label).toBe(label)
    expect(badge.className).toContain(`bg-${colour}-100`)
  })

  it('labels session types by unit in the business currency and stations by number', () => {
    expect(sessionTypeLabel({ id: 'a', name: 'Standard Play', billingMethod: 'per_hour', rate: '400.00', description: '', isActive: true }, '$')).toBe(
      'Standard Play — $400/hr',
    )
    expect(sessionTypeLabel({ id: 'b', name: 'Air Hockey', billingMethod: 'per_game', rate: 150, description: '', isActive: true }, 'Rs')).toBe(
      'Air Hockey — Rs150/game',
    )
    expect(stationLabel({ name: 'Console 1', tableNumber: 1 })).toBe('Console 1 (#1)')
    expect(stationLabel({ name: 'Corner', tableNumber: null })).toBe('Corner')
  })
})
