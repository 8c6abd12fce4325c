// Rules of the noticeboards: who manages them, the document category names, and what a training card
// offers and shows.

export interface Announcement {
  id: string
  title: string
  content: string
  createdAt: string
  postedBy: { name?: string | null } | null
}

export interface HrDocument {
  id: string
  title: string
  description: string
  category: string
  fileUrl: string
  createdAt: string
}

export interface DocumentCategory {
  id: string
  name: string
}

export type TrainingStatus = 'upcoming' | 'ongoing' | 'completed' | 'cancelled'
export const trainingStatuses: TrainingStatus[] = ['upcoming', 'ongoing', 'completed', 'cancelled']

export interface Training {
  id: string
  title: string
  description: string
  trainerName: string
  scheduledDate: string | null
  location: string
  maxSeats: number | null
  enrolledCount: number
  status: TrainingStatus
}

export const builtInCategories = ['Policy', 'Form', 'Handbook', 'Contract', 'Training Material', 'Other']

/** The business's category names, else the built-in list. */
export function categoryNames(categories: readonly { name: string }[] | null | undefined): string[] {
  const names = (categories ?? []).map((c) => c.name).filter(Boolean)
  return names.length > 0 ? names : [...builtInCategories]
}

/** Role "admin" or the feature's code among the user's own codes. */
export function canManage(
  user: { role?: string | null; permissionCodes?: readonly string[] | null } | null | undefined,
  code: string,
): boolean {
  return user?.role === 'admin' || (user?.permissionCodes ?? []).includes(code)
}

export function capitalised(text: string): string {
  return text ? text[0].toUpperCase() + text.slice(1) : text
}

export const trainingStatusClasses: Record<TrainingStatus, string> = {
  upcoming: 'bg-blue-100 text-blue-700',
  ongoing: 'bg-yellow-100 text-yellow-800',
  completed: 'bg-green-100 text-green-700',
  cancelled: 'bg-red-100 text-red-700',
}

export function isFull(t: Pick<Training, 'maxSeats' | 'enrolledCount'>): boolean {
  return !!t.maxSeats && t.maxSeats > 0 && t.enrolledCount >= t.maxSeats
}

/** "3/10 enrolled", or "3 enrolled" without a seat limit. */
export function seatsText(t: Pick<Training, 'maxSeats' | 'enrolledCount'>): string {
  return `${t.enrolledCount ?? 0}${t.maxSeats ? `/${t.maxSeats}` : ''} enrolled`
}

export type TrainingAction = { label: 'Enroll' | 'Unenroll' | 'Full'; disabled: boolean } | null

/** The staff card's button: only upcoming trainings offer one. */
export function trainingAction(t: Training, enrolled: boolean): TrainingAction {
  if (t.status !== 'upcoming') return null
  if (enrolled) return { label: 'Unenroll', disabled: false }
  if (isFull(t)) return { label: 'Full', disabled: true }
  return { label: 'Enroll', disabled: false }
}

/** Trainings still to come or running, then the completed and cancelled ones. */
export function splitTrainings(list: readonly Training[]): { active: Training[]; past: Training[] } {
  const past = (t: Training) => t.status === 'completed' || t.status === 'cancelled'
  return { active: list.filter((t) => !past(t)), past: list.filter(past) }
}
