import { afterEach, describe, expect, it } from 'vitest'
import {
  hasPermissionCode,
  homePathFor,
  landingPathAfterSignIn,
  notFoundHomePath,
  passesCodes,
  signedInRedirectPath,
  verticalDashboardPath,
} from '@core/routing/access'
import { setBuiltRoutes } from '@core/routing/builtRoutes'
import type { UserRole } from '@core/types'

describe('verticalDashboardPath', () => {
  it.each([
    ['medical', '/admin/medical/dashboard'],
    ['restaurant', '/admin/restaurant/dashboard'],
    ['hrms', '/admin/hrms'],
    ['finance', '/admin/finance/dashboard'],
    ['snooker', '/admin/snooker/dashboard'],
    ['arcade', '/admin/arcade/dashboard'],
    ['real_estate', '/admin/real-estate/dashboard'],
    ['leads', '/admin/leads/dashboard'],
    ['vendor', '/admin/vendor/dashboard'],
    ['pos', '/admin'],
    ['factory', '/admin'],
    ['pharmacy', '/admin'],
    ['', '/admin'],
    [null, '/admin'],
    [undefined, '/admin'],
    ['toString', '/admin'],
  ])('%s -> %s', (vertical, path) => {
    expect(verticalDashboardPath(vertical)).toBe(path)
  })
})

// role, codes, vertical -> [homePathFor, landingPathAfterSignIn]
const roleCases: [UserRole, string[], string, string, string][] = [
  ['super-admin', [], '', '/super-admin', '/super-admin'],
  ['super-admin', ['manage_businesses', 'rider_access'], 'vendor', '/super-admin', '/super-admin'],
  ['support-staff', ['chat_support'], '', '/super-admin', '/super-admin/customer-support'],
  ['admin', [], '', '/admin', '/admin'],
  ['admin', ['manage_businesses'], 'vendor', '/admin/my-businesses', '/admin/my-businesses'],
  ['admin', [], 'vendor', '/admin/vendor/dashboard', '/admin/vendor/dashboard'],
  ['admin', ['pos_sales'], 'pharmacy', '/admin', '/admin'],
  ['admin', [], 'real_estate', '/admin/real-estate/dashboard', '/admin/real-estate/dashboard'],
  ['project-client', [], '', '/client/dashboard', '/client/dashboard'],
  ['doctor', ['manage_businesses'], 'medical', '/doctor/dashboard', '/doctor/dashboard'],
  ['affiliate', [], '', '/affiliate', '/affiliate'],
  ['staff', [], '', '/staff', '/staff'],
  ['staff', ['rider_access'], '', '/staff/rider/dashboard', '/staff/rider/dashboard'],
  ['cashier', ['pos_sales'], 'vendor', '/staff', '/staff'],
  ['manager', ['rider_access'], '', '/staff/rider/dashboard', '/staff/rider/dashboard'],
  ['technician', ['manage_businesses'], '', '/staff', '/staff'],
]

describe('homePathFor and landingPathAfterSignIn', () => {
  it.each(roleCases)('%s %j %s', (role, codes, vertical, home, landing) => {
    expect(homePathFor(role, codes, vertical)).toBe(home)
    expect(landingPathAfterSignIn({ role, permissionCodes: codes, primaryDashboard: vertical })).toBe(landing)
  })

  it('treats missing codes as none', () => {
    expect(landingPathAfterSignIn({ role: 'staff' })).toBe('/staff')
    expect(homePathFor('admin')).toBe('/admin')
  })
})

describe('signedInRedirectPath', () => {
  it.each([
    ['super-admin', '/super-admin'],
    ['admin', '/admin'],
    ['doctor', '/doctor/dashboard'],
    ['affiliate', '/affiliate'],
    ['support-staff', '/staff'],
    ['project-client', '/staff'],
    ['staff', '/staff'],
    ['cashier', '/staff'],
    ['manager', '/staff'],
    ['technician', '/staff'],
  ])('%s -> %s', (role, path) => {
    expect(signedInRedirectPath(role)).toBe(path)
  })
})

