import { describe, expect, it } from 'vitest'
import { tierPrice } from './vendor-listing'

const tiered = { basePrice: 19.99, priceTiers: [{ minQty: 50, discountPct: 12 }, { minQty: 10, discountPct: 5 }] }

describe('tierPrice', () => {
  it.each([
    ['below every tier', tiered, 9, 0, 19.99],
    ['at the first tier', tiered, 10, 5, 18.99],
    ['between tiers', tiered, 49, 5, 18.99],
    ['at the highest tier', tiered, 50, 12, 17.59],
    ['a tier at 1 discounts the first unit', { basePrice: 65, priceTiers: [{ minQty: 1, discountPct: 3 }] }, 1, 3, 63.05],
    ['a half cent goes up', { basePrice: 8.5, priceTiers: [{ minQty: 1, discountPct: 5 }] }, 1, 5, 8.08],
    ['a half cent on a product that floats below it', { basePrice: 10.1, priceTiers: [{ minQty: 1, discountPct: 5 }] }, 1, 5, 9.6],
    ['no tiers', { basePrice: 3.25, priceTiers: null }, 1000, 0, 3.25],
  ])('%s', (_, listing, qty, discountPct, unitPrice) => {
    expect(tierPrice(listing, qty)).toEqual({ discountPct, unitPrice })
  })
})
