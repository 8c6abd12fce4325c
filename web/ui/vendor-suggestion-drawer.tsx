// Vendor suggestions for a product the business searched for and does not stock: marketplace listings of
// that name (of the business's own category when given), with a one-line wholesale quick order. Used by
// the sale screen and the new-ticket wizard; it talks to the server itself, so it needs no area's slice.
import { useEffect, useState } from 'react'
import { Loader2, Package, ShoppingCart, X } from 'lucide-react'
import { toast } from 'sonner'
import { apiFetch, errorMessage } from '@core/api'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { Button } from './button'
import { Input } from './input'
import { Sheet, SheetContent, SheetDescription, SheetHeader, SheetTitle } from './sheet'
import { metaValues, sortedTiers, tierPrice, type VendorListing } from './vendor-listing'

export interface VendorSuggestionDrawerProps {
  open: boolean
  onClose: () => void
  /** The product text the business searched for. */
  searchQuery: string
  /** Whether the user may buy wholesale (the caller's own permission test). */
  hasVendorAccess: boolean
  /** The session user's business category; only vendors of that category are suggested. */
  businessCategory?: string | null
}

/** The listings the drawer offers for a search text. */
export function suggestionsFor(listings: VendorListing[], searchQuery: string, businessCategory?: string | null): VendorListing[] {
  const text = searchQuery.trim().toLowerCase()
  return listings.filter(
    (l) => l.productName.toLowerCase().includes(text) && (!businessCategory || l.vendorCategory === businessCategory),
  )
}

function QuickOrder({ listing, onDone, onCancel }: { listing: VendorListing; onDone: () => void; onCancel: () => void }) {
  const { fmt } = useCurrency()
  const [qtyText, setQtyText] = useState(String(listing.moq))
  const [placing, setPlacing] = useState(false)
  const qty = qtyText.trim() === '' ? NaN : Number(qtyText)
  const enough = Number.isFinite(qty) && qty >= listing.moq
  const minimum = `Minimum order is ${listing.moq} ${listing.unit}`

  const place = async () => {
    if (!enough) {
      toast.error(minimum)
      return
    }
    setPlacing(true)
    try {
      const res = await apiFetch('/admin/vendor/wholesale-orders', {
        method: 'POST',
        body: JSON.stringify({ vendorBusinessId: listing.vendorBusinessId, lines: [{ listingId: listing.id, qty }] }),
      })
      let body: unknown = null
      try {
        body = await res.json()
      } catch {
        body = null
      }
      if (!res.ok) {
        toast.error(errorMessage(body, 'Order failed'))
        return
      }
      toast.success('Wholesale order placed! Check your orders in the Marketplace.')
      onDone()
    } catch {
      toast.error('Order failed')
    } finally {
      setPlacing(false)
    }
  }

  return (
    <div className="mt-3 space-y-2 rounded-md border border-border p-2">
      <div className="flex items-center gap-2">
        <div className="relative flex-1">
          <Input
            type="number"
            min={listing.moq}
            step={1}
            aria-label={`Quantity of ${listing.productName}`}
            placeholder={`Min ${listing.moq}`}
            value={qtyText}
            onChange={(e) => setQtyText(e.target.value)}
            className="pr-14"
          />
          <span className="pointer-events-none absolute inset-y-0 right-3 flex items-center text-xs text-muted-foreground">{listing.unit}</span>
        </div>
        <Button size="sm" disabled={placing || !enough} onClick={() => void place()}>
          {placing ? <Loader2 className="size-4 animate-spin" aria-label="Placing" /> : 'Place Order'}
        </Button>
        <Button size="icon" variant="ghost" aria-label="Close quick order" onClick={onCancel}>
          <X className="size-4" />
        </Button>
      </div>
      {qty > 0 && qty < listing.moq && <p className="text-xs text-red-600">{minimum}</p>}
      {enough && (
        // The tier the quantity earns, as the server will charge it.
        <p className="text-xs text-green-600">
          Total: {fmt((Math.round(tierPrice(listing, qty).unitPrice * 100) * qty) / 100)} for {qty} {listing.unit}
        </p>
      )}
    </div>
  )
}

