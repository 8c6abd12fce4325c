// The two product tours: a walk over the owner's menu and one over the platform's, each step pointing
// at the sidebar item whose data-tour anchor is its key.
import type { UserRole } from '@core/types'

export interface TourStep {
  tourKey: string
  title: string
  description: string
}

export const ownerTourSteps: TourStep[] = [
  { tourKey: 'dashboard', title: 'Dashboard', description: 'Your business at a glance — revenue, transactions, and alerts all in one place.' },
  { tourKey: 'pos', title: 'Point of Sale', description: 'Process sales, scan barcodes, apply discounts, and accept payments.' },
  { tourKey: 'customers', title: 'Customers', description: 'Manage customer profiles and track purchase history.' },
  { tourKey: 'orders', title: 'Invoices', description: 'View all transactions, print invoices, and process refunds.' },
  { tourKey: 'staff', title: 'Staff', description: 'Add team members, assign roles, and control access permissions.' },
  { tourKey: 'reports', title: 'Reports', description: 'Analyze revenue trends, top products, and business performance.' },
  { tourKey: 'marketplace', title: 'Marketplace', description: 'Buy wholesale products from approved vendors at bulk prices.' },
]

export const platformTourSteps: TourStep[] = [
  { tourKey: 'sa-dashboard', title: 'Platform Dashboard', description: 'Monitor all businesses, revenue, and platform-wide health metrics.' },
  { tourKey: 'sa-businesses', title: 'Businesses', description: 'View and manage every business registered on the platform.' },
  { tourKey: 'sa-activity-logs', title: 'Activity Logs', description: 'Track every action taken across the platform for full audit visibility.' },
  { tourKey: 'sa-business-types', title: 'Business Types', description: 'Define industry types and control which modules each type can access.' },
  { tourKey: 'sa-business-categories', title: 'Business Categories', description: 'Organise businesses into categories for filtering and reporting.' },
  { tourKey: 'sa-settings', title: 'Platform Settings', description: 'Configure global settings, currency, and platform-level preferences.' },
  { tourKey: 'sa-legal-pages', title: 'Legal Pages', description: 'Manage Terms of Service, Privacy Policy, and other legal content.' },
  { tourKey: 'sa-documents', title: 'Documents', description: 'Store and share platform-level documents with businesses.' },
  { tourKey: 'sa-vendors', title: 'Vendors', description: 'Approve and manage vendors who sell on the marketplace.' },
  { tourKey: 'sa-demo-requests', title: 'Demo Requests', description: 'Review and respond to demo booking requests from prospects.' },
  { tourKey: 'sa-chat-support', title: 'Chat Support', description: 'Handle customer support conversations from businesses in real time.' },
  { tourKey: 'sa-team', title: 'Team', description: 'Invite support staff and assign their platform-level permissions.' },
]

export interface Tour {
  steps: TourStep[]
  learnBase: string
}

/** The owner ("admin") walks the business menu; every other role gets the platform's tour. */
export function tourFor(role: UserRole | undefined): Tour {
  return role === 'admin'
    ? { steps: ownerTourSteps, learnBase: '/admin/learn' }
    : { steps: platformTourSteps, learnBase: '/super-admin/learn' }
}

/** Where a step's "Learn More" leads: the guide page of its key. */
export const learnMorePath = (tour: Tour, step: TourStep) => `${tour.learnBase}/${step.tourKey}`
