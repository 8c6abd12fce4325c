import { describe, expect, it } from 'vitest'
import type { VendorListing } from '@ui/vendor-listing'
import { addToCart, cartTotal, failureText, groupByVendor, placeGroups, setQuantity, withoutPlaced, type CartLine, type GroupAnswer } from './cart'

const listing = (id: string, vendor: string, extra: Partial<VendorListing> = {}): VendorListing => ({
  id,
  productName: `Item ${id}`,
  basePrice: 10,
  moq: 5,
  unit: 'piece',
  vendorBusinessId: vendor,
  vendorBusiness: { name: `Vendor ${vendor}` },
  ...extra,
})

const a = listing('a', 'v1', { basePrice: 19.99, priceTiers: [{ minQty: 10, discountPct: 5 }] })
const b = listing('b', 'v2')
const c = listing('c', 'v1', { moq: 1 })
const d = listing('d', 'v3')

describe('cart changes', () => {
  it.each<[string, (cart: CartLine[]) => CartLine[], [string, number][]]>([
    ['a new listing enters at its MOQ', (cart) => addToCart(cart, a), [['a', 5]]],
    ['adding again steps by 1', (cart) => addToCart(addToCart(cart, a), a), [['a', 6]]],
    ['a quantity replaces the line', (cart) => setQuantity(addToCart(cart, a), a, 12), [['a', 12]]],
    ['zero removes the line', (cart) => setQuantity(addToCart(addToCart(cart, a), b), a, 0), [['b', 5]]],
    ['a negative quantity removes it too', (cart) => setQuantity(addToCart(cart, a), a, -3), []],
    ['setting a new listing appends it', (cart) => setQuantity(addToCart(cart, b), a, 7), [['b', 5], ['a', 7]]],
  ])('%s', (_, change, expected) => {
    expect(change([]).map((l) => [l.listing.id, l.qty])).toEqual(expected)
  })

  it('groups by vendor in order of first appearance, each priced by its tiers', () => {
    let cart: CartLine[] = []
    for (const l of [b, a, d, c]) cart = addToCart(cart, l)
    cart = setQuantity(cart, a, 10) // 10 × 18.99
    const groups = groupByVendor(cart)
    expect(groups.map((g) => [g.vendorBusinessId, g.vendorName, g.lines.map((l) => l.listing.id), g.total])).toEqual([
      ['v2', 'Vendor v2', ['b'], 50],
      ['v1', 'Vendor v1', ['a', 'c'], 199.9],
      ['v3', 'Vendor v3', ['d'], 50],
    ])
    expect(cartTotal(groups)).toBe(299.9)
  })
})

describe('placing the cart', () => {
  const cart = [b, a, d].reduce<CartLine[]>((acc, l) => addToCart(acc, l), [])

  it('stops at the failing vendor, takes the placed group out and a retry places only the rest', async () => {
    const posted: string[] = []
    let refuse = true
    const post = async (g: { vendorBusinessId: string }): Promise<GroupAnswer> => {
      posted.push(g.vendorBusinessId)
      if (g.vendorBusinessId === 'v1' && refuse) return { ok: false, message: 'Item a: only 3 piece in stock' }
      return { ok: true, orderNumber: `WO-${posted.length}` }
    }
    const first = await placeGroups(groupByVendor(cart), post)
    expect(posted).toEqual(['v2', 'v1'])
    expect(first.placed.map((p) => p.orderNumber)).toEqual(['WO-1'])
    expect(failureText(first)).toBe('Vendor v1: Item a: only 3 piece in stock Already placed and removed from the cart: WO-1 (Vendor v2).')
    const left = withoutPlaced(cart, first.placed)
    expect(left.map((l) => l.listing.id)).toEqual(['a', 'd'])

    refuse = false
    const retry = await placeGroups(groupByVendor(left), post)
    expect(posted).toEqual(['v2', 'v1', 'v1', 'v3'])
    expect(retry).toEqual({
      placed: [
        { vendorBusinessId: 'v1', vendorName: 'Vendor v1', orderNumber: 'WO-3' },
        { vendorBusinessId: 'v3', vendorName: 'Vendor v3', orderNumber: 'WO-4' },
      ],
      failure: null,
    })
    expect(failureText(retry)).toBe('')
  })

  it('names only the failure when nothing was placed', async () => {
    const outcome = await placeGroups(groupByVendor(cart), async () => ({ ok: false, message: 'Refused' }))
    expect(outcome.placed).toEqual([])
    expect(failureText(outcome)).toBe('Vendor v2: Refused')
    expect(withoutPlaced(cart, outcome.placed)).toEqual(cart)
  })
})
