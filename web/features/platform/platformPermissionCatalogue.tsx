// The codes the platform's own staff may hold, in the order their chips and check boxes show them. The
// server keeps the same list (server/src/features/platform/catalogue.cpp); codeLists.test.ts compares them.
import {
  Activity,
  Bug,
  Building2,
  FileText,
  FolderTree,
  GraduationCap,
  Headset,
  Inbox,
  LayoutDashboard,
  Layers,
  LifeBuoy,
  LogIn,
  MessageSquare,
  Scale,
  Settings,
  UsersRound,
  type LucideIcon,
} from 'lucide-react'

export interface PlatformPermission {
  code: string
  label: string
  description: string
  icon: LucideIcon
}

export const platformPermissionCatalogue: readonly PlatformPermission[] = [
  { code: 'sa_dashboard', label: 'Dashboard', description: 'Access to super admin dashboard', icon: LayoutDashboard },
  { code: 'sa_manage_businesses', label: 'Manage Businesses', description: 'View and edit businesses', icon: Building2 },
  { code: 'sa_view_activity_logs', label: 'Activity Logs', description: 'View platform activity logs', icon: Activity },
  {
    code: 'sa_manage_business_types',
    label: 'Business Types',
    description: 'Create and configure business types with permissions',
    icon: Layers,
  },
  {
    code: 'sa_manage_business_categories',
    label: 'Business Categories',
    description: 'Manage categories that are assigned to business types',
    icon: FolderTree,
  },
  { code: 'sa_manage_settings', label: 'Platform Settings', description: 'Edit global settings', icon: Settings },
  { code: 'sa_manage_legal_pages', label: 'Legal Pages', description: 'Manage terms and privacy', icon: Scale },
  { code: 'sa_manage_documents', label: 'Documents', description: 'Manage system documents', icon: FileText },
  { code: 'sa_manage_team', label: 'Manage Team', description: 'Add/edit team members and permissions', icon: UsersRound },
  { code: 'chat_support', label: 'Chat Support', description: 'Reply to customer conversations', icon: Headset },
  { code: 'view_customers', label: 'View Conversations', description: 'Read-only access to chat', icon: MessageSquare },
  { code: 'sa_manage_demo_requests', label: 'Demo Requests', description: 'View and manage incoming demo requests', icon: Inbox },
  {
    code: 'sa_manage_guides',
    label: 'Manage Guides',
    description: 'Add and edit learn guide content for all modules',
    icon: GraduationCap,
  },
  {
    code: 'allow_impersonation',
    label: 'Business Portal Access',
    description: "Log into any business portal as that business's admin",
    icon: LogIn,
  },
  {
    code: 'manage_support_tickets',
    label: 'Support Tickets',
    description: 'Create, view, and manage support tickets',
    icon: LifeBuoy,
  },
  { code: 'monitor_error_logs', label: 'Error Logs', description: 'View platform error logs and monitoring data', icon: Bug },
]

/** The catalogue entries the member holds, in catalogue order; codes outside the catalogue show nothing. */
export function heldPlatformPermissions(codes: readonly string[] | undefined): PlatformPermission[] {
  const held = new Set(codes ?? [])
  return platformPermissionCatalogue.filter((entry) => held.has(entry.code))
}
