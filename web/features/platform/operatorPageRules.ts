// Pure rules of the vendors, demo requests and documents pages.
import type { Vendor } from './vendorsSlice'
import { demoRequestStatuses, type DemoRequestStatus } from './demoRequestsSlice'

export type VendorFilter = 'all' | 'active' | 'suspended'

/** The text shown when the filter leaves no vendor. */
export function vendorEmptyText(filter: VendorFilter): string {
  return filter === 'all' ? 'No vendors yet.' : `No vendors with status "${filter}".`
}

export function suspendedCount(vendors: Vendor[]): number {
  return vendors.filter((v) => v.status === 'suspended').length
}

/** The link of a vendor's website: only http(s) addresses become links. */
export function websiteLink(website: string | null | undefined): string | null {
  const text = website?.trim() ?? ''
  return /^https?:\/\/[^\s]+$/i.test(text) ? text : null
}

/** The statuses the menu of a request offers: never its current one. */
export function otherStatuses(current: DemoRequestStatus): DemoRequestStatus[] {
  return demoRequestStatuses.filter((s) => s !== current)
}

/** The document name after a file is picked: a typed name stays, an empty one takes the file's name. */
export function nameAfterPick(typed: string, fileName: string): string {
  if (typed.trim()) return typed
  return fileName.replace(/\.pdf$/i, '')
}
