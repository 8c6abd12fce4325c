import type { NavItem } from './navigation'

/** The members of the signed-in user the shell reads. */
export interface ShellUser {
  role?: string | null
  name?: string | null
  permissionCodes?: readonly string[] | null
  businessPermissionCodes?: readonly string[] | null
  businessName?: string | null
}

/** The members of the active branch the shell reads. */
export interface ShellBranch {
  id?: string | number | null
  name?: string | null
  isMain?: boolean | null
  isSuperAdmin?: boolean | null
  /** The business's permission records as JSON text, while a platform user acts as the business. */
  permissions?: string | ReadonlyArray<{ code?: unknown }> | null
}

function branchPermissionCodes(permissions: ShellBranch['permissions']): string[] {
  let records: unknown = permissions
  if (typeof permissions === 'string') {
    try {
      records = JSON.parse(permissions)
    } catch {
      return []
    }
  }
  if (!Array.isArray(records)) return []
  return records
    .map((r) => (r && typeof r === 'object' ? (r as { code?: unknown }).code : undefined))
    .filter((c): c is string => typeof c === 'string')
}

/** The codes the menu filters by: the business's own while a platform user acts as it. */
export function effectivePermissions(user: ShellUser | null | undefined, activeBranch: ShellBranch | null | undefined): string[] {
  if (activeBranch?.isSuperAdmin && user?.role !== 'admin') return branchPermissionCodes(activeBranch.permissions)
  return [...(user?.permissionCodes ?? [])]
}

/** A branch other than the main business, chosen by the business itself. */
export function inBranchMode(activeBranch: ShellBranch | null | undefined): boolean {
  return !!activeBranch && !activeBranch.isMain && !activeBranch.isSuperAdmin
}

const MAIN_BUSINESS_ONLY = ['/admin', '/admin/my-businesses', '/admin/settings', '/admin/ecommerce-integrations']

/** The menu as the sidebar shows it: pages of the whole business are left out in branch mode. */
export function sidebarItems(items: NavItem[], branchMode: boolean): NavItem[] {
  if (!branchMode) return items
  return items.filter((item) => item.path === undefined || !MAIN_BUSINESS_ONLY.includes(item.path))
}

export function displayName(user: ShellUser | null | undefined): string {
  return user?.name || 'User'
}

export function displayBusiness(
  activeBranch: ShellBranch | null | undefined,
  user: ShellUser | null | undefined,
  businessName = 'Business',
): string {
  if (activeBranch && !activeBranch.isMain && activeBranch.name) return activeBranch.name
  return user?.businessName || businessName || 'Business'
}

export function displayRole(user: ShellUser | null | undefined): string {
  switch (user?.role) {
    case 'super-admin':
      return 'Platform Admin'
    case 'admin':
      return 'Business Admin'
    case 'support-staff':
      return 'Support Staff'
    // Portal users are no employees of the business.
    case 'doctor':
      return 'Doctor'
    case 'project-client':
      return 'Client'
    case 'affiliate':
      return 'Affiliate'
  }
  const codes = user?.businessPermissionCodes ?? user?.permissionCodes ?? []
  return codes.includes('manage_attendance') ? 'Employee' : 'Staff'
}

export function profilePath(role: string | null | undefined): string {
  switch (role) {
    case 'super-admin':
      return '/super-admin/profile'
    case 'admin':
      return '/admin/profile'
    case 'support-staff':
      return '/support-staff/profile'
    default:
      return '/staff/profile'
  }
}

/** The business's employee roles (the ones that work the shop floor). */
const EMPLOYEE_ROLES = ['staff', 'cashier', 'manager', 'technician']

export function settingsPath(role: string | null | undefined): string {
  if (role === 'admin' || (role && EMPLOYEE_ROLES.includes(role))) return '/admin/settings'
  if (role === 'super-admin') return '/super-admin/settings'
  return '/staff/profile'
}

/** Whether the user menu offers "Settings". */
export function showsSettingsEntry(user: ShellUser | null | undefined): boolean {
  const role = user?.role
  if (role === 'super-admin' || role === 'project-client') return false
  return role === 'admin' || (user?.permissionCodes ?? []).includes('system_settings')
}

/** An entry is active on its own path, and on pages below it unless it is a portal's root. */
export function isEntryActive(currentPath: string, entryPath: string | undefined): boolean {
  if (!entryPath) return false
  if (currentPath === entryPath) return true
  const segments = entryPath.split('/').filter(Boolean).length
  return segments >= 2 && currentPath.startsWith(entryPath + '/')
}

export function isItemActive(currentPath: string, item: NavItem): boolean {
  if (item.subItems) return item.subItems.some((entry) => isEntryActive(currentPath, entry.path))
  return isEntryActive(currentPath, item.path)
}

/** The labels of the groups to open for the current page (every other group closes). */
export function expandedGroupsFor(currentPath: string, items: NavItem[]): string[] {
  return items.filter((item) => item.subItems && isItemActive(currentPath, item)).map((item) => item.label)
}

/** The heading shown above the item at `index`: its own section label when the previous item's differs. */
export function sectionHeading(items: NavItem[], index: number): string | null {
  const label = items[index]?.sectionLabel
  if (!label) return null
  return index > 0 && items[index - 1].sectionLabel === label ? null : label
}

/** The text of a red count badge, or null when none is shown. */
export function countBadge(count: number | null | undefined): string | null {
  if (!count || count <= 0) return null
  return count > 99 ? '99+' : String(count)
}
