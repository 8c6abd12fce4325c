// The paths the route table answers with a page, each with the guards in front of it. The table registers
// them when it is assembled; the landing rules and the menu ask here so that nobody is sent to, or offered,
// a page that is not there or that its guards would refuse.
import type { PermissionCode, UserRole } from '@core/types'

/** The guards in front of one page: its portal's role guard, then its own. */
export interface PageGuards {
  allowedRoles?: readonly UserRole[]
  excludeRoles?: readonly UserRole[]
  /** Any of the codes suffices (PermissionGuard). */
  permission?: PermissionCode | readonly PermissionCode[]
  /** The business must hold the code (BusinessModuleGuard). */
  module?: PermissionCode
  /** A nested role guard of the page itself. */
  roles?: readonly UserRole[]
}

export interface BuiltRoute extends PageGuards {
  path: string
}

interface Entry {
  pattern: string[]
  route: BuiltRoute
}

let entries: Entry[] | null = null
let loadTable: (() => Promise<unknown>) | null = null
let tableLoad: Promise<void> | null = null

function segments(path: string): string[] {
  return path.split(/[?#]/, 1)[0].split('/').filter(Boolean)
}

/**
 * Replaces the known pages ("/admin/orders", "/sign/:token", "/admin/files/*"; a bare path has no guard);
 * null forgets them.
 */
export function setBuiltRoutes(routes: readonly (string | BuiltRoute)[] | null): void {
  entries = routes
    ? routes.map((r) => {
        const route = typeof r === 'string' ? { path: r } : r
        return { pattern: segments(route.path), route }
      })
    : null
}

/**
 * How the app loads its route table, which registers the pages as it is evaluated: the table is not part
 * of the first page, so a rule that must know the pages awaits routeTableReady() first.
 */
export function setRouteTableLoader(load: (() => Promise<unknown>) | null): void {
  loadTable = load
  tableLoad = null
}

/** Resolves once the route table is registered; starts loading it when it is not (a failed load is tried again). */
export function routeTableReady(): Promise<void> {
  if (entries || !loadTable) return Promise.resolve()
  tableLoad ??= loadTable().then(
    () => undefined,
    (error: unknown) => {
      tableLoad = null
      throw error
    },
  )
  return tableLoad
}

function matches(pattern: string[], path: string[]): boolean {
  for (let i = 0; i < pattern.length; i++) {
    if (pattern[i] === '*') return true
    if (i >= path.length) return false
    if (!pattern[i].startsWith(':') && pattern[i] !== path[i]) return false
  }
  return pattern.length === path.length
}

/** True once a table is registered (rules tested on their own run without one). */
export function routesRegistered(): boolean {
  return entries !== null
}

const looseness = (pattern: string[]) => pattern.filter((s) => s.startsWith(':') || s === '*').length

/**
 * The page answering the path, with its guards (a plain segment wins over a parameter, as in the router);
 * undefined when none does or no table is registered.
 */
export function builtRoute(path: string): BuiltRoute | undefined {
  if (!entries) return undefined
  const wanted = segments(path)
  let best: Entry | undefined
  for (const entry of entries) {
    if (matches(entry.pattern, wanted) && (!best || looseness(entry.pattern) < looseness(best.pattern))) best = entry
  }
  return best?.route
}

/**
 * True when a page answers the path. Before any table is registered (rules tested on their own) every
 * path counts as built.
 */
export function isBuiltPath(path: string): boolean {
  return !entries || builtRoute(path) !== undefined
}

/** The path when a page answers it, else the fallback. */
export function builtOr(path: string, fallback: string): string {
  return isBuiltPath(path) ? path : fallback
}
