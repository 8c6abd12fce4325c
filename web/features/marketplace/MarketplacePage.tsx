// The wholesale marketplace: approved vendors' listings with their tier prices, one cart across vendors,
// and one order per vendor when the cart is placed.
import { useEffect, useMemo, useState } from 'react'
import { ArrowRight, Minus, Package, Plus, ShoppingCart, Tag, Trash2, X } from 'lucide-react'
import { toast } from 'sonner'
import { apiFetch } from '@core/api'
import { selectUser } from '@core/auth/authSlice'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { fetchSettings, selectBusinessSettings } from '@core/settings/settingsSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { Input, inputClasses } from '@ui/input'
import { PhoneInput } from '@ui/phone-input'
import { isValidPhone } from '@ui/phone'
import { SearchInput } from '@ui/search-input'
import { Textarea } from '@ui/textarea'
import { cn } from '@ui/utils'
import { metaValues, sortedTiers, tierPrice, type VendorListing } from '@ui/vendor-listing'
import {
  addToCart,
  belowMoq,
  cartTotal,
  failureText,
  groupByVendor,
  lineTotal,
  placeGroups,
  setQuantity,
  withoutPlaced,
  type CartLine,
  type GroupAnswer,
  type VendorGroup,
} from './cart'
import { fetchListings, selectListings, selectListingsLoading } from './marketplaceSlice'

const sortedDistinct = (values: (string | null | undefined)[]) =>
  [...new Set(values.filter((v): v is string => !!v))].sort((a, b) => a.localeCompare(b))

const networkError = 'Network error. Please try again.'

async function postGroup(group: VendorGroup, details: { notes: string; contactName: string; contactPhone: string; deliveryAddress: string }): Promise<GroupAnswer> {
  const body: Record<string, unknown> = {
    vendorBusinessId: group.vendorBusinessId,
    lines: group.lines.map((l) => ({ listingId: l.listing.id, qty: l.qty })),
  }
  for (const [key, value] of Object.entries(details)) if (value.trim() !== '') body[key] = value.trim()
  let res: Response
  try {
    res = await apiFetch('/admin/vendor/orders', { method: 'POST', body: JSON.stringify(body) })
  } catch {
    return { ok: false, message: networkError }
  }
  let answer: { data?: { orderNumber?: string }; message?: string } | null = null
  try {
    answer = await res.json()
  } catch {
    answer = null
  }
  if (!res.ok) return { ok: false, message: answer?.message || 'Failed to place order.' }
  return { ok: true, orderNumber: answer?.data?.orderNumber ?? '' }
}

function ListingCard({
  listing,
  line,
  onAdd,
  onQty,
}: {
  listing: VendorListing
  line: CartLine | undefined
  onAdd: () => void
  onQty: (qty: number) => void
}) {
  const { fmt } = useCurrency()
  const qty = line?.qty
  const priced = tierPrice(listing, qty ?? listing.moq)
  const discounted = qty !== undefined && priced.discountPct > 0
  const tiers = sortedTiers(listing)
  const current = qty !== undefined ? [...tiers].reverse().find((t) => qty >= t.minQty) : undefined
  return (
    <article className="flex flex-col overflow-hidden rounded-lg border border-border bg-card" aria-label={listing.productName}>
      <div className="flex h-32 items-center justify-center bg-muted text-muted-foreground">
        {listing.imageUrl ? (
          <img src={listing.imageUrl} alt={listing.productName} className="h-full w-full object-cover" />
        ) : listing.category ? (
          <span className="flex items-center gap-1 text-sm">
            <Tag className="size-4" /> {listing.category}
          </span>
        ) : (
          <Package className="size-8" />
        )}
      </div>
      <div className="flex flex-1 flex-col gap-2 p-3">
        <div>
          <h3 className="font-semibold text-foreground">{listing.productName}</h3>
          <p className="text-xs text-muted-foreground">{listing.vendorBusiness?.name}</p>
        </div>
        {listing.vendorCategory && (
          <span className="w-fit rounded-full bg-indigo-100 px-2 py-0.5 text-xs text-indigo-700">{listing.vendorCategory}</span>
        )}
        {listing.description && <p className="line-clamp-2 text-sm text-muted-foreground">{listing.description}</p>}
        <p className="text-sm">
          {discounted ? (
            <>
              <span className="font-semibold text-green-600">{fmt(priced.unitPrice)}</span>{' '}
              <span className="text-muted-foreground line-through">{fmt(listing.basePrice)}</span>{' '}
              <span className="text-green-600">{priced.discountPct}% off</span>
            </>
          ) : (
            <span className="font-semibold text-foreground">{fmt(listing.basePrice)}</span>
          )}
          <span className="text-muted-foreground">/{listing.unit}</span>
        </p>
        <p className="text-xs text-muted-foreground">
          MOQ: {listing.moq} {listing.unit}
        </p>
        {tiers.length > 0 && (
          <div className="flex flex-wrap gap-1">
            {tiers.map((t) => (
              <span
                key={t.minQty}
                className={cn('rounded px-1.5 py-0.5 text-xs', t === current ? 'bg-green-100 text-green-700' : 'bg-muted text-muted-foreground')}
              >
                ≥{t.minQty}: {t.discountPct}% off
              </span>
            ))}
          </div>
        )}
        {metaValues(listing, 3).length > 0 && (
          <div className="flex flex-wrap gap-1">
            {metaValues(listing, 3).map((v) => (
              <span key={v} className="rounded border border-border px-1.5 py-0.5 text-xs text-muted-foreground">
                {v}
              </span>
            ))}
          </div>
        )}
        <div className="mt-auto pt-2">
          {qty === undefined ? (
            <Button className="w-full" onClick={onAdd}>
              <ShoppingCart className="size-4" /> Add to Cart
            </Button>
          ) : (
            <>
              <Stepper qty={qty} onQty={onQty} label={listing.productName} />
              {qty < listing.moq && (
                <p className="mt-1 text-xs text-red-600">
                  Min. order is {listing.moq} {listing.unit}
                </p>
              )}
            </>
          )}
        </div>
      </div>
    </article>
  )
}

