import type { LucideIcon } from 'lucide-react'
import { verticalDashboardPath } from '@core/routing/access'
import { clientMenu, navCatalogue } from './navigationCatalogue'

/** One code, or a list of which any one suffices. */
export type PermissionCodeTest = string | readonly string[]

export interface NavSubItem {
  path: string
  icon: LucideIcon
  label: string
  permissionCode?: PermissionCodeTest
}

export interface NavItem {
  /** Absent for a group. */
  path?: string
  icon: LucideIcon
  label: string
  /** Roles that see the item. */
  allowedRoles?: readonly string[]
  /** Seen by the business's employees (every role but admin and the platform roles). */
  staffItem?: boolean
  permissionCode?: PermissionCodeTest
  /** Starts a section of the menu. */
  sectionLabel?: string
  /** Anchor of the product tour. */
  tourKey?: string
  subItems?: NavSubItem[]
  isPrimaryDashboardLink?: boolean
  gamingModule?: 'snooker' | 'arcade'
  hrmsPersonalItem?: boolean
  /** A personal item is shown only when the business holds this code. */
  ownerPermissionCode?: string
}

const NON_STAFF_ROLES = ['admin', 'super-admin', 'support-staff']

export function isStaffLikeRole(role: string): boolean {
  return !NON_STAFF_ROLES.includes(role)
}

/**
 * Staff-like roles need an explicit grant; the others hold an empty list when unrestricted.
 */
export function passesCodeTest(
  code: PermissionCodeTest | undefined,
  effectiveCodes: readonly string[],
  staffLike: boolean,
): boolean {
  if (code === undefined) return true
  if (effectiveCodes.length === 0) return !staffLike
  const wanted = typeof code === 'string' ? [code] : code
  return wanted.some((c) => effectiveCodes.includes(c))
}

function inAudience(item: NavItem, menuRole: string, staffLike: boolean): boolean {
  return (item.allowedRoles?.includes(menuRole) ?? false) || (staffLike && item.staffItem === true)
}

export function buildNavItems(
  role: string | null | undefined,
  effectivePermissions: readonly string[] | null | undefined,
  actingAsBusiness: boolean | null | undefined,
  businessPermissionCodes: readonly string[] | null | undefined,
  vertical: string | null | undefined,
): NavItem[] {
  const menuRole = actingAsBusiness ? 'admin' : role || 'admin'
  if (menuRole === 'project-client') return clientMenu()

  const staffLike = isStaffLikeRole(menuRole)
  const effective = effectivePermissions ?? []
  const businessCodes = businessPermissionCodes ?? effective
  const catalogue = navCatalogue(vertical, !businessCodes.includes('manage_re_properties'))
  const passes = (code: PermissionCodeTest | undefined) => passesCodeTest(code, effective, staffLike)

  const dashboardPath = verticalDashboardPath(vertical)
  const dashboardTaken = catalogue.some(
    (item) =>
      !item.isPrimaryDashboardLink &&
      item.sectionLabel !== undefined &&
      item.path === dashboardPath &&
      inAudience(item, menuRole, staffLike) &&
      passes(item.permissionCode),
  )

  const kept: NavItem[] = []
  for (const item of catalogue) {
    if (!inAudience(item, menuRole, staffLike)) continue
    if (item.isPrimaryDashboardLink && dashboardTaken) continue
    if (item.gamingModule && item.gamingModule !== vertical) continue

    if (item.hrmsPersonalItem) {
      if (!staffLike || !businessCodes.includes('manage_attendance')) continue
      if (item.ownerPermissionCode && !businessCodes.includes(item.ownerPermissionCode)) continue
      kept.push(item)
      continue
    }

    if (item.subItems) {
      const entries = item.subItems.filter((entry) => passes(entry.permissionCode))
      if (entries.length === 0) continue
      kept.push({ ...item, subItems: entries })
      continue
    }

    if (passes(item.permissionCode)) kept.push(item)
  }
  return orderSectionsForVertical(kept, vertical)
}

const VERTICAL_SECTIONS: Record<string, string> = {
  medical: 'Medical',
  restaurant: 'Restaurant',
  hrms: 'HRMS',
  factory: 'Factory',
  pharmacy: 'Pharmacy',
  snooker: 'Snooker',
  arcade: 'Arcade',
  real_estate: 'Real Estate',
  finance: 'Finance & Projects',
  leads: 'Leads & CRM',
  vendor: 'Vendor (Seller)',
}

/**
 * Moves the vertical's own section to the top, then the items before any section, then the rest.
 * An item belongs to the section of the nearest labelled item at or before it.
 */
export function orderSectionsForVertical(items: NavItem[], vertical: string | null | undefined): NavItem[] {
  const section = vertical ? VERTICAL_SECTIONS[vertical] : undefined
  if (!section) return items

  let current: string | undefined
  const tagged = items.map((item) => {
    if (item.sectionLabel) current = item.sectionLabel
    return { item, section: current }
  })
  const own = tagged.filter((t) => t.section === section)
  const unsectioned = tagged.filter((t) => t.section === undefined)
  const others = tagged.filter((t) => t.section !== undefined && t.section !== section)
  return [...own, ...unsectioned, ...others].map((t) => t.item)
}
