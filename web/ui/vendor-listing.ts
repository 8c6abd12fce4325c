// A vendor's wholesale listing as the marketplace answers it, and the tier rule that prices it. Shared by
// the marketplace pages and the sale screen's vendor suggestions.

export interface PriceTier {
  minQty: number
  discountPct: number
}

export interface VendorListing {
  id: string
  productName: string
  description?: string | null
  basePrice: number
  moq: number
  unit: string
  category?: string | null
  imageUrl?: string | null
  isActive?: boolean
  meta?: Record<string, unknown> | null
  priceTiers?: PriceTier[] | null
  deliveryCharge?: number | null
  deliveryPaymentMethods?: string | null
  stock?: number | null
  vendorBusinessId: string
  vendorBusiness?: { name?: string | null; country?: string | null } | null
  vendorCategory?: string | null
}

/** The tiers from the lowest minimum quantity up. */
export function sortedTiers(listing: Pick<VendorListing, 'priceTiers'>): PriceTier[] {
  return [...(listing.priceTiers ?? [])].sort((a, b) => a.minQty - b.minQty)
}

export interface TierPrice {
  /** The discount of the highest tier the quantity reaches; 0 without one. */
  discountPct: number
  /** The base price less the discount, to the nearest cent, halves up. */
  unitPrice: number
}

export function tierPrice(listing: Pick<VendorListing, 'basePrice' | 'priceTiers'>, qty: number): TierPrice {
  const tier = sortedTiers(listing)
    .reverse()
    .find((t) => qty >= t.minQty)
  const discountPct = tier?.discountPct ?? 0
  const baseCents = Math.round(Number(listing.basePrice) * 100)
  // The small allowance keeps products such as 1010 × 0.95 = 959.4999… on the half they mean.
  const cents = Math.floor((baseCents * (100 - discountPct)) / 100 + 0.5 + 1e-7)
  return { discountPct, unitPrice: cents / 100 }
}

/** Up to `n` of the listing's descriptive values, as text. */
export function metaValues(listing: Pick<VendorListing, 'meta'>, n: number): string[] {
  return Object.values(listing.meta ?? {})
    .filter((v) => v !== null && v !== undefined && String(v).trim() !== '')
    .slice(0, n)
    .map(String)
}
