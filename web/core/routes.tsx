// The route table. To add a page: one lazy import in "Pages" and one entry in its list below, with the
// guard it needs (permission: any of the codes; module: the business must hold it; roles: a nested
// role guard). Pages not built yet have no route: their paths show the not-found page.
import { lazy, Suspense, type ComponentType, type LazyExoticComponent } from 'react'
import { Navigate, type RouteObject } from 'react-router'
import { PageLoader } from '@core/PageLoader'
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

// ---------------------------------------------------------------------------------------------- Pages
const NotFoundPage = lazy(() => import('@core/routing/NotFoundPage'))
const LoginPage = lazy(() => import('@core/auth/LoginPage'))
const SignupPage = lazy(() => import('@core/auth/SignupPage'))
const OtpVerificationPage = lazy(() => import('@core/auth/OtpVerificationPage'))
const ForgotPasswordPage = lazy(() => import('@core/auth/ForgotPasswordPage'))
const ResetPasswordPage = lazy(() => import('@core/auth/ResetPasswordPage'))
const ImpersonatePage = lazy(() => import('@core/auth/ImpersonatePage'))
const BusinessSettingsPage = lazy(() => import('@features/settings/BusinessSettingsPage'))
const ProductsPage = lazy(() => import('@features/products/catalogue/ProductsPage'))
const CategoriesPage = lazy(() => import('@features/products/reference/CategoriesPage'))
const TaxesPage = lazy(() => import('@features/products/reference/TaxesPage'))
const MiscChargesPage = lazy(() => import('@features/products/reference/MiscChargesPage'))
const ManufacturersPage = lazy(() => import('@features/products/reference/ManufacturersPage'))
const DeviceConditionsPage = lazy(() => import('@features/products/reference/DeviceConditionsPage'))
const SuppliersPage = lazy(() => import('@features/products/reference/SuppliersPage'))
const CustomersPage = lazy(() => import('@features/pos/customers/CustomersPage'))
const OwnerDashboardPage = lazy(() => import('@features/settings/dashboard/OwnerDashboardPage'))
const InvoicesPage = lazy(() => import('@features/pos/orders/InvoicesPage'))
const InvoiceTemplatePage = lazy(() => import('@features/pos/InvoiceTemplatePage'))
const PosPage = lazy(() => import('@features/pos/PosPage'))

// ------------------------------------------------------------------------- Outside every layout and guard
const standalonePages: PageRoute[] = [
  // { path: '/sign/:token', page: LeaseSigningPage },
]

// --------------------------------------------------- Public pages ("/signup", "/login", "/forgot-password",
// "/otp-verification", "/reset-password", "/impersonate"), under PublicLayout
const publicPages: PageRoute[] = [
  { path: 'signup', page: SignupPage },
  { path: 'login', page: LoginPage },
  { path: 'forgot-password', page: ForgotPasswordPage },
  { path: 'otp-verification', page: OtpVerificationPage },
  { path: 'reset-password', page: ResetPasswordPage },
  { path: 'impersonate', page: ImpersonatePage },
]

// ------------------------------------------------------------------------------------------- Portals
const superAdminPages: PageRoute[] = [
  // { page: PlatformDashboardPage, permission: 'sa_dashboard' },
  // { path: 'affiliate', page: AffiliateAdminPage, roles: ['super-admin'] },
]

const affiliatePages: PageRoute[] = []

const adminPages: PageRoute[] = [
  { page: OwnerDashboardPage },
  { path: 'products', page: ProductsPage, permission: 'manage_products' },
  { path: 'settings', page: BusinessSettingsPage },
  { path: 'invoice-template', page: InvoiceTemplatePage },
  { path: 'categories', page: CategoriesPage, permission: ['manage_products', 'manage_categories'] },
  { path: 'misc-charges', page: MiscChargesPage, permission: 'manage_misc' },
  { path: 'suppliers', page: SuppliersPage, permission: 'manage_suppliers' },
  { path: 'customers', page: CustomersPage, permission: 'manage_customers' },
  { path: 'orders', page: InvoicesPage, permission: 'view_orders' },
  { path: 'pos', page: PosPage, permission: 'pos_sales' },
  { path: 'manufacturers', page: ManufacturersPage, permission: 'manage_manufacturers' },
  { path: 'taxes', page: TaxesPage, permission: 'manage_taxes' },
  { path: 'device-conditions', page: DeviceConditionsPage, permission: 'manage_conditions' },
]

const supportStaffPages: PageRoute[] = []

const staffPages: PageRoute[] = [
  // { path: 'leave', page: LeavePage, module: 'manage_attendance' },
]

const clientPages: PageRoute[] = []

const doctorPages: PageRoute[] = []

export interface Portal {
  prefix: string
  allowedRoles?: UserRole[]
  excludeRoles?: UserRole[]
  errorElement: boolean
  pages: PageRoute[]
}

export const portals: Portal[] = [
  { prefix: '/super-admin', allowedRoles: ['super-admin', 'support-staff'], errorElement: true, pages: superAdminPages },
  { prefix: '/affiliate', allowedRoles: ['affiliate'], errorElement: true, pages: affiliatePages },
  { prefix: '/admin', excludeRoles: ['super-admin', 'support-staff', 'project-client'], errorElement: true, pages: adminPages },
  { prefix: '/support-staff', allowedRoles: ['support-staff'], errorElement: false, pages: supportStaffPages },
  {
    prefix: '/staff',
    excludeRoles: ['admin', 'super-admin', 'support-staff', 'project-client'],
    errorElement: true,
    pages: staffPages,
  },
  { prefix: '/client', allowedRoles: ['project-client'], errorElement: true, pages: clientPages },
  { prefix: '/doctor', allowedRoles: ['doctor'], errorElement: true, pages: doctorPages },
]

// ----------------------------------------------------------------------------------------- Assembly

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

export function portalRoute(portal: Portal): RouteObject {
  return {
    path: portal.prefix,
    element: <RoleGuard allowedRoles={portal.allowedRoles} excludeRoles={portal.excludeRoles} />,
    ...(portal.errorElement ? { errorElement: <RouteErrorElement /> } : {}),
    children: [{ element: <PortalShell />, children: portal.pages.map(portalPage) }],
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

export const appRoutes: RouteObject[] = [
  ...standalonePages.map(standaloneRoute),
  {
    element: <PublicLayout />,
    errorElement: <RouteErrorElement />,
    children: [{ path: '/', element: <Navigate to="/login" replace /> }, ...publicPages.map(standaloneRoute)],
  },
  ...portals.map(portalRoute),
  standaloneRoute({ path: '*', page: NotFoundPage }),
]
