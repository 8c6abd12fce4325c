// Assembly of the route table: the public pages, the seven portals with their role guards and the business
// shell, each page behind the guards its entry names, and the not-found page. The pages of the areas are
// listed in app/routes.tsx; a portal given no index page gets a plain landing inside the shell.
import { lazy, Suspense, type ComponentType, type LazyExoticComponent } from 'react'
import { Navigate, type RouteObject } from 'react-router'
import { PageLoader } from '@core/PageLoader'
import { setBuiltRoutes, type BuiltRoute } from '@core/routing/builtRoutes'
import { BusinessModuleGuard, PermissionGuard, RoleGuard } from '@core/routing/guards'
import { OutletWrapper, PublicLayout, RouteErrorElement, StandalonePage } from '@core/routing/layouts'
import type { PermissionCode, UserRole } from '@core/types'

type LazyPage = LazyExoticComponent<ComponentType>

export interface PageRoute {
  /** Relative to the portal's prefix; leave out for the portal's index page. */
  path?: string
  page: LazyPage
  permission?: PermissionCode | PermissionCode[]
  module?: PermissionCode
  roles?: UserRole[]
}

export type PortalPrefix = '/super-admin' | '/affiliate' | '/admin' | '/support-staff' | '/staff' | '/client' | '/doctor'

/** The areas' pages: each portal's, and those outside every layout and guard (absolute paths). */
export interface AppPages {
  portals: Partial<Record<PortalPrefix, PageRoute[]>>
  standalone?: PageRoute[]
}

export interface Portal {
  prefix: PortalPrefix
  allowedRoles?: UserRole[]
  excludeRoles?: UserRole[]
  errorElement: boolean
}

export const portals: Portal[] = [
  { prefix: '/super-admin', allowedRoles: ['super-admin', 'support-staff'], errorElement: true },
  { prefix: '/affiliate', allowedRoles: ['affiliate'], errorElement: true },
  { prefix: '/admin', excludeRoles: ['super-admin', 'support-staff', 'project-client'], errorElement: true },
  { prefix: '/support-staff', allowedRoles: ['support-staff'], errorElement: false },
  { prefix: '/staff', excludeRoles: ['admin', 'super-admin', 'support-staff', 'project-client'], errorElement: true },
  { prefix: '/client', allowedRoles: ['project-client'], errorElement: true },
  { prefix: '/doctor', allowedRoles: ['doctor'], errorElement: true },
]

const NotFoundPage = lazy(() => import('@core/routing/NotFoundPage'))
const PortalHome = lazy(() => import('@core/shell/PortalHome'))

// "/signup", "/login", "/forgot-password", "/otp-verification", "/reset-password", "/impersonate"
const publicPages: PageRoute[] = [
  { path: 'signup', page: lazy(() => import('@core/auth/SignupPage')) },
  { path: 'login', page: lazy(() => import('@core/auth/LoginPage')) },
  { path: 'forgot-password', page: lazy(() => import('@core/auth/ForgotPasswordPage')) },
  { path: 'otp-verification', page: lazy(() => import('@core/auth/OtpVerificationPage')) },
  { path: 'reset-password', page: lazy(() => import('@core/auth/ResetPasswordPage')) },
  { path: 'impersonate', page: lazy(() => import('@core/auth/ImpersonatePage')) },
]

const BusinessLayout = lazy(() => import('@core/shell/BusinessLayout'))

/**
 * The frame of every portal's pages: the business shell goes around the outlet, loaded lazily (in a
 * suspense boundary with PageLoader) so that the public pages do not carry it.
 */
function PortalShell() {
  return (
    <Suspense fallback={<PageLoader />}>
      <BusinessLayout>
        <OutletWrapper />
      </BusinessLayout>
    </Suspense>
  )
}

function guarded({ page: Page, permission, module, roles }: PageRoute) {
  let element = <Page />
  if (module) element = <BusinessModuleGuard requiredCode={module}>{element}</BusinessModuleGuard>
  if (permission) element = <PermissionGuard permissionCode={permission}>{element}</PermissionGuard>
  if (roles) element = <RoleGuard allowedRoles={roles}>{element}</RoleGuard>
  return element
}

function portalPage(route: PageRoute): RouteObject {
  return route.path ? { path: route.path, element: guarded(route) } : { index: true, element: guarded(route) }
}

/** The portal's pages, with the plain landing as index when none was given. */
function withIndex(pages: PageRoute[]): PageRoute[] {
  return pages.some((page) => !page.path) ? pages : [{ page: PortalHome }, ...pages]
}

export function portalRoute(portal: Portal, pages: PageRoute[]): RouteObject {
  return {
    path: portal.prefix,
    element: <RoleGuard allowedRoles={portal.allowedRoles} excludeRoles={portal.excludeRoles} />,
    ...(portal.errorElement ? { errorElement: <RouteErrorElement /> } : {}),
    children: [{ element: <PortalShell />, children: withIndex(pages).map(portalPage) }],
  }
}

function standaloneRoute({ path, page: Page }: PageRoute): RouteObject {
  return {
    path,
    element: (
      <StandalonePage>
        <Page />
      </StandalonePage>
    ),
  }
}

/** Every path a page answers with the guards in front of it, as the landing rules and the menu look them up. */
export function builtRoutes(pages: AppPages): BuiltRoute[] {
  const routes: BuiltRoute[] = [
    ...(pages.standalone ?? []).map((p) => ({ path: p.path ?? '/' })),
    ...publicPages.map((p) => ({ path: `/${p.path}` })),
  ]
  for (const portal of portals) {
    const around = { allowedRoles: portal.allowedRoles, excludeRoles: portal.excludeRoles }
    const index = (pages.portals[portal.prefix] ?? []).find((page) => !page.path)
    routes.push({ path: portal.prefix, ...around, ...(index ? pageGuards(index) : {}) })
    for (const page of pages.portals[portal.prefix] ?? []) {
      if (page.path) routes.push({ path: `${portal.prefix}/${page.path}`, ...around, ...pageGuards(page) })
    }
  }
  return routes
}

function pageGuards({ permission, module, roles }: PageRoute): Omit<BuiltRoute, 'path'> {
  return { permission, module, roles }
}

/** The routes the router starts with, before the areas' table has loaded: the public pages and not-found. */
export function baseRoutes(): RouteObject[] {
  return [
    {
      element: <PublicLayout />,
      errorElement: <RouteErrorElement />,
      children: [{ path: '/', element: <Navigate to="/login" replace /> }, ...publicPages.map(standaloneRoute)],
    },
    standaloneRoute({ path: '*', page: NotFoundPage }),
  ]
}

/** The areas' routes (standalone pages and the portals) that join baseRoutes; also registers which paths are built. */
export function areaRoutes(pages: AppPages): RouteObject[] {
  setBuiltRoutes(builtRoutes(pages))
  return [
    ...(pages.standalone ?? []).map(standaloneRoute),
    ...portals.map((portal) => portalRoute(portal, pages.portals[portal.prefix] ?? [])),
  ]
}

/** The whole table over the areas' pages; also registers which paths are built. */
export function buildAppRoutes(pages: AppPages): RouteObject[] {
  const [publicGroup, notFound] = baseRoutes()
  const areas = areaRoutes(pages)
  const standalone = areas.slice(0, pages.standalone?.length ?? 0)
  return [...standalone, publicGroup, ...areas.slice(standalone.length), notFound]
}
