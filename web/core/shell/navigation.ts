import { heldCodes, passesCodes, verticalDashboardPath } from '@core/routing/access'
import { pageOpensFor, type Viewer } from '@core/routing/pageAccess'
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
  // An owner's empty list is tested as the business's codes: what the business may use.
  const held = heldCodes({ role: menuRole, permissionCodes: effective, businessPermissionCodes: businessCodes })
  const passes = (code: PermissionCodeTest | undefined) => passesCodeTest(code, held, menuRole)
  // An entry is offered only where its page opens: the route guards decide, with the same rule.
  const viewer: Viewer = { role: menuRole, permissionCodes: effective, businessPermissionCodes: businessCodes }
  const opens = (path: string) => pageOpensFor(path, viewer)

  const dashboardPath = verticalDashboardPath(vertical)
  const dashboardTaken = catalogue.some(
    (item) =>
      !item.isPrimaryDashboardLink &&
      item.sectionLabel !== undefined &&
      item.path === dashboardPath &&
      inAudience(item, menuRole, staffLike) &&
      passes(item.permissionCode),
  )

  const offered = (item: NavItem, open: (path: string) => boolean = opens): NavItem | null => {
    if (item.isPrimaryDashboardLink && dashboardTaken) return null
    if (item.gamingModule && item.gamingModule !== vertical) return null
    if (item.path !== undefined && !open(item.path)) return null

    if (item.hrmsPersonalItem) {
      if (!staffLike || !businessCodes.includes('manage_attendance')) return null
      if (item.ownerPermissionCode && !businessCodes.includes(item.ownerPermissionCode)) return null
      return item
    }
    if (item.subItems) {
      const entries = item.subItems.filter((entry) => open(entry.path) && passes(entry.permissionCode))
      return entries.length === 0 ? null : { ...item, subItems: entries }
    }
    return passes(item.permissionCode) ? item : null
  }

  // A section whose heading entry is left out only because its page is missing or closed keeps its
  // heading on its first offered entry.
  const kept: NavItem[] = []
  let heading: string | undefined
  for (const item of catalogue) {
    if (item.sectionLabel !== undefined) heading = undefined
    const entry = inAudience(item, menuRole, staffLike) ? offered(item) : null
    if (!entry) {
      if (item.sectionLabel !== undefined && inAudience(item, menuRole, staffLike) && offered(item, () => true)) {
        heading = item.sectionLabel
      }
      continue
    }
    kept.push(heading !== undefined && entry.sectionLabel === undefined ? { ...entry, sectionLabel: heading } : entry)
    heading = undefined
  }
  if (staffLike) mergeIntoSections(kept, ownerSectionEntries(catalogue, offered))
  return orderSectionsForVertical(kept, vertical)
}

function inAudience(item: NavItem, menuRole: string, staffLike: boolean): boolean {
  return (item.allowedRoles?.includes(menuRole) ?? false) || (staffLike && item.staffItem === true)
}

// The staff portal repeats some of the business pages ("/staff/medical/patients" for
// "/admin/medical/patients"): both are the same page.
function pageKey(item: NavItem): string {
  return item.path === undefined ? `group:${item.label}` : item.path.replace(/^\/(admin|staff)(?=\/)/, '')
}

/**
 * The owner's sectioned entries that an employee's codes open and that no staff entry offers already
 * (a floor manager's sessions, a waiter's restaurant pages), each carrying its section. Entries without a
 * code are the owner's own.
 */
function ownerSectionEntries(catalogue: NavItem[], offered: (item: NavItem) => NavItem | null): NavItem[] {
  const staffPages = new Set(catalogue.filter((item) => item.staffItem).map(pageKey))
  const extra: NavItem[] = []
  let section: string | undefined
  for (const item of catalogue) {
    if (!item.allowedRoles?.includes('admin') || item.staffItem) continue
    if (item.sectionLabel !== undefined) section = item.sectionLabel
    const coded = item.subItems ? item.subItems.every((e) => e.permissionCode !== undefined) : item.permissionCode !== undefined
    if (section === undefined || !coded || item.isPrimaryDashboardLink || staffPages.has(pageKey(item))) continue
    const entry = offered(item)
    if (entry) extra.push({ ...entry, sectionLabel: section })
  }
  return extra
}

/** Puts each entry after the last one of its section, or at the end when the section is not shown yet. */
function mergeIntoSections(items: NavItem[], extra: NavItem[]): void {
  for (const entry of extra) {
    let current: string | undefined
    let at = -1
    items.forEach((item, i) => {
      if (item.sectionLabel) current = item.sectionLabel
      if (current === entry.sectionLabel) at = i
    })
    items.splice(at < 0 ? items.length : at + 1, 0, entry)
  }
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
