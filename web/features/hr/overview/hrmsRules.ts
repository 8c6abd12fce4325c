// Pure rules of the HR overview pages: the quick actions a user is offered, the text of an upcoming
// event, the stars of a rating, and plural labels.

export interface QuickAction {
  label: string
  to: string
  code: string
  colour: string
}

export const quickActions: QuickAction[] = [
  { label: 'Attendance', to: '/admin/attendance', code: 'manage_attendance', colour: 'bg-blue-50 text-blue-700 hover:bg-blue-100' },
  { label: 'Leave', to: '/admin/leave', code: 'manage_leave', colour: 'bg-yellow-50 text-yellow-700 hover:bg-yellow-100' },
  { label: 'Claims', to: '/admin/claims', code: 'manage_claims', colour: 'bg-orange-50 text-orange-700 hover:bg-orange-100' },
  { label: 'Payroll', to: '/admin/payroll', code: 'manage_payroll', colour: 'bg-green-50 text-green-700 hover:bg-green-100' },
  {
    label: 'Announcements',
    to: '/admin/announcements',
    code: 'manage_announcements',
    colour: 'bg-purple-50 text-purple-700 hover:bg-purple-100',
  },
  { label: 'Departments', to: '/admin/departments', code: 'manage_departments', colour: 'bg-indigo-50 text-indigo-700 hover:bg-indigo-100' },
  { label: 'Employee', to: '/admin/staff', code: 'manage_staff', colour: 'bg-pink-50 text-pink-700 hover:bg-pink-100' },
  { label: 'Staff Check-In', to: '/admin/medical/staff-checkin', code: 'access_medical', colour: 'bg-teal-50 text-teal-700 hover:bg-teal-100' },
  { label: 'Tasks', to: '/admin/tasks', code: 'manage_tasks', colour: 'bg-cyan-50 text-cyan-700 hover:bg-cyan-100' },
  { label: 'Annual Reviews', to: '/admin/reviews', code: 'manage_reviews', colour: 'bg-amber-50 text-amber-700 hover:bg-amber-100' },
  { label: 'Claim Categories', to: '/admin/claim-categories', code: 'manage_claims', colour: 'bg-rose-50 text-rose-700 hover:bg-rose-100' },
  { label: 'Job Board', to: '/admin/internal-jobs', code: 'manage_internal_jobs', colour: 'bg-sky-50 text-sky-700 hover:bg-sky-100' },
  { label: 'Documents', to: '/admin/hr-documents', code: 'manage_documents', colour: 'bg-violet-50 text-violet-700 hover:bg-violet-100' },
  { label: 'Trainings', to: '/admin/trainings', code: 'manage_trainings', colour: 'bg-emerald-50 text-emerald-700 hover:bg-emerald-100' },
]

/** The actions whose code the user holds; all of them when the list is empty. */
export function visibleQuickActions(codes: readonly string[] | undefined): QuickAction[] {
  if (!codes || codes.length === 0) return quickActions
  return quickActions.filter((a) => codes.includes(a.code))
}

export interface UpcomingEvent {
  type: string
  name: string
  years?: number
  daysUntil: number
}

/** "Birthday" or "<years>yr Anniversary", then " · " and "Today" or "in <n>d". */
export function eventText(e: UpcomingEvent): string {
  const what = e.type === 'birthday' ? 'Birthday' : `${e.years ?? 0}yr Anniversary`
  return `${what} · ${e.daysUntil === 0 ? 'Today' : `in ${e.daysUntil}d`}`
}

/** Which of the five stars are filled: those numbered up to the rating. */
export function filledStars(rating: number | null | undefined): boolean[] {
  return [1, 2, 3, 4, 5].map((n) => rating != null && n <= rating)
}

export function ratingText(rating: number | null | undefined): string {
  return rating == null ? '—' : `${rating}/5`
}

export const ratingChoices = ['1', '1.5', '2', '2.5', '3', '3.5', '4', '4.5', '5']

export function plural(count: number, word: string): string {
  return `${count} ${word}${count === 1 ? '' : 's'}`
}

/** A status badge's text: a capital first letter. */
export function capitalised(text: string): string {
  return text ? text.charAt(0).toUpperCase() + text.slice(1) : text
}
