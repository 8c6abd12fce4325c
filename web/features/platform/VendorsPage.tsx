// "/super-admin/vendors": the marketplace vendors, with their suspension and its reason.
import * as React from 'react'
import { ChevronRightIcon } from 'lucide-react'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { FilterChips } from '@ui/filter-chips'
import { PageHeader } from '@ui/page-header'
import { Skeletons } from '@ui/skeletons'
import { Textarea } from '@ui/textarea'
import { fetchVendors, selectVendorsState, updateVendorStatus, type Vendor } from './vendorsSlice'
import { suspendedCount, vendorEmptyText, websiteLink, type VendorFilter } from './operatorPageRules'

const filters: VendorFilter[] = ['all', 'active', 'suspended']
const capitalised = (s: string) => s.charAt(0).toUpperCase() + s.slice(1)
const localDate = (iso: string) => (iso ? new Date(iso).toLocaleDateString() : '')

function StatusPill({ status }: { status: string }) {
  const red = status === 'suspended'
  return (
    <span
      className={`rounded-full px-2 py-0.5 text-xs font-medium ${red ? 'bg-red-100 text-red-700 dark:bg-red-950/40 dark:text-red-300' : 'bg-green-100 text-green-700 dark:bg-green-950/40 dark:text-green-300'}`}
    >
      {red ? 'Suspended' : 'Active'}
    </span>
  )
}

function Line({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <div className="flex gap-2 text-sm">
      <span className="w-24 shrink-0 text-muted-foreground">{label}</span>
      <span className="break-all">{children}</span>
    </div>
  )
}

function VendorDetail({ vendor }: { vendor: Vendor }) {
  const dispatch = useAppDispatch()
  const { updating, error } = useAppSelector(selectVendorsState)
  const [asking, setAsking] = React.useState(false)
  const [reason, setReason] = React.useState('')
  React.useEffect(() => {
    setAsking(false)
    setReason('')
  }, [vendor.id])
  const link = websiteLink(vendor.website)
  const legal = [
    ['Reg. No.', vendor.registrationNumber],
    ['Tax ID', vendor.taxId],
    ['National ID', vendor.ownerNationalId],
  ].filter(([, v]) => v) as [string, string][]

  const suspend = async () => {
    const text = reason.trim()
    const result = await dispatch(updateVendorStatus({ id: vendor.id, status: 'suspended', ...(text ? { suspensionReason: text } : {}) }))
    if (result.meta.requestStatus === 'fulfilled') setAsking(false)
  }

  return (
    <section aria-label="Vendor details" className="space-y-4 rounded-lg border p-4">
      <div className="flex items-start justify-between gap-2">
        <div>
          <h2 className="text-lg font-semibold">{vendor.business.name}</h2>
          <p className="text-sm text-muted-foreground">{vendor.business.ownerName}</p>
        </div>
        <StatusPill status={vendor.status} />
      </div>
      {vendor.status === 'suspended' && vendor.suspensionReason && (
        <div className="rounded-md bg-red-50 p-3 text-sm text-red-800 dark:bg-red-950/40 dark:text-red-300">
          <p className="font-medium">Suspension Reason</p>
          <p>{vendor.suspensionReason}</p>
        </div>
      )}
      <div className="space-y-1">
        {vendor.vendorCategory && <Line label="Category">{vendor.vendorCategory}</Line>}
        {vendor.business.email && <Line label="Email">{vendor.business.email}</Line>}
        {vendor.phone && <Line label="Phone">{vendor.phone}</Line>}
        {vendor.website && (
          <Line label="Website">
            {link ? (
              <a href={link} target="_blank" rel="noopener noreferrer" className="text-blue-600 underline">
                {vendor.website}
              </a>
            ) : (
              vendor.website
            )}
          </Line>
        )}
        {vendor.address && <Line label="Address">{vendor.address}</Line>}
        {vendor.business.country && <Line label="Country">{vendor.business.country}</Line>}
      </div>
      {vendor.businessDescription && (
        <div>
          <h3 className="text-sm font-medium">Description</h3>
          <p className="text-sm text-muted-foreground">{vendor.businessDescription}</p>
        </div>
      )}
      <div>
        <h3 className="text-sm font-medium">Legal &amp; Documentation</h3>
        {legal.length === 0 ? (
          <p className="text-sm text-muted-foreground">No legal documents on file</p>
        ) : (
          legal.map(([label, value]) => (
            <Line key={label} label={label}>
              <span className="font-mono">{value}</span>
            </Line>
          ))
        )}
      </div>
      {vendor.status === 'active' ? (
        asking ? (
          <div className="space-y-2">
            <Textarea
              aria-label="Reason for suspension"
              placeholder="Reason for suspension (optional)…"
              value={reason}
              maxLength={1000}
              onChange={(e) => setReason(e.target.value)}
            />
            <div className="flex gap-2">
              <Button variant="destructive" disabled={updating} onClick={() => void suspend()}>
                Confirm Suspension
              </Button>
              <Button variant="outline" disabled={updating} onClick={() => setAsking(false)}>
                Cancel
              </Button>
            </div>
          </div>
        ) : (
          <Button variant="destructive" disabled={updating} onClick={() => setAsking(true)}>
            Suspend Vendor
          </Button>
        )
      ) : (
        <Button disabled={updating} onClick={() => void dispatch(updateVendorStatus({ id: vendor.id, status: 'active' }))}>
          Unsuspend Vendor
        </Button>
      )}
      {error && (
        <p role="alert" className="text-sm text-red-600">
          {error}
        </p>
      )}
    </section>
  )
}

