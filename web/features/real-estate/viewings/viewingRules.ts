// Viewings: the record, the status colours, the countdown of a scheduled one and the body of "Schedule".

export type ViewingStatus = 'Scheduled' | 'Completed' | 'Cancelled' | 'No-Show'

export interface Viewing {
  id: string
  unitId?: string | null
  unit?: { property?: { title?: string | null } | null } | null
  leadId?: string | null
  lead?: { name: string } | null
  customerId?: string | null
  customer?: { name: string } | null
  agentId?: string | null
  agent?: { fullName: string } | null
  scheduledDate: string
  scheduledTime?: string | null
  durationMinutes: number
  notes?: string | null
  status: ViewingStatus | string
  feedback?: string | null
}

export const viewingStatuses: ViewingStatus[] = ['Scheduled', 'Completed', 'Cancelled', 'No-Show']

export const viewingStatusClasses: Record<string, string> = {
  Scheduled: 'border-blue-200 bg-blue-50 text-blue-700 dark:border-blue-900 dark:bg-blue-950/40 dark:text-blue-300',
  Completed: 'border-emerald-200 bg-emerald-50 text-emerald-700 dark:border-emerald-900 dark:bg-emerald-950/40 dark:text-emerald-300',
  Cancelled: 'border-gray-200 bg-gray-100 text-gray-600 dark:border-gray-800 dark:bg-gray-900 dark:text-gray-300',
  'No-Show': 'border-red-200 bg-red-50 text-red-700 dark:border-red-900 dark:bg-red-950/40 dark:text-red-300',
}

/**
 * The countdown of a scheduled viewing with a time, from `now` (local time): "Past", "Now", "In {m}m" or
 * "In {h}h"; null when the viewing shows its status badge instead.
 */
export function countdown(v: Pick<Viewing, 'status' | 'scheduledDate' | 'scheduledTime'>, now: Date): string | null {
  if (v.status !== 'Scheduled' || !v.scheduledTime) return null
  const [y, mo, d] = v.scheduledDate.split('-').map(Number)
  const [h, mi] = v.scheduledTime.split(':').map(Number)
  const start = new Date(y, mo - 1, d, h, mi)
  if (Number.isNaN(start.getTime())) return null
  const m = Math.round((start.getTime() - now.getTime()) / 60000)
  if (m < -30) return 'Past'
  if (m <= 0) return 'Now'
  if (m < 60) return `In ${m}m`
  return `In ${Math.round(m / 60)}h`
}

export interface ViewingForm {
  unitId: string
  leadId: string
  customerId: string
  agentId: string
  scheduledDate: string
  scheduledTime: string
  notes: string
}

export const emptyViewingForm: ViewingForm = { unitId: '', leadId: '', customerId: '', agentId: '', scheduledDate: '', scheduledTime: '', notes: '' }

/** Picking a lead clears the customer, and the other way round. */
export function pickLead(f: ViewingForm, leadId: string): ViewingForm {
  return { ...f, leadId, customerId: leadId ? '' : f.customerId }
}
export function pickCustomer(f: ViewingForm, customerId: string): ViewingForm {
  return { ...f, customerId, leadId: customerId ? '' : f.leadId }
}

export const canSchedule = (f: ViewingForm) => f.scheduledDate !== '' && (f.leadId !== '' || f.customerId !== '')

/** The body of "Schedule": each optional value left out when empty, 30 minutes long. */
export function viewingBody(f: ViewingForm): Record<string, unknown> {
  const body: Record<string, unknown> = {}
  if (f.unitId) body.unitId = f.unitId
  if (f.leadId) body.leadId = f.leadId
  if (f.customerId) body.customerId = f.customerId
  if (f.agentId) body.agentId = f.agentId
  if (f.scheduledDate) body.scheduledDate = f.scheduledDate
  if (f.scheduledTime) body.scheduledTime = f.scheduledTime
  body.durationMinutes = 30
  if (f.notes.trim()) body.notes = f.notes.trim()
  return body
}
