// The sale screen ("/admin/pos"): products on the left, the cart on the right, the checkout dialog.
import * as React from 'react'
import { toast } from 'sonner'
import { useNavigate } from 'react-router'
import { useAppDispatch, useAppSelector } from '@core/store'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { Button } from '@ui/button'
import type { Customer } from '@ui/customer-quick-search'
import { DeleteDialog } from '@ui/delete-dialog'
import { SearchInput } from '@ui/search-input'
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from '@ui/table'
import { useSingleFlight } from '@ui/use-single-flight'
import { cn } from '@ui/utils'
import { VendorSuggestionDrawer } from '@ui/vendor-suggestion-drawer'
import { apiFetch } from '@core/api'
import { selectUser } from '@core/auth/authSlice'
import { hasPermissionCode } from '@core/routing/access'
import { fetchSettings, selectBusinessSettings } from '@core/settings/settingsSlice'
import {
  addProduct,
  cartTotals,
  filterProducts,
  findByBarcode,
  findByBarcodeOrSku,
  formatQty,
  minAllowedTotal,
  overrideFrom,
  removeLine,
  setPrice,
  setQuantityText,
  stepQuantity,
  checkoutRequest,
  parsePrice,
  taxGroups,
  toNumber,
  type CartLine,
  type MiscCharge,
  type PosProduct,
  type ProductId,
} from './cart'
import { CartPanel } from './CartPanel'
import { CheckoutDialog, type CheckoutSubmit } from './CheckoutDialog'
import { fetchInvoiceTemplate, selectInvoiceTemplate } from './invoiceTemplateSlice'
import { openInvoicePrintWindow } from './printing/invoicePrinter'
import { stockColour } from './PosProductCard'
import { ProductGrid } from './ProductGrid'
import { checkout, fetchRefData, lookupProduct, reloadProducts, selectPos, setProducts } from './posSlice'
import { useBarcodeScanner } from './scanner'

// The add-customer dialog starts closed; it and its phone field (every country's numbering and flags) load
// when it first opens.
const AddCustomer = React.memo(React.lazy(() => import('./AddCustomerDialog')))

// Closed, the dialog shows nothing, yet rendering it builds a row for every cart line: while it stays
// closed, cart changes skip it. It renders afresh with the current props as it opens.
const Checkout = React.memo(CheckoutDialog, (before, after) => !before.open && !after.open)

/**
 * Runs `show` once the browser is idle after the next frame. A toast measures itself as it mounts, which
 * forces a layout of the whole page; after the paint the cart's own change is already drawn.
 */
function afterPaint(show: () => void) {
  if (typeof requestAnimationFrame !== 'function') {
    setTimeout(show, 0)
    return
  }
  requestAnimationFrame(() => {
    if (typeof requestIdleCallback === 'function') requestIdleCallback(show, { timeout: 300 })
    else setTimeout(show, 0)
  })
}

// Scans in a row update one toast instead of stacking a new one (each new toast measures the whole stack).
const ADDED_TOAST = 'pos-added-to-cart'

/** As many columns as fit at a readable card width, whatever room the sidebar and the cart leave. */
const productGrid = 'grid grid-cols-[repeat(auto-fill,minmax(10rem,1fr))] gap-3'

