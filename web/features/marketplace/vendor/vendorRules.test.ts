import { describe, expect, it } from 'vitest'
import { heldCodes } from '@core/routing/access'
import { complianceFor } from './compliance'
import { listingBody, listingForm } from './listingForm'
import { emptyOrdersText, mayAssignRider, statusActions, tierUnitText } from './vendorRules'

describe('compliance choice', () => {
  it.each<[string[], string, string | undefined]>([
    [['access_pharmacy', 'access_factory'], 'Pharmacy', 'Drug License Number'],
    [['access_factory', 'access_pharmacy'], 'Pharmacy', 'Drug License Number'],
    [['access_vendor_seller', 'access_factory'], 'Medicine Factory', 'ISO Certification Number'],
    [['access_restaurant', 'access_medical'], 'Medical', 'Medical License Number'],
    [['access_restaurant'], 'Restaurant', 'FSSAI License Number'],
    [['access_vendor_seller', 'pos_sales'], 'vendor', undefined],
    [[], 'vendor', undefined],
  ])('%j gives %s', (codes, name, first) => {
    const c = complianceFor(codes)
    expect(c.name).toBe(name)
    expect(c.profile[0]?.label).toBe(first)
    expect(c.listing.length > 0).toBe(first !== undefined)
  })

  it("an owner's empty list reads as the business's codes; an employee's own list counts", () => {
    expect(heldCodes({ role: 'admin', permissionCodes: [], businessPermissionCodes: ['access_factory'] })).toEqual(['access_factory'])
    expect(heldCodes({ role: 'staff', permissionCodes: [], businessPermissionCodes: ['access_factory'] })).toEqual([])
    expect(complianceFor(heldCodes({ role: 'staff', permissionCodes: ['access_medical'] })).name).toBe('Medical')
  })
})

describe('incoming order buttons', () => {
  it.each<[string, string[], boolean]>([
    ['pending', ['Confirm Order:confirmed', 'Cancel:cancelled'], false],
    ['confirmed', ['Mark Shipped:shipped', 'Cancel:cancelled'], true],
    ['shipped', [], true],
    ['out_for_delivery', [], false],
    ['delivered', [], false],
    ['cancelled', [], false],
  ])('a %s order offers %j; rider assignment %s', (status, buttons, assign) => {
    expect(statusActions(status).map((a) => `${a.label}:${a.to}`)).toEqual(buttons)
    expect(mayAssignRider(status, true, 1)).toBe(assign)
  })

  it('rider assignment needs the delivery permission and riders to choose', () => {
    expect(mayAssignRider('confirmed', false, 2)).toBe(false)
    expect(mayAssignRider('confirmed', true, 0)).toBe(false)
  })

  it('names the empty list by the chosen status', () => {
    expect(emptyOrdersText('all')).toBe('No orders yet.')
    expect(emptyOrdersText('out_for_delivery')).toBe('No orders with status "Out for Delivery".')
  })
})

describe('listing dialog', () => {
  it.each<[number, number, string]>([
    [80, 12.5, '70.00'],
    [19.99, 5, '18.99'],
    [10, 0, '10.00'],
    [10, 100, '0.00'],
  ])('a tier on %s at %s %% prices %s', (base, pct, shown) => {
    expect(tierUnitText(base, pct)).toBe(shown)
  })

  it('refuses a blank name or a price of 0 and otherwise sends numbers, null for blanks and meta only with fields', () => {
    const f = { ...listingForm(null), productName: ' Cable ', basePrice: '0' }
    expect(listingBody({ ...f, productName: ' ' }, false)).toEqual({ error: 'Product name is required.' })
    expect(listingBody(f, false)).toEqual({ error: 'Base price must be greater than 0.' })
    const ok = listingBody({ ...f, basePrice: '80', moq: '5', stock: '', deliveryCharge: '', meta: { Grade: 'A', Empty: ' ' } }, false)
    expect(ok).toEqual({
      body: expect.objectContaining({ productName: 'Cable', basePrice: 80, moq: 5, unit: 'piece', stock: null, deliveryCharge: null, deliveryPaymentMethods: null }),
    })
    expect('body' in ok && 'meta' in ok.body).toBe(false)
    const withMeta = listingBody({ ...f, basePrice: '80', stock: '0', deliveryCharge: '0', meta: { Grade: 'A', Empty: ' ' } }, true)
    expect('body' in withMeta && withMeta.body).toMatchObject({ meta: { Grade: 'A' }, stock: 0, deliveryCharge: 0 })
  })
})
