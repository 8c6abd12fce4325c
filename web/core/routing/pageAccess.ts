// Whether a page opens for a user: the clauses of the route guards (role, permission code, business
// module), used by the guards themselves and by the menu, so that an entry is offered exactly where its
// page opens.
import { passesCodes } from '@core/routing/access'
import { builtRoute, routesRegistered, type PageGuards } from '@core/routing/builtRoutes'
import type { PermissionCode } from '@core/types'

/** What the guards read of the signed-in user. */
export interface Viewer {
  role: string | null | undefined
  permissionCodes?: readonly string[] | null
  businessPermissionCodes?: readonly string[] | null
}

/** The role guard: a non-empty allowed list must name the role; an excluded role is turned away. */
export function roleAdmitted(
  role: string | null | undefined,
  allowedRoles?: readonly string[],
  excludeRoles?: readonly string[],
): boolean {
  if (!role) return false
  if (allowedRoles && allowedRoles.length > 0 && !allowedRoles.includes(role)) return false
  return !(excludeRoles && excludeRoles.includes(role))
}

/** The module guard: the business holds the code (any of the codes), whoever the user is. */
export function moduleHeld(
  businessCodes: readonly string[] | null | undefined,
  code: PermissionCode | readonly PermissionCode[],
): boolean {
  const held = businessCodes ?? []
  return (typeof code === 'string' ? [code] : code).some((c) => held.includes(c))
}

// The codes that switch on a line of trade (clinic, agency, hall, restaurant, factory, pharmacy, seller,
// social outreach, projects). Their pages open only in a business that holds them, for its owner too,
// whose empty list otherwise holds every code.
const TRADE_CODES: ReadonlySet<string> = new Set([
  'access_medical',
  'manage_patients',
  'manage_doctors',
  'manage_appointments',
  'manage_prescriptions',
  'access_medical_reminders',
  'access_medical_patient_tracking',
  'access_medical_insurance',
  'manage_re_properties',
  'manage_re_leads',
  'manage_re_deals',
  'manage_re_leases',
  'manage_re_rent',
  'manage_re_maintenance',
  'manage_re_viewings',
  'manage_gaming_sessions',
  'manage_gaming_stations',
  'manage_gaming_tickets',
  'access_restaurant',
  'access_factory',
  'access_pharmacy',
  'access_vendor_seller',
  'access_facebook',
  'access_instagram',
  'access_whatsapp',
  'manage_projects',
  'manage_kanban',
  'manage_project_sales',
  'manage_milestones',
  'manage_clients',
  'manage_marketplaces',
])

/**
 * The codes of which the business must hold one for the page: its module, or its permission codes when
 * each of them belongs to a line of trade; none for other pages.
 */
export function moduleCodesOf(guards: Pick<PageGuards, 'permission' | 'module'>): readonly PermissionCode[] {
  if (guards.module !== undefined) return [guards.module]
  const codes = guards.permission === undefined ? [] : typeof guards.permission === 'string' ? [guards.permission] : guards.permission
  return codes.length > 0 && codes.every((code) => TRADE_CODES.has(code)) ? codes : []
}

/** All the guards of one page. */
export function guardsAdmit(guards: PageGuards, viewer: Viewer): boolean {
  const modules = moduleCodesOf(guards)
  return (
    roleAdmitted(viewer.role, guards.allowedRoles, guards.excludeRoles) &&
    (guards.roles === undefined || roleAdmitted(viewer.role, guards.roles)) &&
    (guards.permission === undefined || passesCodes(viewer.role, viewer.permissionCodes, guards.permission)) &&
    (modules.length === 0 || moduleHeld(viewer.businessPermissionCodes, modules))
  )
}

/**
 * True when a page answers the path and its guards let the viewer in. Before any table is registered
 * (rules tested on their own) every page opens.
 */
export function pageOpensFor(path: string, viewer: Viewer): boolean {
  if (!routesRegistered()) return true
  const route = builtRoute(path)
  return route !== undefined && guardsAdmit(route, viewer)
}
