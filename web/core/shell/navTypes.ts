// The shape of the menu's entries, shared by the catalogue and the rules that filter it.
import type { LucideIcon } from 'lucide-react'

/** One code, or a list of which any one suffices. */
export type PermissionCodeTest = string | readonly string[]

export interface NavSubItem {
  path: string
  icon: LucideIcon
  label: string
  permissionCode?: PermissionCodeTest
}

export interface NavItem {
  /** Absent for a group. */
  path?: string
  icon: LucideIcon
  label: string
  /** Roles that see the item. */
  allowedRoles?: readonly string[]
  /** Seen by the business's employees (every role but admin and the platform roles). */
  staffItem?: boolean
  permissionCode?: PermissionCodeTest
  /** Starts a section of the menu. */
  sectionLabel?: string
  /** Anchor of the product tour. */
  tourKey?: string
  subItems?: NavSubItem[]
  isPrimaryDashboardLink?: boolean
  gamingModule?: 'snooker' | 'arcade'
  hrmsPersonalItem?: boolean
  /** A personal item is shown only when the business holds this code. */
  ownerPermissionCode?: string
}