export function VendorSuggestionDrawer({ open, onClose, searchQuery, hasVendorAccess, businessCategory }: VendorSuggestionDrawerProps) {
  const { fmt } = useCurrency()
  const [listings, setListings] = useState<VendorListing[]>([])
  const [loading, setLoading] = useState(false)
  const [ordering, setOrdering] = useState<string | null>(null)
  const text = searchQuery.trim()

  useEffect(() => {
    if (!open) setOrdering(null)  // closing forgets the quick order and its quantity
  }, [open])

  useEffect(() => {
    setListings([])
    if (!open || !hasVendorAccess || text === '') return
    let live = true
    setLoading(true)
    apiFetch('/admin/vendor/marketplace')
      .then(async (res) => {
        if (!res.ok) return []
        const body = (await res.json()) as { data?: unknown }
        return Array.isArray(body?.data) ? (body.data as VendorListing[]) : []
      })
      .catch(() => [] as VendorListing[])
      .then((all) => {
        if (!live) return
        setListings(all)
        setLoading(false)
      })
    return () => {
      live = false
    }
  }, [open, text, hasVendorAccess])

  const shown = hasVendorAccess && text !== '' ? suggestionsFor(listings, text, businessCategory) : []

  return (
    <Sheet open={open} onOpenChange={(next) => !next && onClose()}>
      <SheetContent side="right" className="w-full overflow-y-auto sm:max-w-md">
        <SheetHeader>
          <SheetTitle>Vendor Suggestions</SheetTitle>
          <SheetDescription>&quot;{searchQuery}&quot; not in your inventory</SheetDescription>
        </SheetHeader>
        <div className="flex-1 space-y-3 px-4">
          {loading ? (
            [0, 1, 2].map((i) => <div key={i} className="h-28 animate-pulse rounded-lg bg-muted" data-testid="suggestion-skeleton" />)
          ) : shown.length === 0 ? (
            <div className="py-12 text-center">
              <Package className="mx-auto size-10 text-muted-foreground" />
              <p className="mt-2 font-medium text-foreground">No vendors carry this product</p>
              <p className="text-sm text-muted-foreground">Try a broader search term or browse the marketplace.</p>
            </div>
          ) : (
            <>
              <p className="text-sm text-muted-foreground">
                {shown.length} vendor {shown.length === 1 ? 'listing' : 'listings'} found
              </p>
              {shown.map((l) => (
                <article key={l.id} className="rounded-lg border border-border p-3" aria-label={l.productName}>
                  <div className="flex justify-between gap-2">
                    <div>
                      <h3 className="font-semibold text-foreground">{l.productName}</h3>
                      <p className="text-xs text-muted-foreground">{l.vendorBusiness?.name}</p>
                    </div>
                    <p className="text-sm font-semibold text-foreground">
                      {fmt(l.basePrice)} <span className="font-normal text-muted-foreground">/ {l.unit}</span>
                    </p>
                  </div>
                  <div className="mt-2 flex flex-wrap gap-1 text-xs">
                    <span className="rounded bg-muted px-1.5 py-0.5">
                      MOQ {l.moq} {l.unit}
                    </span>
                    {l.category && <span className="rounded bg-muted px-1.5 py-0.5">{l.category}</span>}
                    {sortedTiers(l).length > 0 && <span className="rounded bg-green-100 px-1.5 py-0.5 text-green-700">Bulk discounts</span>}
                    {l.vendorBusiness?.country && <span className="rounded bg-muted px-1.5 py-0.5">{l.vendorBusiness.country}</span>}
                    {metaValues(l, 2).map((v) => (
                      <span key={v} className="rounded border border-border px-1.5 py-0.5">
                        {v}
                      </span>
                    ))}
                  </div>
                  {sortedTiers(l).length > 0 && (
                    <ul className="mt-2 space-y-0.5 text-xs text-muted-foreground">
                      {sortedTiers(l).map((t) => (
                        <li key={t.minQty} className="flex justify-between">
                          <span>
                            {t.minQty}+ {l.unit}
                          </span>
                          <span className="text-green-600">{t.discountPct}% off</span>
                        </li>
                      ))}
                    </ul>
                  )}
                  {ordering === l.id ? (
                    <QuickOrder
                      listing={l}
                      onCancel={() => setOrdering(null)}
                      onDone={() => {
                        setOrdering(null)
                        onClose()
                      }}
                    />
                  ) : (
                    <Button size="sm" variant="outline" className="mt-3 w-full" onClick={() => setOrdering(l.id)}>
                      <ShoppingCart className="size-4" /> Quick Wholesale Order
                    </Button>
                  )}
                </article>
              ))}
            </>
          )}
        </div>
        <p className="border-t border-border p-4 text-xs text-muted-foreground">
          You can turn off suggestions in <span className="font-medium text-foreground">Settings → General → POS Features</span>
        </p>
      </SheetContent>
    </Sheet>
  )
}
