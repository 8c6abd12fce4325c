// Maintenance requests as the page shows them: the choices, badge colours, what each status offers and the
// body of a new request.

export const maintenanceCategories = ['Plumbing', 'Electrical', 'HVAC', 'Appliance', 'Structural', 'Other'] as const
export const maintenancePriorities = ['Low', 'Medium', 'High', 'Urgent'] as const
export const maintenanceStatuses = ['Open', 'In Progress', 'Resolved', 'Closed'] as const

export interface MaintenanceRequest {
  id: string
  referenceNumber: string
  unitId?: string | null
  unit?: { id?: string; unitNumber?: string | null; property?: { title?: string } | null } | null
  tenantId?: string | null
  tenant?: { id?: string; name?: string } | null
  title: string
  description?: string | null
  category?: string | null
  priority: string
  assignedToId?: string | null
  assignedTo?: { id: string; fullName: string } | null
  status: string
  resolutionNotes?: string | null
}

export const priorityBadgeClasses: Record<string, string> = {
  Low: 'border-gray-200 bg-gray-100 text-gray-700 dark:border-gray-700 dark:bg-gray-800 dark:text-gray-300',
  Medium: 'border-amber-200 bg-amber-50 text-amber-700 dark:border-amber-900 dark:bg-amber-950 dark:text-amber-300',
  High: 'border-orange-200 bg-orange-50 text-orange-700 dark:border-orange-900 dark:bg-orange-950 dark:text-orange-300',
  Urgent: 'border-red-200 bg-red-50 text-red-700 dark:border-red-900 dark:bg-red-950 dark:text-red-300',
}

export const statusBadgeClasses: Record<string, string> = {
  Open: 'border-blue-200 bg-blue-50 text-blue-700 dark:border-blue-900 dark:bg-blue-950 dark:text-blue-300',
  'In Progress': 'border-amber-200 bg-amber-50 text-amber-700 dark:border-amber-900 dark:bg-amber-950 dark:text-amber-300',
  Resolved: 'border-emerald-200 bg-emerald-50 text-emerald-700 dark:border-emerald-900 dark:bg-emerald-950 dark:text-emerald-300',
  Closed: 'border-gray-200 bg-gray-100 text-gray-700 dark:border-gray-700 dark:bg-gray-800 dark:text-gray-300',
}

/** Assigning and resolving are offered while a request is open or in progress. */
export function canWorkOn(status: string): boolean {
  return status === 'Open' || status === 'In Progress'
}

export function emptyMessage(filtered: boolean): string {
  return filtered ? 'No requests match the selected filters.' : 'No maintenance requests logged yet.'
}

export interface MaintenanceForm {
  unitId: string
  tenantId: string
  title: string
  description: string
  category: string
  priority: string
  assignedToId: string
}

export const emptyMaintenanceForm: MaintenanceForm = {
  unitId: '',
  tenantId: '',
  title: '',
  description: '',
  category: 'Other',
  priority: 'Medium',
  assignedToId: '',
}

/** The create body: the optional values left out when empty. */
export function maintenanceBody(form: MaintenanceForm): Record<string, string> {
  const body: Record<string, string> = { title: form.title.trim() }
  const optional = ['unitId', 'tenantId', 'description', 'category', 'priority', 'assignedToId'] as const
  for (const key of optional) {
    const value = form[key].trim()
    if (value) body[key] = value
  }
  return body
}
