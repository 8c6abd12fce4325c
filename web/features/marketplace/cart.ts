// The wholesale cart: at most one line per listing, in the order the listings were added; grouped by
// vendor for placing (one order per vendor, in order of first appearance).
import { tierPrice, type VendorListing } from '@ui/vendor-listing'

export interface CartLine {
  listing: VendorListing
  qty: number
}

export interface VendorGroup {
  vendorBusinessId: string
  vendorName: string
  lines: CartLine[]
  total: number
}

/** A new listing enters at its MOQ; one already in the cart goes up by 1. */
export function addToCart(cart: CartLine[], listing: VendorListing): CartLine[] {
  if (cart.some((l) => l.listing.id === listing.id)) {
    return cart.map((l) => (l.listing.id === listing.id ? { ...l, qty: l.qty + 1 } : l))
  }
  return [...cart, { listing, qty: listing.moq }]
}

/** 0 or less removes the line; another quantity replaces it; a new listing is appended. */
export function setQuantity(cart: CartLine[], listing: VendorListing, qty: number): CartLine[] {
  if (!(qty > 0)) return cart.filter((l) => l.listing.id !== listing.id)
  if (cart.some((l) => l.listing.id === listing.id)) {
    return cart.map((l) => (l.listing.id === listing.id ? { ...l, qty } : l))
  }
  return [...cart, { listing, qty }]
}

/** Tier unit price × quantity, in whole cents. */
export function lineTotal(line: CartLine): number {
  return (Math.round(tierPrice(line.listing, line.qty).unitPrice * 100) * line.qty) / 100
}

export function groupByVendor(cart: CartLine[]): VendorGroup[] {
  const groups: VendorGroup[] = []
  for (const line of cart) {
    let group = groups.find((g) => g.vendorBusinessId === line.listing.vendorBusinessId)
    if (!group) {
      group = {
        vendorBusinessId: line.listing.vendorBusinessId,
        vendorName: line.listing.vendorBusiness?.name ?? '',
        lines: [],
        total: 0,
      }
      groups.push(group)
    }
    group.lines.push(line)
    group.total = Math.round((group.total + lineTotal(line)) * 100) / 100
  }
  return groups
}

export function cartTotal(groups: VendorGroup[]): number {
  return Math.round(groups.reduce((sum, g) => sum + g.total * 100, 0)) / 100
}

export const belowMoq = (line: CartLine) => line.qty < line.listing.moq

/** One placed order. */
export interface Placed {
  vendorBusinessId: string
  vendorName: string
  orderNumber: string
}

export interface PlaceOutcome {
  placed: Placed[]
  /** Set when a vendor's order was refused or could not be sent; the later groups were not tried. */
  failure: { vendorName: string; message: string } | null
}

/** What placing one group answered: its order number, or why it failed. */
export type GroupAnswer = { ok: true; orderNumber: string } | { ok: false; message: string }

/** Posts the groups one after another and stops at the first failure. */
export async function placeGroups(groups: VendorGroup[], post: (group: VendorGroup) => Promise<GroupAnswer>): Promise<PlaceOutcome> {
  const placed: Placed[] = []
  for (const group of groups) {
    const answer = await post(group)
    if (!answer.ok) return { placed, failure: { vendorName: group.vendorName, message: answer.message } }
    placed.push({ vendorBusinessId: group.vendorBusinessId, vendorName: group.vendorName, orderNumber: answer.orderNumber })
  }
  return { placed, failure: null }
}

/** The cart without the lines of the vendors whose orders went through, so that a retry never repeats them. */
export function withoutPlaced(cart: CartLine[], placed: Placed[]): CartLine[] {
  const done = new Set(placed.map((p) => p.vendorBusinessId))
  return cart.filter((l) => !done.has(l.listing.vendorBusinessId))
}

/** The error box after a partial run: the failure, and the numbers of the orders already placed. */
export function failureText(outcome: PlaceOutcome): string {
  if (!outcome.failure) return ''
  const { vendorName, message } = outcome.failure
  const head = vendorName ? `${vendorName}: ${message}` : message
  if (outcome.placed.length === 0) return head
  const done = outcome.placed.map((p) => `${p.orderNumber} (${p.vendorName})`).join(', ')
  return `${head} Already placed and removed from the cart: ${done}.`
}