export default function VendorsPage() {
  const dispatch = useAppDispatch()
  const { vendors, loading } = useAppSelector(selectVendorsState)
  const [filter, setFilter] = React.useState<VendorFilter>('all')
  const [selectedId, setSelectedId] = React.useState<string | null>(null)
  React.useEffect(() => {
    void dispatch(fetchVendors())
  }, [dispatch])
  const shown = filter === 'all' ? vendors : vendors.filter((v) => v.status === filter)
  const selected = vendors.find((v) => v.id === selectedId) ?? null
  const suspended = suspendedCount(vendors)

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Vendors"
        line="View all active marketplace vendors. Suspend or unsuspend vendors if needed."
        action={suspended > 0 ? <span className="rounded-full bg-red-100 px-3 py-1 text-sm text-red-700">{suspended} suspended</span> : undefined}
      />
      <FilterChips label="Vendor status" options={filters} value={filter} onChange={setFilter} text={capitalised} />
      <div className="grid gap-6 lg:grid-cols-2">
        <div>
          {loading ? (
            <Skeletons count={4} block="h-16 rounded-lg" />
          ) : shown.length === 0 ? (
            <p className="text-sm text-muted-foreground">{vendorEmptyText(filter)}</p>
          ) : (
            <ul className="space-y-2" aria-label="Vendors">
              {shown.map((v) => (
                <li key={v.id}>
                  <button
                    type="button"
                    onClick={() => setSelectedId(v.id)}
                    aria-current={v.id === selectedId}
                    className={`flex w-full items-center gap-3 rounded-lg border p-3 text-left ${v.id === selectedId ? 'border-blue-500 ring-1 ring-blue-500' : ''}`}
                  >
                    <div className="min-w-0 flex-1">
                      <p className="font-medium">{v.business.name}</p>
                      <p className="truncate text-sm text-muted-foreground">
                        {[v.business.ownerName, v.business.email].filter(Boolean).join(' · ')}
                      </p>
                      {v.vendorCategory && <p className="text-xs text-muted-foreground">{v.vendorCategory}</p>}
                    </div>
                    <StatusPill status={v.status} />
                    <span className="text-xs text-muted-foreground">{localDate(v.submittedAt)}</span>
                    <ChevronRightIcon className="size-4" aria-hidden />
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
        {selected ? (
          <VendorDetail vendor={selected} />
        ) : (
          <div className="hidden items-center justify-center rounded-lg border border-dashed p-8 text-sm text-muted-foreground lg:flex">
            Select a vendor to view details
          </div>
        )}
      </div>
    </div>
  )
}