describe('permission rules', () => {
  it.each([
    ['admin', [], 'manage_products', true],
    ['admin', undefined, 'manage_products', true],
    ['staff', [], 'manage_products', false],
    ['staff', undefined, 'manage_products', false],
    ['cashier', ['manage_products'], 'manage_products', true],
    ['cashier', ['pos_sales'], 'manage_products', false],
  ] as Array<[UserRole, string[] | undefined, string, boolean]>)('hasPermissionCode %s %j %s -> %s', (role, codes, code, expected) => {
    expect(hasPermissionCode({ role, permissionCodes: codes }, code)).toBe(expected)
  })

  it('gives no permission without a user', () => {
    expect(hasPermissionCode(null, 'pos_sales')).toBe(false)
  })

  it.each([
    ['admin', [], ['a', 'b'], true],
    ['manager', [], ['a', 'b'], false],
    ['manager', ['b'], ['a', 'b'], true],
    ['manager', ['c'], ['a', 'b'], false],
    ['manager', ['a'], 'a', true],
    ['manager', ['ab'], 'a', false],
  ] as Array<[UserRole, string[], string | string[], boolean]>)('passesCodes %s %j needs %j -> %s', (role, codes, required, expected) => {
    expect(passesCodes(role, codes, required)).toBe(expected)
  })
})

describe('notFoundHomePath', () => {
  it.each([
    [null, '/'],
    [{ role: 'super-admin' as UserRole }, '/super-admin'],
    [{ role: 'admin' as UserRole, permissionCodes: ['rider_access'] }, '/admin'],
    [{ role: 'staff' as UserRole, permissionCodes: ['rider_access'] }, '/staff/rider/dashboard'],
    [{ role: 'staff' as UserRole, permissionCodes: [] }, '/'],
    [{ role: 'doctor' as UserRole }, '/'],
  ])('%j -> %s', (user, path) => {
    expect(notFoundHomePath(user)).toBe(path)
  })
})

describe('landing only where a page is built', () => {
  afterEach(() => setBuiltRoutes(null))

  const portalsOnly = ['/super-admin', '/admin', '/staff', '/client', '/doctor', '/affiliate', '/support-staff']
  // business type (primary dashboard) or role, codes, extra built routes -> landing after sign-in
  it.each<[UserRole, string, string[], string[], string]>([
    ['admin', 'medical', [], [], '/admin'],
    ['admin', 'medical', [], ['/admin/medical/dashboard'], '/admin/medical/dashboard'],
    ['admin', 'real_estate', [], ['/admin/medical/dashboard'], '/admin'],
    ['admin', 'hrms', [], ['/admin/hrms'], '/admin/hrms'],
    ['admin', 'snooker', [], ['/admin/snooker/:id'], '/admin/snooker/dashboard'],
    ['admin', 'pos', [], [], '/admin'],
    ['admin', 'vendor', ['manage_businesses'], [], '/admin'],
    ['admin', 'vendor', ['manage_businesses'], ['/admin/vendor/dashboard'], '/admin/vendor/dashboard'],
    ['admin', 'vendor', ['manage_businesses'], ['/admin/my-businesses'], '/admin/my-businesses'],
    ['support-staff', '', [], [], '/super-admin'],
    ['support-staff', '', [], ['/super-admin/customer-support'], '/super-admin/customer-support'],
    ['staff', '', ['rider_access'], [], '/staff'],
    ['staff', '', ['rider_access'], ['/staff/rider/*'], '/staff/rider/dashboard'],
    ['doctor', 'medical', [], [], '/doctor'],
    ['project-client', '', [], ['/client/dashboard'], '/client/dashboard'],
  ])('%s of a %s business %j with %j lands on %s', (role, vertical, codes, built, landing) => {
    setBuiltRoutes([...portalsOnly, ...built])
    const user = { role, permissionCodes: codes, primaryDashboard: vertical }
    expect(landingPathAfterSignIn(user)).toBe(landing)
    expect(homePathFor(role, codes, vertical)).toBe(role === 'support-staff' ? '/super-admin' : landing)
  })

  it('sends the not-found page and the menu dashboard only to built pages', () => {
    setBuiltRoutes(portalsOnly)
    expect(verticalDashboardPath('medical')).toBe('/admin')
    expect(notFoundHomePath({ role: 'staff', permissionCodes: ['rider_access'] })).toBe('/staff')
    expect(signedInRedirectPath('doctor')).toBe('/doctor')
  })
})
