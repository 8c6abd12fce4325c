// Whether a page opens for a user: the clauses of the route guards (role, permission code, business
// module), used by the guards themselves and by the menu, so that an entry is offered exactly where its
// page opens.
import { userPasses } from '@core/routing/access'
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

/** All the guards of one page. */
export function guardsAdmit(guards: PageGuards, viewer: Viewer): boolean {
  return (
    roleAdmitted(viewer.role, guards.allowedRoles, guards.excludeRoles) &&
    (guards.roles === undefined || roleAdmitted(viewer.role, guards.roles)) &&
    (guards.permission === undefined || userPasses(viewer, guards.permission)) &&
    (guards.module === undefined || moduleHeld(viewer.businessPermissionCodes, guards.module))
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