export default function PosPage() {
  const dispatch = useAppDispatch()
  const { products, businessName, availableCharges, loading, checkoutLoading } = useAppSelector(selectPos)
  const settings = useAppSelector(selectBusinessSettings)
  const template = useAppSelector(selectInvoiceTemplate)
  const { fmt, symbol, invoiceTerms } = useCurrency()
  const money = React.useCallback((n: number) => fmt(n), [fmt])

  const [cart, setCart] = React.useState<CartLine[]>([])
  const [cartMiscCharges, setCartMiscCharges] = React.useState<MiscCharge[]>([])
  const [customer, setCustomer] = React.useState<Customer | null>(null)
  const [forcedTotal, setForcedTotal] = React.useState<number | null>(null)
  const [search, setSearch] = React.useState('')
  const [clearSearch, setClearSearch] = React.useState(0)
  const [checkoutOpen, setCheckoutOpen] = React.useState(false)
  const [clearOpen, setClearOpen] = React.useState(false)
  const [addCustomerOpen, setAddCustomerOpen] = React.useState(false)
  const [addCustomerAsked, setAddCustomerAsked] = React.useState(false)
  const [feePickerKey, setFeePickerKey] = React.useState(0)

  React.useEffect(() => {
    dispatch(fetchRefData())
    dispatch(fetchInvoiceTemplate())
    if (!settings) dispatch(fetchSettings())
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [dispatch])

  const add = React.useCallback((product: PosProduct) => setCart((c) => addProduct(c, product)), [])

  // The scanner and the search box read the current list through this reference.
  const productsRef = React.useRef(products)
  productsRef.current = products

  const onScan = React.useCallback(
    async (code: string) => {
      const found = findByBarcode(productsRef.current, code) ?? (await lookupProduct(code))
      if (found) {
        add(found)
        afterPaint(() => toast.success(`${found.name} added to cart`, { id: ADDED_TOAST }))
      } else {
        toast.error(`No product found for barcode: ${code}`)
      }
    },
    [add],
  )
  useBarcodeScanner(onScan)

  const onSearchKey = (event: React.KeyboardEvent<HTMLInputElement>, text: string) => {
    if (event.key !== 'Enter') return
    const code = text.trim()
    if (!code) return
    const found = findByBarcodeOrSku(productsRef.current, code)
    const added = (p: PosProduct) => {
      add(p)
      setSearch('')
      setClearSearch((n) => n + 1)
      afterPaint(() => toast.success(`${p.name} added to cart`, { id: ADDED_TOAST }))
    }
    if (found) {
      event.preventDefault()
      added(found)
      return
    }
    // A code outside the loaded list: the server may still know it.
    void lookupProduct(code).then((p) => {
      if (p) added(p)
    })
  }

  const totals = React.useMemo(() => cartTotals(cart, cartMiscCharges, forcedTotal), [cart, cartMiscCharges, forcedTotal])
  const inCart = React.useMemo(() => {
    const m = new Map<ProductId, number>()
    for (const l of cart) m.set(l.id, l.quantity)
    return m
  }, [cart])
  const shown = React.useMemo(() => filterProducts(products, search), [products, search])

  // Vendor suggestions: a search of 3 characters or more that matches nothing loaded, and that the
  // server's product search (which sees beyond the loaded 200) does not find either.
  const user = useAppSelector(selectUser)
  const navigate = useNavigate()
  const [suggestionsOpen, setSuggestionsOpen] = React.useState(false)
  const noLocalMatch = !loading && search.trim().length >= 3 && shown.length === 0
  React.useEffect(() => {
    setSuggestionsOpen(false)
    if (!noLocalMatch || localStorage.getItem('vendor_suggestions_enabled') === 'false') return
    let live = true
    apiFetch(`/admin/products?search=${encodeURIComponent(search.trim())}&status=active&limit=1`)
      .then(async (res) => {
        if (!res.ok) return
        const body = (await res.json()) as { data?: unknown[] }
        if (live && Array.isArray(body?.data) && body.data.length === 0) setSuggestionsOpen(true)
      })
      .catch(() => undefined)
    return () => {
      live = false
    }
  }, [noLocalMatch, search])

  const onStep = React.useCallback((id: ProductId, d: number) => setCart((c) => stepQuantity(c, id, d)), [])
  const onQuantity = React.useCallback((id: ProductId, t: string) => setCart((c) => setQuantityText(c, id, t)), [])
  const onPrice = React.useCallback((id: ProductId, t: string) => {
    const p = parsePrice(t)
    if (p !== null) setCart((c) => setPrice(c, id, p))
  }, [])
  const onRemove = React.useCallback((id: ProductId) => setCart((c) => removeLine(c, id)), [])

  const resetSale = () => {
    setCart([])
    setCartMiscCharges([])
    setFeePickerKey((k) => k + 1)
    setCustomer(null)
    setForcedTotal(null)
  }

  // One sale posts at a time, from the first click on; a retry of the same sale sends the same key.
  const sale = useSingleFlight()

  const complete = async ({ lines, payment, customer: buyer }: CheckoutSubmit, keyFor: (request: string) => string) => {
    const request = checkoutRequest(lines, payment, buyer?.id, cartMiscCharges, forcedTotal)
    const result = await dispatch(checkout({ request, idempotencyKey: keyFor(JSON.stringify(request)) }))
    if (checkout.rejected.match(result)) {
      toast.error(result.payload ?? 'Checkout failed')
      return false
    }
    try {
      const order = result.payload
      const groups = taxGroups(lines)
      const byName = (type: string) =>
        groups.filter((g) => g.type === type).map((g) => ({ ...g, amount: toNumber(g.amount) }))
      openInvoicePrintWindow({
        order: { ...order, amountReceived: request.amountReceived },
        cart: lines.map((l) => ({ name: l.name, quantity: l.quantity, price: l.price, warrantyDays: l.warrantyDays })),
        businessName,
        symbol,
        invoiceTerms,
        businessPhone: settings?.phone ?? undefined,
        businessEmail: settings?.email || undefined,
        businessAddress: settings?.address ?? undefined,
        subtotal: lines.reduce((s, l) => s + l.price * l.quantity, 0),
        excludedTaxes: byName('excluded'),
        includedTaxes: byName('included'),
        cartMiscCharges,
        selectedCustomer: buyer,
        template,
      })
    } catch {
      // A refused or failed print window says nothing; the sale stands.
    }
    resetSale()
    setCheckoutOpen(false)
    toast.success('Order completed successfully')
    void reloadProducts().then((fresh) => {
      if (fresh) dispatch(setProducts(fresh))
    })
    return true
  }

  const completeSafely = (submit: CheckoutSubmit) => {
    sale.run((keyFor) => complete(submit, keyFor)).catch(() => toast.error('Checkout failed. Please try again.'))
  }

  // From the large breakpoint on, the screen is one window-high row below the shell's 73px header and the
  // main area's padding (with the room a floating launcher keeps below it): the products scroll on the
  // left, the cart lines scroll inside the cart, and the cart's totals and "Checkout" stay in view.
  return (
    <div className="flex flex-col gap-4 lg:h-[calc(100vh-73px-3rem-var(--floating-launcher-space,0px))] lg:flex-row">
      <section className="flex min-w-0 flex-1 flex-col gap-4 lg:min-h-0">
        <header className="flex flex-wrap items-start justify-between gap-2">
          <div>
            <h1 className="text-2xl font-bold">Point of Sale</h1>
            <p className="text-sm text-muted-foreground">Select products to add to cart</p>
          </div>
          {hasPermissionCode(user, 'create_tickets') && (
            <Button variant="outline" onClick={() => navigate('/admin/tickets/new')}>
              Create Ticket
            </Button>
          )}
        </header>
        <SearchInput
          id="pos-search"
          skipTarget
          placeholder="Enter item name, SKU or scan barcode"
          onSearch={setSearch}
          onKeyDown={onSearchKey}
          clearTrigger={clearSearch}
        />
        <div className="lg:min-h-0 lg:flex-1 lg:overflow-y-auto">
          {loading ? (
            <div className={productGrid}>
              {Array.from({ length: 9 }, (_, i) => (
                <div key={i} data-testid="pos-placeholder" className="h-44 animate-pulse rounded-lg bg-muted" />
              ))}
            </div>
          ) : search.trim() ? (
            <div className="overflow-x-auto rounded-lg border border-border">
              <Table>
                <TableHeader>
                  <TableRow>
                    <TableHead>Item Name</TableHead>
                    <TableHead>QTY</TableHead>
                    <TableHead>Cost</TableHead>
                    <TableHead>Retail</TableHead>
                    <TableHead>Action</TableHead>
                  </TableRow>
                </TableHeader>
                <TableBody>
                  {shown.length === 0 ? (
                    <TableRow>
                      <TableCell colSpan={5} className="py-8 text-center text-muted-foreground">
                        No products found
                      </TableCell>
                    </TableRow>
                  ) : (
                    shown.map((p) => {
                      const stock = toNumber(p.stock)
                      const q = inCart.get(p.id)
                      return (
                        <TableRow key={p.id}>
                          <TableCell>
                            <p className="font-medium">{p.name}</p>
                            {p.category && <p className="text-xs text-muted-foreground">{p.category}</p>}
                          </TableCell>
                          <TableCell className={cn(stockColour(stock, 'text-emerald-600'))}>{formatQty(stock)}</TableCell>
                          <TableCell>{fmt(toNumber(p.cost))}</TableCell>
                          <TableCell>{fmt(toNumber(p.price))}</TableCell>
                          <TableCell>
                            <span className="flex items-center gap-2">
                              {q ? <span className="text-xs text-emerald-600">{formatQty(q)} in cart</span> : null}
                              <Button size="sm" onClick={() => add(p)}>
                                Add
                              </Button>
                            </span>
                          </TableCell>
                        </TableRow>
                      )
                    })
                  )}
                </TableBody>
              </Table>
            </div>
          ) : (
            <ProductGrid className={productGrid} products={shown} inCart={inCart} fmt={money} onAdd={add} />
          )}
        </div>
      </section>
      <div className="w-full shrink-0 lg:h-full lg:min-h-0 lg:w-80 xl:w-96">
        <CartPanel
          cart={cart}
          totals={totals}
          forcedTotal={forcedTotal}
          fmt={money}
          availableCharges={availableCharges}
          cartMiscCharges={cartMiscCharges}
          feePickerKey={feePickerKey}
          customer={customer}
          onCustomer={setCustomer}
          onAddCustomer={() => {
            setAddCustomerAsked(true)
            setAddCustomerOpen(true)
          }}
          onStep={onStep}
          onQuantity={onQuantity}
          onPrice={onPrice}
          onRemove={onRemove}
          onAddCharge={(c) => {
            setCartMiscCharges((list) => (list.some((x) => x.id === c.id) ? list : [...list, c]))
            setFeePickerKey((k) => k + 1)
          }}
          onRemoveCharge={(c) => setCartMiscCharges((list) => list.filter((x) => x.id !== c.id))}
          onOverride={(text) => setForcedTotal(overrideFrom(text, totals.computedTotal))}
          onClearOverride={() => setForcedTotal(null)}
          onClear={() => {
            setForcedTotal(null)
            setClearOpen(true)
          }}
          onCheckout={() => setCheckoutOpen(true)}
        />
      </div>
      <Checkout
        open={checkoutOpen}
        onOpenChange={setCheckoutOpen}
        cart={cart}
        cartMiscCharges={cartMiscCharges}
        forcedTotal={forcedTotal}
        customer={customer}
        minAllowedTotal={minAllowedTotal(cart)}
        checkoutLoading={checkoutLoading || sale.busy}
        fmt={money}
        onComplete={completeSafely}
      />
      <DeleteDialog
        open={clearOpen}
        onOpenChange={setClearOpen}
        title="Clear Cart"
        description="Are you sure you want to remove all items from the cart?"
        confirmLabel="Clear"
        onConfirm={() => {
          setCart([])
          setCartMiscCharges([])
          setCustomer(null)
          setClearOpen(false)
        }}
      />
      {addCustomerAsked && (
        <React.Suspense fallback={null}>
          <AddCustomer open={addCustomerOpen} onOpenChange={setAddCustomerOpen} onCreated={setCustomer} />
        </React.Suspense>
      )}
      <VendorSuggestionDrawer
        open={suggestionsOpen}
        onClose={() => setSuggestionsOpen(false)}
        searchQuery={search.trim()}
        hasVendorAccess={hasPermissionCode(user, 'access_vendor_buyer')}
        businessCategory={user?.businessCategory}
      />
    </div>
  )
}
