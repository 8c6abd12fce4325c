// Session records shared by the whole application.

export type UserRole =
  | 'super-admin'
  | 'support-staff'
  | 'admin'
  | 'staff'
  | 'cashier'
  | 'manager'
  | 'technician'
  | 'doctor'
  | 'project-client'
  | 'affiliate'

/** A permission or module code in snake_case ("manage_products", "access_medical"). */
export type PermissionCode = string

/** The business vertical: "" or "pos", "hrms", "medical", "restaurant", "factory", "pharmacy", ... */
export type PrimaryDashboard = string

/** The signed-in user as the server returns it and "pos_user" stores it. */
export interface User {
  id: string | number
  name?: string
  email?: string
  role: UserRole
  /** Empty means unrestricted for the route permission guard. */
  permissionCodes?: PermissionCode[]
  /** The module codes the business holds. */
  businessPermissionCodes?: PermissionCode[]
  primaryDashboard?: PrimaryDashboard | null
  businessName?: string
  businessType?: string
  businessCategory?: string
  currency?: string
  profileImg?: string | null
  isImpersonating?: boolean
  [key: string]: unknown
}

/** The active branch, or an entry of the branch list. */
export interface Branch {
  id: string | number
  name: string
  isMain: boolean
  isSuperAdmin: boolean
  /** A platform user acting as a business: the business's permission records as JSON text. */
  permissions?: string
}
