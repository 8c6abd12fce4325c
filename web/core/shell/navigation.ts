import { passesCodes, verticalDashboardPath } from '@core/routing/access'
import { isBuiltPath } from '@core/routing/builtRoutes'
import { clientMenu, navCatalogue } from './navigationCatalogue'
import type { NavItem, PermissionCodeTest } from './navTypes'

export type { NavItem, NavSubItem, PermissionCodeTest } from './navTypes'

const NON_STAFF_ROLES = ['admin', 'super-admin', 'support-staff']

export function isStaffLikeRole(role: string): boolean {
  return !NON_STAFF_ROLES.includes(role)
}

/** The menu's side of the permission rule shared with the guards (passesCodes): no code, no test. */
export function passesCodeTest(code: PermissionCodeTest | undefined, effectiveCodes: readonly string[], role: string): boolean {
  return code === undefined || passesCodes(role, effectiveCodes, code)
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
  const passes = (code: PermissionCodeTest | undefined) => passesCodeTest(code, effective, menuRole)

  const dashboardPath = verticalDashboardPath(vertical)
  const dashboardTaken = catalogue.some(
    (item) =>
      !item.isPrimaryDashboardLink &&
      item.sectionLabel !== undefined &&
      item.path === dashboardPath &&
      inAudience(item, menuRole, staffLike) &&
      passes(item.permissionCode),
  )

  // Entries whose page is not built yet stay in the catalogue but are not offered.
  const offered = (item: NavItem, built: (path: string) => boolean = isBuiltPath): NavItem | null => {
    if (!inAudience(item, menuRole, staffLike)) return null
    if (item.isPrimaryDashboardLink && dashboardTaken) return null
    if (item.gamingModule && item.gamingModule !== vertical) return null
    if (item.path !== undefined && !built(item.path)) return null

    if (item.hrmsPersonalItem) {
      if (!staffLike || !businessCodes.includes('manage_attendance')) return null
      if (item.ownerPermissionCode && !businessCodes.includes(item.ownerPermissionCode)) return null
      return item
    }
    if (item.subItems) {
      const entries = item.subItems.filter((entry) => built(entry.path) && passes(entry.permissionCode))
      return entries.length === 0 ? null : { ...item, subItems: entries }
    }
    return passes(item.permissionCode) ? item : null
  }

  // A section whose heading entry is not built yet keeps its heading on its first offered entry.
  const kept: NavItem[] = []
  let heading: string | undefined
  for (const item of catalogue) {
    if (item.sectionLabel !== undefined) heading = undefined
    const entry = offered(item)
    if (!entry) {
      // left out only because its page is missing: its section still shows under its heading
      if (item.sectionLabel !== undefined && offered(item, () => true)) heading = item.sectionLabel
      continue
    }
    kept.push(heading !== undefined && entry.sectionLabel === undefined ? { ...entry, sectionLabel: heading } : entry)
    heading = undefined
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
