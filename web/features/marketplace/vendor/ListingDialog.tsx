// "Add Listing" / "Edit Listing": a wholesale product with its tiers, delivery terms and compliance values.
import { useEffect, useState } from 'react'
import { Trash2 } from 'lucide-react'
import { toast } from 'sonner'
import { selectUser } from '@core/auth/authSlice'
import { hasPermissionCode, heldCodes } from '@core/routing/access'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input, inputClasses } from '@ui/input'
import { Textarea } from '@ui/textarea'
import type { VendorListing } from '@ui/vendor-listing'
import { complianceFor } from './compliance'
import { listingBody, listingForm, newTier, type ListingForm } from './listingForm'
import { uploadReference } from './request'
import { tierUnitText } from './vendorRules'
import { createVendorListing, updateVendorListing } from './vendorSlices'

/** The business's product categories as the dialog uses them; the app hands them over from the products area. */
export interface ListingCategories {
  names: string[]
  /** Loads the list. */
  load: () => void
  /** Adds a category of that name (the list reloaded); false when refused. */
  add: (name: string) => Promise<boolean>
}

function AddCategoryDialog({
  open,
  categories,
  onClose,
  onAdded,
}: {
  open: boolean
  categories: ListingCategories
  onClose: () => void
  onAdded: (name: string) => void
}) {
  const [name, setName] = useState('')
  const [busy, setBusy] = useState(false)
  const add = async () => {
    if (!name.trim()) return
    setBusy(true)
    const added = await categories.add(name.trim())
    setBusy(false)
    if (added) {
      toast.success('Category added')
      onAdded(name.trim())
      setName('')
      onClose()
    } else toast.error('Failed to add category')
  }
  return (
    <Dialog open={open} onOpenChange={(o) => !o && onClose()}>
      <DialogContent className="sm:max-w-sm">
        <DialogHeader>
          <DialogTitle>Add New Category</DialogTitle>
        </DialogHeader>
        <label className="block space-y-1 text-sm">
          <span className="font-medium">Category Name *</span>
          <Input value={name} placeholder="e.g. Apparel" onChange={(e) => setName(e.target.value)} />
        </label>
        <DialogFooter>
          <Button disabled={busy || !name.trim()} onClick={add}>
            {busy ? 'Adding...' : 'Add Category'}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}

export function ListingDialog({
  open,
  listing,
  categories,
  onClose,
}: {
  open: boolean
  listing: VendorListing | null
  categories: ListingCategories
  onClose: () => void
}) {
  const dispatch = useAppDispatch()
  const user = useAppSelector(selectUser)
  const { currency } = useCurrency()
  const compliance = complianceFor(heldCodes(user))
  const delivers = hasPermissionCode(user, 'handle_deliveries')
  const [form, setForm] = useState<ListingForm>(listingForm(listing))
  const [preview, setPreview] = useState('')
  const [uploading, setUploading] = useState(false)
  const [error, setError] = useState('')
  const [saving, setSaving] = useState(false)
  const [adding, setAdding] = useState(false)

  useEffect(() => {
    if (!open) return
    setForm(listingForm(listing))
    setPreview(listing?.imageUrl ?? '')
    setError('')
    if (categories.names.length === 0) categories.load()
    // The categories are loaded once per opening when none are held.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open, listing])

  const set = (changes: Partial<ListingForm>) => setForm((f) => ({ ...f, ...changes }))
  const pickImage = async (file: File | undefined) => {
    if (!file) return
    setPreview(URL.createObjectURL(file))
    setUploading(true)
    const ref = await uploadReference(file, 'key')
    setUploading(false)
    if (ref) set({ imageUrl: ref })
    else {
      setPreview('')
      set({ imageUrl: '' })
    }
  }
  const save = async () => {
    const made = listingBody(form, compliance.listing.length > 0)
    if ('error' in made) {
      setError(made.error)
      return
    }
    setError('')
    setSaving(true)
    const r = listing ? await dispatch(updateVendorListing({ id: listing.id, ...made.body })) : await dispatch(createVendorListing(made.body))
    setSaving(false)
    if (r.meta.requestStatus === 'fulfilled') {
      toast.success(listing ? 'Listing updated' : 'Listing created')
      onClose()
    } else toast.error((r.payload as string) || 'Failed to save listing')
  }
  const setTier = (i: number, changes: Partial<{ minQty: number; discountPct: number }>) =>
    set({ priceTiers: form.priceTiers.map((t, j) => (j === i ? { ...t, ...changes } : t)) })
  const names = categories.names
  const field = (label: string, input: React.ReactNode, help?: string) => (
    <label className="block space-y-1 text-sm">
      <span className="font-medium">{label}</span>
      {input}
      {help && <span className="block text-xs text-muted-foreground">{help}</span>}
    </label>
  )

  return (
    <Dialog open={open} onOpenChange={(o) => !o && onClose()}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-2xl">
        <DialogHeader>
          <DialogTitle>{listing ? 'Edit Listing' : 'Add Listing'}</DialogTitle>
        </DialogHeader>
        <div className="space-y-4">
          {field('Product Name *', <Input value={form.productName} placeholder="e.g. Wireless Earbuds" onChange={(e) => set({ productName: e.target.value })} />)}
          {field('Description', <Textarea value={form.description} placeholder="Short product description..." onChange={(e) => set({ description: e.target.value })} />)}
          <div className="space-y-1 text-sm">
            <p className="font-medium">
              Product Image <span className="text-muted-foreground">(optional)</span>
            </p>
            {preview ? (
              <div className="flex items-center gap-3">
                <img src={preview} alt="Product" className="h-20 rounded border border-border" />
                <label className="cursor-pointer text-blue-600">
                  Change
                  <input type="file" accept="image/*" className="sr-only" onChange={(e) => pickImage(e.target.files?.[0])} />
                </label>
                <Button
                  type="button"
                  variant="ghost"
                  size="sm"
                  onClick={() => {
                    setPreview('')
                    set({ imageUrl: '' })
                  }}
                >
                  Remove image
                </Button>
              </div>
            ) : (
              <label className="flex cursor-pointer items-center justify-center rounded border border-dashed border-border p-4 text-muted-foreground">
                {uploading ? 'Uploading…' : 'Click to upload image'}
                <input type="file" accept="image/*" className="sr-only" aria-label="Product image" onChange={(e) => pickImage(e.target.files?.[0])} />
              </label>
            )}
          </div>
          <div className="grid gap-4 md:grid-cols-3">
            {field(`Base Price (${currency}) *`, <Input type="number" min="0" step="0.01" value={form.basePrice} onChange={(e) => set({ basePrice: e.target.value })} />)}
            {field('Min. Order Qty (MOQ)', <Input type="number" min="1" value={form.moq} onChange={(e) => set({ moq: e.target.value })} />)}
            {field('Unit', <Input value={form.unit} placeholder="piece, kg, box..." onChange={(e) => set({ unit: e.target.value })} />)}
          </div>
          <div className="grid gap-4 md:grid-cols-2">
            <div className="space-y-1 text-sm">
              <label htmlFor="listing-category" className="font-medium">
                Category
              </label>
              <div className="flex gap-2">
                <select id="listing-category" className={inputClasses} value={form.category} onChange={(e) => set({ category: e.target.value })}>
                  <option value="">— Select category —</option>
                  {[...new Set([...names, ...(form.category && !names.includes(form.category) ? [form.category] : [])])].map((n) => (
                    <option key={n} value={n}>
                      {n}
                    </option>
                  ))}
                </select>
                <Button type="button" variant="outline" size="sm" onClick={() => setAdding(true)}>
                  Add new
                </Button>
              </div>
            </div>
            {field(
              'Quantity in Stock',
              <Input type="number" min="0" value={form.stock} onChange={(e) => set({ stock: e.target.value })} />,
              'How many you have available to sell right now — via the marketplace and your own POS.',
            )}
          </div>
          <label className="flex items-center gap-2 text-sm">
            <input type="checkbox" checked={form.isActive} onChange={(e) => set({ isActive: e.target.checked })} />
            Active (visible in marketplace)
          </label>
          {delivers && (
            <section className="space-y-3 rounded border border-border p-3">
              <h3 className="text-sm font-semibold">Delivery</h3>
              <div className="grid gap-4 md:grid-cols-2">
                {field(
                  `Delivery Charge (${currency})`,
                  <Input type="number" min="0" step="0.01" value={form.deliveryCharge} placeholder="0.00 — blank = free" onChange={(e) => set({ deliveryCharge: e.target.value })} />,
                  form.deliveryCharge.trim() === '' ? 'Free delivery' : undefined,
                )}
                {field(
                  'Payment Method',
                  <select className={inputClasses} value={form.deliveryPaymentMethods} onChange={(e) => set({ deliveryPaymentMethods: e.target.value as ListingForm['deliveryPaymentMethods'] })}>
                    <option value="">Not set</option>
                    <option value="cod">Cash on Delivery (COD)</option>
                    <option value="bank">Direct Bank / Wallet</option>
                    <option value="both">Both (COD &amp; Bank)</option>
                  </select>,
                )}
              </div>
            </section>
          )}
          <section className="space-y-2 rounded border border-border p-3">
            <div className="flex items-center justify-between">
              <div>
                <h3 className="text-sm font-semibold">Bulk Discount Tiers</h3>
                <p className="text-xs text-muted-foreground">Apply discounts when buyers order larger quantities</p>
              </div>
              <Button type="button" variant="outline" size="sm" onClick={() => set({ priceTiers: [...form.priceTiers, newTier()] })}>
                Add Tier
              </Button>
            </div>
            {form.priceTiers.length === 0 ? (
              <p className="text-sm text-muted-foreground">No tiers — all quantities pay the base price.</p>
            ) : (
              form.priceTiers.map((t, i) => (
                <div key={i} className="grid grid-cols-[1fr_1fr_1fr_auto] items-end gap-2 text-sm">
                  {field('Min. Qty', <Input type="number" min="1" value={t.minQty} onChange={(e) => setTier(i, { minQty: Number(e.target.value) })} />)}
                  {field('Discount %', <Input type="number" min="0" max="100" step="0.5" value={t.discountPct} onChange={(e) => setTier(i, { discountPct: Number(e.target.value) })} />)}
                  <div className="space-y-1">
                    <span className="font-medium">Unit price</span>
                    <p className="py-2">{tierUnitText(Number(form.basePrice), t.discountPct)}</p>
                  </div>
                  <Button type="button" variant="ghost" size="icon" aria-label="Remove tier" onClick={() => set({ priceTiers: form.priceTiers.filter((_, j) => j !== i) })}>
                    <Trash2 className="size-4" />
                  </Button>
                </div>
              ))
            )}
          </section>
          {compliance.listing.length > 0 && (
            <div className="grid gap-4 md:grid-cols-2">
              {compliance.listing.map((c) => (
                <div key={c.label}>
                  {field(c.label, <Input value={form.meta[c.label] ?? ''} placeholder={c.placeholder} onChange={(e) => set({ meta: { ...form.meta, [c.label]: e.target.value } })} />)}
                </div>
              ))}
            </div>
          )}
          {error && (
            <p className="text-sm text-red-600" role="alert">
              {error}
            </p>
          )}
        </div>
        <DialogFooter>
          <Button disabled={saving} onClick={save}>
            {saving ? 'Saving...' : listing ? 'Save Changes' : 'Create Listing'}
          </Button>
        </DialogFooter>
        <AddCategoryDialog open={adding} categories={categories} onClose={() => setAdding(false)} onAdded={(name) => set({ category: name })} />
      </DialogContent>
    </Dialog>
  )
}
