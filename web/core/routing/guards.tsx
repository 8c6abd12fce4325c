// Route guards: by role (portals), by permission code (pages) and by business module (pages).
import type { ReactNode } from 'react'
import { Navigate, Outlet } from 'react-router'
import { Ban, ShieldAlert } from 'lucide-react'
import { useAppSelector } from '@core/store'
import { homePathFor, userPasses } from '@core/routing/access'
import { moduleHeld, roleAdmitted } from '@core/routing/pageAccess'
import type { PermissionCode, UserRole } from '@core/types'

interface RoleGuardProps {
  allowedRoles?: UserRole[]
  excludeRoles?: UserRole[]
  children?: ReactNode
}

export function RoleGuard({ allowedRoles, excludeRoles, children }: RoleGuardProps) {
  const user = useAppSelector((state) => state.auth.user)
  if (!user) return <Navigate to="/login" replace />
  if (!roleAdmitted(user.role, allowedRoles, excludeRoles)) return <Navigate to={homePathFor(user.role, user.permissionCodes ?? [], user.primaryDashboard)} replace />
  return <>{children ?? <Outlet />}</>
}

function RefusalScreen({ icon, heading, text }: { icon: ReactNode; heading: string; text: string }) {
  return (
    <div className="flex min-h-screen w-full items-center justify-center bg-gray-50 p-4">
      <div className="text-center">
        <div className="mb-4 flex justify-center text-gray-400">{icon}</div>
        <h1 className="mb-2 text-2xl font-semibold text-gray-900">{heading}</h1>
        <p className="text-gray-600">{text}</p>
      </div>
    </div>
  )
}

export function AccessDeniedScreen() {
  return (
    <RefusalScreen
      icon={<ShieldAlert className="size-14" aria-hidden />}
      heading="Access Denied"
      text="You don't have permission to view this page."
    />
  )
}

export function NotAvailableScreen() {
  return (
    <RefusalScreen
      icon={<Ban className="size-14" aria-hidden />}
      heading="Not Available"
      text="This feature is not available for your business type."
    />
  )
}

/** Any of the codes suffices; an owner is tested against the business's codes, the platform owner's empty list passes. */
export function PermissionGuard({ permissionCode, children }: { permissionCode: PermissionCode | PermissionCode[]; children?: ReactNode }) {
  const user = useAppSelector((state) => state.auth.user)
  if (!userPasses(user, permissionCode)) return <AccessDeniedScreen />
  return <>{children ?? <Outlet />}</>
}

/** The business must hold the module code (one of the codes). */
export function BusinessModuleGuard({ requiredCode, children }: { requiredCode: PermissionCode | readonly PermissionCode[]; children?: ReactNode }) {
  const codes = useAppSelector((state) => state.auth.user?.businessPermissionCodes)
  if (!moduleHeld(codes, requiredCode)) return <NotAvailableScreen />
  return <>{children ?? <Outlet />}</>
}
