// Where a user belongs and what they may open: shared by the guards, the sign-in pages, the shell and pages.
// Every forward goes only to a path the route table answers; each portal's own prefix always has a page.
import { builtOr } from '@core/routing/builtRoutes'
import type { PermissionCode, User, UserRole } from '@core/types'

const staffRoles: readonly string[] = ['staff', 'cashier', 'manager', 'technician']

const verticalDashboards: Record<string, string> = {
  medical: '/admin/medical/dashboard',
  restaurant: '/admin/restaurant/dashboard',
  hrms: '/admin/hrms',
  finance: '/admin/finance/dashboard',
  snooker: '/admin/snooker/dashboard',
  arcade: '/admin/arcade/dashboard',
  real_estate: '/admin/real-estate/dashboard',
  leads: '/admin/leads/dashboard',
  vendor: '/admin/vendor/dashboard',
}

/**
 * The dashboard of a business vertical; "/admin" for "pos", "factory", "pharmacy", "" or none, and while
 * the vertical's dashboard is not built.
 */
export function verticalDashboardPath(vertical?: string | null): string {
  const own = vertical && Object.prototype.hasOwnProperty.call(verticalDashboards, vertical) && verticalDashboards[vertical]
  return own ? builtOr(own, '/admin') : '/admin'
}

function staffHome(codes: readonly PermissionCode[]): string {
  return codes.includes('rider_access') ? builtOr('/staff/rider/dashboard', '/staff') : '/staff'
}

function adminHome(codes: readonly PermissionCode[], primaryDashboard?: string | null): string {
  return codes.includes('manage_businesses')
    ? builtOr('/admin/my-businesses', verticalDashboardPath(primaryDashboard))
    : verticalDashboardPath(primaryDashboard)
}

const clientHome = () => builtOr('/client/dashboard', '/client')
const doctorHome = () => builtOr('/doctor/dashboard', '/doctor')

/** Where a role guard sends a user it turns away; always a path the user's own portal admits. */
export function homePathFor(
  role: UserRole | string,
  permissionCodes: readonly PermissionCode[] = [],
  primaryDashboard?: string | null,
): string {
  switch (role) {
    case 'super-admin':
    case 'support-staff':
      return '/super-admin'
    case 'admin':
      return adminHome(permissionCodes, primaryDashboard)
    case 'project-client':
      return clientHome()
    case 'doctor':
      return doctorHome()
    case 'affiliate':
      return '/affiliate'
    default:
      return staffHome(permissionCodes)
  }
}

/** Where a user goes after signing in. */
export function landingPathAfterSignIn(user: Pick<User, 'role' | 'permissionCodes' | 'primaryDashboard'>): string {
  const codes = user.permissionCodes ?? []
  switch (user.role) {
    case 'super-admin':
      return '/super-admin'
    case 'support-staff':
      return builtOr('/super-admin/customer-support', '/super-admin')
    case 'admin':
      return adminHome(codes, user.primaryDashboard)
    case 'project-client':
      return clientHome()
    case 'doctor':
      return doctorHome()
    case 'affiliate':
      return '/affiliate'
    default:
      return staffHome(codes)
  }
}

/** Where the public pages send a signed-in user. */
export function signedInRedirectPath(role: UserRole | string): string {
  switch (role) {
    case 'super-admin':
      return '/super-admin'
    case 'admin':
      return '/admin'
    case 'doctor':
      return doctorHome()
    case 'affiliate':
      return '/affiliate'
    default:
      return '/staff'
  }
}

/**
 * Whose empty code list is no restriction of its own: the business owner and the platform owner. Every
 * other role (employees, the platform's support staff) holds exactly the codes in its list, so [] opens
 * nothing; the server reads the lists the same way.
 */
export function emptyListUnrestricted(role: UserRole | string | null | undefined): boolean {
  return role === 'admin' || role === 'super-admin'
}

/**
 * The one permission rule of guards, page checks and the menu: any of the required codes suffices; an
 * empty list passes for the roles whose empty list is unrestricted (see heldCodes for the owner's list).
 */
export function passesCodes(
  role: UserRole | string | null | undefined,
  userCodes: readonly PermissionCode[] | null | undefined,
  required: PermissionCode | readonly PermissionCode[],
): boolean {
  const codes = userCodes ?? []
  if (codes.length === 0) return emptyListUnrestricted(role)
  const wanted = typeof required === 'string' ? [required] : required
  return wanted.some((code) => codes.includes(code))
}

/** What the permission rule reads of a user. */
export interface CodeHolder {
  role?: string | null
  permissionCodes?: readonly string[] | null
  businessPermissionCodes?: readonly string[] | null
}

/**
 * The codes a user holds by name: their own list, or for an owner (whose list is empty) the business's,
 * which decide what the business may use. An owner whose business lists no codes holds none by name and
 * passes every test.
 */
export function heldCodes(user: CodeHolder | null | undefined): readonly string[] {
  const own = user?.permissionCodes ?? []
  if (own.length > 0 || user?.role !== 'admin') return own
  return user?.businessPermissionCodes ?? []
}

/** Whether the user may use what any of the codes guards: the guards', the menu's and the pages' test. */
export function userPasses(user: CodeHolder | null | undefined, required: PermissionCode | readonly PermissionCode[]): boolean {
  if (!user) return false
  return passesCodes(user.role, heldCodes(user), required)
}

/** Whether the user may use what the code guards. */
export function hasPermissionCode(user: CodeHolder | null | undefined, code: PermissionCode): boolean {
  return userPasses(user, code)
}

/** The not-found page's "Go to Dashboard" target. */
export function notFoundHomePath(user: Pick<User, 'role' | 'permissionCodes'> | null | undefined): string {
  if (!user) return '/'
  if (user.role === 'super-admin') return '/super-admin'
  if (user.role === 'admin') return '/admin'
  if (staffRoles.includes(user.role) && (user.permissionCodes ?? []).includes('rider_access')) return staffHome(['rider_access'])
  return '/'
}
