import { lazy } from 'react'
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest'
import { act, screen } from '@testing-library/react'
import { buildAppRoutes, portalRoute as portalRouteOf, portals, type PageRoute, type Portal } from '@core/routing/routeTable'
import { homePathFor } from '@core/routing/access'
import { PublicLayout } from '@core/routing/layouts'
import { renderRoutes, signIn } from '@core/testing'
import type { UserRole } from '@core/types'
import { windowNav } from '@core/windowNav'

// The portals with no area's pages: each has its plain landing as index.
const appRoutes = buildAppRoutes({ portals: {} })

type TestPortal = Portal & { pages: PageRoute[] }
const portalRoute = (portal: TestPortal) => portalRouteOf(portal, portal.pages)

const allRoles: UserRole[] = [
  'super-admin',
  'support-staff',
  'admin',
  'staff',
  'cashier',
  'manager',
  'technician',
  'doctor',
  'project-client',
  'affiliate',
]

// Which roles each portal admits.
const admitted: Record<string, UserRole[]> = {
  '/super-admin': ['super-admin', 'support-staff'],
  '/affiliate': ['affiliate'],
  '/admin': ['admin', 'staff', 'cashier', 'manager', 'technician', 'doctor', 'affiliate'],
  '/support-staff': ['support-staff'],
  '/staff': ['staff', 'cashier', 'manager', 'technician', 'doctor', 'affiliate'],
  '/client': ['project-client'],
  '/doctor': ['doctor'],
}

function portalOf(path: string): string {
  return Object.keys(admitted).find((prefix) => path === prefix || path.startsWith(`${prefix}/`)) ?? ''
}

describe('the route table', () => {
  it('has the seven portals', () => {
    expect(portals.map((p) => p.prefix).sort()).toEqual(Object.keys(admitted).sort())
  })

  it.each(Object.keys(admitted))('sends a visitor from %s to "/login"', async (prefix) => {
    const view = await renderRoutes(appRoutes, prefix)
    expect(view.pathname()).toBe('/login')
  })

  const cases = Object.keys(admitted).flatMap((prefix) => allRoles.map((role) => [prefix, role] as const))
  it.each(cases)('%s with role %s: admitted, or sent home to a portal that admits it', async (prefix, role) => {
    signIn({ role, permissionCodes: [] })
    const view = await renderRoutes(appRoutes, prefix)
    const expected = admitted[prefix].includes(role) ? prefix : homePathFor(role, [], '')
    expect(view.pathname()).toBe(expected)
    expect(admitted[portalOf(expected)]).toContain(role)
  })

  it.each([
    ['cashier', [], '/super-admin', '/staff'],
    ['doctor', [], '/super-admin', '/doctor'],
    ['affiliate', [], '/admin', '/admin'],
    ['admin', [], '/staff', '/admin'],
    ['admin', ['manage_businesses'], '/super-admin', '/admin'],
  ] as const)('%s %j opening %s ends at %s', async (role, codes, path, expected) => {
    signIn({ role, permissionCodes: [...codes] })
    const view = await renderRoutes(appRoutes, path)
    expect(view.pathname()).toBe(expected)
  })

  it('sends a visitor from "/" to "/login"', async () => {
    const view = await renderRoutes(appRoutes, '/')
    expect(view.pathname()).toBe('/login')
  })

  it.each([
    ['super-admin', '/super-admin'],
    ['admin', '/admin'],
    ['doctor', '/doctor'],
    ['affiliate', '/affiliate'],
    ['cashier', '/staff'],
    ['support-staff', '/super-admin'],
    ['project-client', '/client'],
  ] as const)('sends a signed-in %s from "/" and the public pages to %s', async (role, expected) => {
    signIn({ role })
    expect((await renderRoutes(appRoutes, '/')).pathname()).toBe(expected)
    const publicTree = [
      { element: <PublicLayout />, children: [{ path: '/login', element: <p>Sign in</p> }] },
      ...appRoutes,
    ]
    expect((await renderRoutes(publicTree, '/login')).pathname()).toBe(expected)
  })

  it('shows the public pages to a visitor', async () => {
    const publicTree = [{ element: <PublicLayout />, children: [{ path: '/login', element: <p>Sign in</p> }] }]
    const view = await renderRoutes(publicTree, '/login')
    expect(view.pathname()).toBe('/login')
    expect(screen.getByText('Sign in')).toBeInTheDocument()
  })

  it('shows the not-found page for unknown paths, under a portal prefix too, outside the guards', async () => {
    const visitor = await renderRoutes(appRoutes, '/admin/no-such-page')
    expect(visitor.pathname()).toBe('/admin/no-such-page')
    expect(await screen.findByText('Page Not Found')).toBeInTheDocument()
    expect(screen.getByRole('link', { name: 'Go to Dashboard' })).toHaveAttribute('href', '/')
    visitor.unmount()

    signIn({ role: 'super-admin' })
    await renderRoutes(appRoutes, '/nowhere')
    expect(await screen.findByRole('link', { name: 'Go to Dashboard' })).toHaveAttribute('href', '/super-admin')
  })
})

