// "My Listings": the products this vendor offers on the wholesale marketplace, with their tiers.
import { useEffect, useState } from 'react'
import { ChevronDown, ChevronUp, Pencil, Plus, Trash2 } from 'lucide-react'
import { toast } from 'sonner'
import { useCurrency } from '@core/currency/CurrencyProvider'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { PageHeader } from '@ui/page-header'
import { Skeletons } from '@ui/skeletons'
import { sortedTiers, tierPrice, type VendorListing } from '@ui/vendor-listing'
import { ListingDialog, type ListingCategories } from './ListingDialog'
import { deleteVendorListing, fetchVendorListings, selectVendorListings, updateVendorListing } from './vendorSlices'
import { toastRefusal } from '@ui/refusal-toast'

function ListingRow({ listing, onEdit, onDelete }: { listing: VendorListing; onEdit: () => void; onDelete: () => void }) {
  const dispatch = useAppDispatch()
  const { fmt } = useCurrency()
  const [open, setOpen] = useState(false)
  const tiers = sortedTiers(listing)
  const toggle = async () => {
    const r = await dispatch(updateVendorListing({ id: listing.id, isActive: !listing.isActive }))
    if (updateVendorListing.rejected.match(r)) toastRefusal('Failed to update listing', r.payload)
  }
  return (
    <li className="rounded-lg border border-border bg-card p-4" aria-label={listing.productName}>
      <div className="flex flex-wrap items-center justify-between gap-3">
        <div className="space-y-1">
          <div className="flex items-center gap-2">
            <span className="font-semibold text-foreground">{listing.productName}</span>
            {listing.category && <span className="rounded-full bg-muted px-2 py-0.5 text-xs">{listing.category}</span>}
          </div>
          <p className="text-sm text-muted-foreground">
            Base: {fmt(listing.basePrice)} · MOQ: {listing.moq} {listing.unit} · {tiers.length} {tiers.length === 1 ? 'tier' : 'tiers'}
          </p>
        </div>
        <div className="flex items-center gap-2">
          <Button size="sm" variant={listing.isActive ? 'default' : 'outline'} aria-pressed={!!listing.isActive} onClick={toggle}>
            {listing.isActive ? 'Active' : 'Inactive'}
          </Button>
          <Button variant="ghost" size="icon" aria-label="Edit listing" onClick={onEdit}>
            <Pencil className="size-4" />
          </Button>
          <Button variant="ghost" size="icon" aria-label="Delete listing" onClick={onDelete}>
            <Trash2 className="size-4" />
          </Button>
          {tiers.length > 0 && (
            <Button variant="ghost" size="icon" aria-label={open ? 'Hide tiers' : 'Show tiers'} aria-expanded={open} onClick={() => setOpen(!open)}>
              {open ? <ChevronUp className="size-4" /> : <ChevronDown className="size-4" />}
            </Button>
          )}
        </div>
      </div>
      {open && tiers.length > 0 && (
        <div className="mt-3 border-t border-border pt-3">
          <p className="mb-2 text-sm font-medium">Price Tiers</p>
          <div className="flex flex-wrap gap-2">
            {tiers.map((t) => (
              <span key={t.minQty} className="rounded-full bg-green-50 px-3 py-1 text-xs text-green-800">
                ≥ {t.minQty} {listing.unit}: {fmt(tierPrice(listing, t.minQty).unitPrice)} ({t.discountPct}% off)
              </span>
            ))}
          </div>
        </div>
      )}
    </li>
  )
}

export default function VendorListingsPage({ categories }: { categories: ListingCategories }) {
  const dispatch = useAppDispatch()
  const { items, isApproved, loading } = useAppSelector(selectVendorListings)
  const [editing, setEditing] = useState<VendorListing | null>(null)
  const [dialog, setDialog] = useState(false)
  const [removing, setRemoving] = useState<VendorListing | null>(null)
  useEffect(() => {
    dispatch(fetchVendorListings())
  }, [dispatch])

  const remove = async () => {
    if (!removing) return
    const r = await dispatch(deleteVendorListing(removing.id))
    if (deleteVendorListing.fulfilled.match(r)) toast.success('Listing removed')
    else toastRefusal('Failed to delete listing', r.payload)
    setRemoving(null)
  }

  if (loading && items.length === 0) return <Skeletons count={4} layout="space-y-3 p-6" block="h-16 rounded-lg" />
  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="My Listings"
        line="Manage products you sell on the wholesale marketplace"
        action={
          isApproved ? (
            <Button
              onClick={() => {
                setEditing(null)
                setDialog(true)
              }}
            >
              <Plus className="size-4" /> Add Listing
            </Button>
          ) : undefined
        }
      />
      {isApproved === false ? (
        <div className="rounded-lg border border-amber-200 bg-amber-50 p-4 text-sm text-amber-800" role="status">
          <p className="font-semibold">Vendor approval required</p>
          <p>
            Your vendor profile must be approved before you can list products. Go to <strong>Vendor Profile</strong> to submit or check your
            application status.
          </p>
        </div>
      ) : items.length === 0 ? (
        <p className="text-sm text-muted-foreground">No listings yet. Add your first product to the marketplace.</p>
      ) : (
        <ul className="space-y-3">
          {items.map((l) => (
            <ListingRow
              key={l.id}
              listing={l}
              onEdit={() => {
                setEditing(l)
                setDialog(true)
              }}
              onDelete={() => setRemoving(l)}
            />
          ))}
        </ul>
      )}
      <ListingDialog open={dialog} listing={editing} categories={categories} onClose={() => setDialog(false)} />
      <DeleteDialog
        open={!!removing}
        onOpenChange={(o) => !o && setRemoving(null)}
        onConfirm={remove}
        title="Delete Listing"
        description={
          <>
            Remove <strong>{removing?.productName}</strong> from the marketplace?
          </>
        }
      />
    </div>
  )
}