function Stepper({ qty, onQty, label }: { qty: number; onQty: (qty: number) => void; label: string }) {
  return (
    <div className="flex items-center gap-1">
      <Button variant="outline" size="icon" aria-label={`Less ${label}`} onClick={() => onQty(qty - 1)}>
        <Minus className="size-4" />
      </Button>
      <Input
        type="number"
        aria-label={`Quantity of ${label}`}
        className="w-20 text-center"
        value={qty}
        onChange={(e) => onQty(Math.floor(Number(e.target.value)))}
      />
      <Button variant="outline" size="icon" aria-label={`More ${label}`} onClick={() => onQty(qty + 1)}>
        <Plus className="size-4" />
      </Button>
    </div>
  )
}

export default function MarketplacePage() {
  const dispatch = useAppDispatch()
  const { fmt } = useCurrency()
  const user = useAppSelector(selectUser)
  const settings = useAppSelector(selectBusinessSettings)
  const listings = useAppSelector(selectListings)
  const loading = useAppSelector(selectListingsLoading)
  const [search, setSearch] = useState('')
  const [specialisation, setSpecialisation] = useState('')
  const [vendor, setVendor] = useState('')
  const [category, setCategory] = useState('')
  const [cart, setCart] = useState<CartLine[]>([])
  const [cartOpen, setCartOpen] = useState(false)
  const [contactName, setContactName] = useState('')
  const [contactPhone, setContactPhone] = useState('')
  const [deliveryAddress, setDeliveryAddress] = useState('')
  const [notes, setNotes] = useState('')
  const [placing, setPlacing] = useState(false)
  const [placeError, setPlaceError] = useState('')

  useEffect(() => {
    void dispatch(fetchListings(undefined))
    void dispatch(fetchSettings())
  }, [dispatch])

  // The delivery details start from the user and the business, where still empty.
  useEffect(() => {
    if (!settings) return
    setContactName((v) => v || user?.name || '')
    setContactPhone((v) => v || settings.phone || '')
    setDeliveryAddress((v) => v || settings.address || '')
  }, [settings, user?.name])

  const specialisations = useMemo(() => sortedDistinct(listings.map((l) => l.vendorCategory)), [listings])
  const vendors = useMemo(() => {
    const seen = new Map<string, string>()
    for (const l of listings) if (!seen.has(l.vendorBusinessId)) seen.set(l.vendorBusinessId, l.vendorBusiness?.name ?? '')
    return [...seen.entries()]
  }, [listings])
  const categories = useMemo(() => sortedDistinct(listings.map((l) => l.category)), [listings])

  const shown = useMemo(() => {
    const text = search.trim().toLowerCase()
    return listings.filter(
      (l) =>
        (!text || l.productName.toLowerCase().includes(text) || (l.vendorBusiness?.name ?? '').toLowerCase().includes(text)) &&
        (!specialisation || l.vendorCategory === specialisation) &&
        (!vendor || l.vendorBusinessId === vendor) &&
        (!category || l.category === category),
    )
  }, [listings, search, specialisation, vendor, category])

  const groups = useMemo(() => groupByVendor(cart), [cart])
  const total = cartTotal(groups)
  const anyBelow = cart.some(belowMoq)
  const phoneBad = !!contactPhone && !isValidPhone(contactPhone)

  const place = async () => {
    if (!isValidPhone(contactPhone)) {
      toast.error('Please enter a valid phone number')
      return
    }
    setPlaceError('')
    setPlacing(true)
    try {
      const outcome = await placeGroups(groups, (g) => postGroup(g, { notes, contactName, contactPhone, deliveryAddress }))
      if (outcome.failure) {
        // The groups that went through leave the cart, so that placing again never repeats them.
        setCart((c) => withoutPlaced(c, outcome.placed))
        setPlaceError(failureText(outcome))
        return
      }
      setCart([])
      setNotes('')
      setCartOpen(false)
      toast.success('Orders placed! Numbers: ' + outcome.placed.map((p) => p.orderNumber).join(', '))
    } catch {
      setPlaceError(networkError)
    } finally {
      setPlacing(false)
    }
  }

  const lineOf = (id: string) => cart.find((l) => l.listing.id === id)

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Wholesale Marketplace</h1>
          <p className="text-sm text-muted-foreground">Browse and buy from approved vendors at bulk prices</p>
        </div>
        <Button variant="outline" className="relative" onClick={() => setCartOpen(true)}>
          <ShoppingCart className="size-4" /> Cart
          {cart.length > 0 && (
            <span className="absolute -top-2 -right-2 rounded-full bg-red-600 px-1.5 text-xs text-white" data-testid="cart-count">
              {cart.length}
            </span>
          )}
        </Button>
      </div>

      <div className="flex flex-wrap gap-3">
        <SearchInput className="min-w-64 flex-1" placeholder="Search products or vendors..." onSearch={setSearch} />
        {specialisations.length >= 1 && (
          <select aria-label="Specialization" className={cn(inputClasses, 'w-48')} value={specialisation} onChange={(e) => setSpecialisation(e.target.value)}>
            <option value="">All Specializations</option>
            {specialisations.map((s) => (
              <option key={s} value={s}>
                {s}
              </option>
            ))}
          </select>
        )}
        {vendors.length >= 2 && (
          <select aria-label="Vendor" className={cn(inputClasses, 'w-48')} value={vendor} onChange={(e) => setVendor(e.target.value)}>
            <option value="">All Vendors</option>
            {vendors.map(([id, name]) => (
              <option key={id} value={id}>
                {name}
              </option>
            ))}
          </select>
        )}
        {categories.length >= 1 && (
          <select aria-label="Category" className={cn(inputClasses, 'w-48')} value={category} onChange={(e) => setCategory(e.target.value)}>
            <option value="">All Categories</option>
            {categories.map((c) => (
              <option key={c} value={c}>
                {c}
              </option>
            ))}
          </select>
        )}
      </div>

      {loading ? (
        <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4" data-testid="listings-skeleton">
          {Array.from({ length: 8 }, (_, i) => (
            <div key={i} className="h-72 animate-pulse rounded-lg bg-muted" />
          ))}
        </div>
      ) : listings.length === 0 ? (
        <div className="py-16 text-center">
          <Package className="mx-auto size-10 text-muted-foreground" />
          <p className="mt-2 font-medium text-foreground">No vendor listings yet</p>
          <p className="text-sm text-muted-foreground">Approved vendors will appear here once they add products</p>
        </div>
      ) : shown.length === 0 ? (
        <p className="py-16 text-center text-sm text-muted-foreground">No products match your search</p>
      ) : (
        <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
          {shown.map((l) => (
            <ListingCard
              key={l.id}
              listing={l}
              line={lineOf(l.id)}
              onAdd={() => setCart((c) => addToCart(c, l))}
              onQty={(q) => setCart((c) => setQuantity(c, l, q))}
            />
          ))}
        </div>
      )}

      {cartOpen && (
        <div className="fixed inset-0 z-50 flex justify-end bg-black/40" onClick={() => setCartOpen(false)}>
          <aside
            role="dialog"
            aria-label="Wholesale Cart"
            className="flex h-full w-full max-w-md flex-col bg-background shadow-xl"
            onClick={(e) => e.stopPropagation()}
          >
            <div className="flex items-center justify-between border-b border-border p-4">
              <h2 className="text-lg font-semibold text-foreground">Wholesale Cart</h2>
              <Button variant="ghost" size="icon" aria-label="Close cart" onClick={() => setCartOpen(false)}>
                <X className="size-4" />
              </Button>
            </div>
            <div className="flex-1 space-y-4 overflow-y-auto p-4">
              {cart.length === 0 ? (
                <p className="py-12 text-center text-sm text-muted-foreground">Your cart is empty</p>
              ) : (
                <>
                  {groups.map((g) => (
                    <section key={g.vendorBusinessId} aria-label={g.vendorName} className="rounded-lg border border-border">
                      <div className="flex items-center justify-between bg-muted px-3 py-2 text-sm font-medium">
                        <span className="flex items-center gap-1">
                          {g.vendorName} <ArrowRight className="size-3" />
                        </span>
                        <span>{fmt(g.total)}</span>
                      </div>
                      <ul className="divide-y divide-border">
                        {g.lines.map((line) => {
                          const p = tierPrice(line.listing, line.qty)
                          return (
                            <li key={line.listing.id} className="space-y-1 p-3 text-sm">
                              <div className="flex justify-between gap-2">
                                <span className="font-medium text-foreground">{line.listing.productName}</span>
                                <span className="font-medium">{fmt(lineTotal(line))}</span>
                              </div>
                              <p className="text-xs text-muted-foreground">
                                {fmt(p.unitPrice)}/{line.listing.unit}
                                {p.discountPct > 0 && <span className="text-green-600"> ({p.discountPct}% off)</span>}
                              </p>
                              {belowMoq(line) && <p className="text-xs text-red-600">Min. {line.listing.moq} required</p>}
                              <div className="flex items-center gap-2">
                                <Stepper qty={line.qty} label={line.listing.productName} onQty={(q) => setCart((c) => setQuantity(c, line.listing, q))} />
                                <Button
                                  variant="ghost"
                                  size="icon"
                                  aria-label={`Remove ${line.listing.productName}`}
                                  onClick={() => setCart((c) => setQuantity(c, line.listing, 0))}
                                >
                                  <Trash2 className="size-4" />
                                </Button>
                              </div>
                            </li>
                          )
                        })}
                      </ul>
                    </section>
                  ))}
                  <section className="space-y-2">
                    <h3 className="text-sm font-semibold text-foreground">Delivery Details</h3>
                    <label className="block text-xs text-muted-foreground">
                      Contact name
                      <Input value={contactName} onChange={(e) => setContactName(e.target.value)} />
                    </label>
                    <div>
                      <span className="block text-xs text-muted-foreground">Phone</span>
                      <PhoneInput value={contactPhone} onChange={setContactPhone} />
                    </div>
                    <label className="block text-xs text-muted-foreground">
                      Delivery address
                      <Textarea value={deliveryAddress} onChange={(e) => setDeliveryAddress(e.target.value)} rows={2} />
                    </label>
                    <label className="block text-xs text-muted-foreground">
                      Notes (optional)
                      <Textarea placeholder="Add any notes for the vendor(s)..." value={notes} onChange={(e) => setNotes(e.target.value)} rows={2} />
                    </label>
                  </section>
                </>
              )}
              {placeError && (
                <div role="alert" className="rounded-md border border-red-200 bg-red-50 p-3 text-sm text-red-700">
                  {placeError}
                </div>
              )}
            </div>
            {cart.length > 0 && (
              <div className="space-y-2 border-t border-border p-4">
                <div className="flex justify-between font-semibold">
                  <span>
                    Total ({groups.length} {groups.length === 1 ? 'vendor' : 'vendors'})
                  </span>
                  <span data-testid="cart-total">{fmt(total)}</span>
                </div>
                {groups.length >= 2 && (
                  <p className="text-xs text-muted-foreground">{groups.length} separate orders will be placed (one per vendor)</p>
                )}
                <Button className="w-full" disabled={placing || phoneBad || anyBelow} onClick={() => void place()}>
                  {placing ? ' Placing Orders…' : 'Place Order'}
                </Button>
              </div>
            )}
          </aside>
        </div>
      )}
    </div>
  )
}