function testPage(text: string) {
  return lazy(() => Promise.resolve({ default: () => <p>{text}</p> }))
}

function failingModule(message: string) {
  return lazy(() => Promise.reject(new TypeError(message)))
}

describe('page guards', () => {
  // The portals' shell loads lazily; load it once up front so that each page's wait is for the page.
  beforeAll(async () => {
    await import('@core/shell/BusinessLayout')
  })

  const adminPortal: TestPortal = {
    prefix: '/admin',
    excludeRoles: ['super-admin', 'support-staff', 'project-client'],
    errorElement: true,
    pages: [
      { page: testPage('Owner home') },
      { path: 'products', page: testPage('Products page'), permission: 'manage_products' },
      { path: 'categories', page: testPage('Categories page'), permission: ['manage_products', 'manage_categories'] },
    ],
  }
  const staffPortal: TestPortal = {
    prefix: '/staff',
    excludeRoles: ['admin', 'super-admin', 'support-staff', 'project-client'],
    errorElement: true,
    pages: [{ path: 'leave', page: testPage('Leave page'), module: 'manage_attendance' }],
  }
  const platformPortal: TestPortal = {
    prefix: '/super-admin',
    allowedRoles: ['super-admin', 'support-staff'],
    errorElement: true,
    pages: [
      { page: testPage('Platform home') },
      { path: 'affiliate', page: testPage('Affiliate admin'), roles: ['super-admin'] },
    ],
  }
  const routes = [
    portalRoute(adminPortal),
    portalRoute(staffPortal),
    portalRoute(platformPortal),
    { path: '/login', element: <p>Sign in</p> },
  ]

  it.each([
    ['an employee\'s empty list is refused', [], '/admin/products', 'Access Denied'],
    ['the code passes', ['manage_products'], '/admin/products', 'Products page'],
    ['another code is refused', ['pos_sales'], '/admin/products', 'Access Denied'],
    ['any of the list passes', ['manage_categories'], '/admin/categories', 'Categories page'],
    ['none of the list is refused', ['pos_sales'], '/admin/categories', 'Access Denied'],
    ['no guard on the index', ['pos_sales'], '/admin', 'Owner home'],
  ])('PermissionGuard: %s', async (_name, codes, path, shown) => {
    signIn({ role: 'cashier', permissionCodes: codes })
    await renderRoutes(routes, path)
    expect(await screen.findByText(shown)).toBeInTheDocument()
    if (shown === 'Access Denied') expect(screen.getByText("You don't have permission to view this page.")).toBeInTheDocument()
  })

  it.each<[UserRole, string]>([
    ['doctor', 'Access Denied'],
    ['staff', 'Access Denied'],
    ['admin', 'Products page'],
  ])('PermissionGuard: an empty code list, role %s', async (role, shown) => {
    signIn({ role, permissionCodes: [] })
    await renderRoutes(routes, '/admin/products')
    expect(await screen.findByText(shown)).toBeInTheDocument()
  })

  it.each([
    ['business holds the module', ['manage_attendance'], [], 'Leave page'],
    ['business lacks it, whatever the own codes', ['access_medical'], ['manage_attendance'], 'Not Available'],
    ['business codes missing', undefined, [], 'Not Available'],
  ])('BusinessModuleGuard: %s', async (_name, businessCodes, codes, shown) => {
    signIn({ role: 'staff', permissionCodes: codes, businessPermissionCodes: businessCodes })
    await renderRoutes(routes, '/staff/leave')
    expect(await screen.findByText(shown)).toBeInTheDocument()
    if (shown === 'Not Available') {
      expect(screen.getByText('This feature is not available for your business type.')).toBeInTheDocument()
    }
  })

  it('gives a portal without its own home a landing inside the shell', async () => {
    signIn({ role: 'cashier', name: 'Casey Cashier', permissionCodes: ['pos_sales'] })
    const view = await renderRoutes(appRoutes, '/staff')
    expect(await screen.findByRole('heading', { name: 'Welcome, Casey!' })).toBeInTheDocument()
    expect(view.pathname()).toBe('/staff')
    expect(screen.getByRole('button', { name: 'Open menu' })).toBeInTheDocument()
  })

  it('opens the nested super-admin page for the super-admin only', async () => {
    signIn({ role: 'super-admin' })
    const owner = await renderRoutes(routes, '/super-admin/affiliate')
    expect(await screen.findByText('Affiliate admin')).toBeInTheDocument()
    owner.unmount()

    signIn({ role: 'support-staff', permissionCodes: [] })
    const support = await renderRoutes(routes, '/super-admin/affiliate')
    expect(support.pathname()).toBe('/super-admin')
    expect(await screen.findByText('Platform home')).toBeInTheDocument()
  })

  it('opens and closes guarded pages when the user changes, without a reload', async () => {
    signIn({ role: 'cashier', permissionCodes: ['pos_sales'] })
    const view = await renderRoutes(routes, '/admin/products')
    expect(await screen.findByText('Access Denied')).toBeInTheDocument()
    const { updateUser, logout } = await import('@core/auth/authSlice')
    act(() => {
      view.store.dispatch(updateUser({ permissionCodes: ['pos_sales', 'manage_products'] }))
    })
    expect(await screen.findByText('Products page')).toBeInTheDocument()
    await act(async () => {
      view.store.dispatch(logout())
    })
    expect(view.pathname()).toBe('/login')
    expect(screen.getByText('Sign in')).toBeInTheDocument()
  })
})

