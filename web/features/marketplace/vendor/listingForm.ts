// The listing dialog's form and the body it sends.
import type { PriceTier, VendorListing } from '@ui/vendor-listing'
import type { ListingBody } from './vendorSlices'

export interface ListingForm {
  productName: string
  description: string
  imageUrl: string
  basePrice: string
  moq: string
  unit: string
  category: string
  stock: string
  isActive: boolean
  deliveryCharge: string
  deliveryPaymentMethods: '' | 'cod' | 'bank' | 'both'
  priceTiers: PriceTier[]
  meta: Record<string, string>
}

export function listingForm(l: VendorListing | null): ListingForm {
  const methods = l?.deliveryPaymentMethods
  return {
    productName: l?.productName ?? '',
    description: l?.description ?? '',
    imageUrl: l?.imageUrl ?? '',
    basePrice: l ? String(l.basePrice) : '',
    moq: l ? String(l.moq) : '1',
    unit: l?.unit ?? 'piece',
    category: l?.category ?? '',
    stock: l?.stock === null || l?.stock === undefined ? '' : String(l.stock),
    isActive: l?.isActive ?? true,
    deliveryCharge: l?.deliveryCharge === null || l?.deliveryCharge === undefined ? '' : String(l.deliveryCharge),
    deliveryPaymentMethods: methods === 'cod' || methods === 'bank' || methods === 'both' ? methods : '',
    priceTiers: (l?.priceTiers ?? []).map((t) => ({ ...t })),
    meta: Object.fromEntries(Object.entries(l?.meta ?? {}).map(([k, v]) => [k, String(v ?? '')])),
  }
}

export const newTier = (): PriceTier => ({ minQty: 10, discountPct: 10 })

/** The form's error, or the body to send: numbers as numbers, meta only with compliance fields. */
export function listingBody(f: ListingForm, withMeta: boolean): { error: string } | { body: ListingBody } {
  if (!f.productName.trim()) return { error: 'Product name is required.' }
  const basePrice = Number(f.basePrice)
  if (!(basePrice > 0)) return { error: 'Base price must be greater than 0.' }
  const meta = Object.fromEntries(Object.entries(f.meta).filter(([, v]) => v.trim() !== ''))
  return {
    body: {
      productName: f.productName.trim(),
      basePrice,
      moq: Math.max(1, Number(f.moq) || 1),
      unit: f.unit.trim() || 'piece',
      isActive: f.isActive,
      description: f.description,
      category: f.category,
      imageUrl: f.imageUrl,
      ...(withMeta ? { meta } : {}),
      priceTiers: f.priceTiers.map((t) => ({ minQty: Number(t.minQty), discountPct: Number(t.discountPct) })),
      deliveryCharge: f.deliveryCharge.trim() === '' ? null : Number(f.deliveryCharge),
      deliveryPaymentMethods: f.deliveryPaymentMethods || null,
      stock: f.stock.trim() === '' ? null : Number(f.stock),
    },
  }
}