describe('failed page modules and page errors', () => {
  beforeEach(() => {
    vi.spyOn(windowNav, 'reload').mockImplementation(() => {})
    vi.spyOn(console, 'error').mockImplementation(() => {})
  })
  afterEach(() => vi.restoreAllMocks())

  function Broken(): never {
    throw new Error('boom')
  }

  const portal: TestPortal = {
    prefix: '/admin',
    excludeRoles: [],
    errorElement: true,
    pages: [
      { path: 'pos', page: failingModule('Failed to fetch dynamically imported module: /assets/PosPage-1.js') },
      { path: 'broken', page: lazy(() => Promise.resolve({ default: Broken })) },
      { path: 'orders', page: testPage('Orders page') },
    ],
  }

  it('reloads once for a path, then shows the error card', async () => {
    signIn({ role: 'admin' })
    const first = await renderRoutes([portalRoute(portal)], '/admin/pos')
    expect(first.pathname()).toBe('/admin/pos')
    expect(await screen.findByText('Updating app…')).toBeInTheDocument()
    expect(screen.getByText('A new version is available. The page is reloading automatically.')).toBeInTheDocument()
    expect(windowNav.reload).toHaveBeenCalledTimes(1)
    first.unmount()

    // The page after the reload fails again: no second reload.
    await renderRoutes([portalRoute(portal)], '/admin/pos')
    expect(await screen.findByText('Something went wrong')).toBeInTheDocument()
    expect(screen.queryByText('Updating app…')).not.toBeInTheDocument()
    expect(windowNav.reload).toHaveBeenCalledTimes(1)
  })

  it('keeps a page error inside its boundary and clears it on another path', async () => {
    signIn({ role: 'admin' })
    const view = await renderRoutes([portalRoute(portal)], '/admin/broken')
    expect(await screen.findByText('Something went wrong')).toBeInTheDocument()
    expect(console.error).toHaveBeenCalledWith('Uncaught error:', expect.objectContaining({ message: 'boom' }), expect.anything())
    expect(windowNav.reload).not.toHaveBeenCalled()
    await act(() => view.router.navigate('/admin/orders'))
    expect(await screen.findByText('Orders page')).toBeInTheDocument()
    expect(screen.queryByText('Something went wrong')).not.toBeInTheDocument()
  })
})
