// Pure rules of the profile page: initials, the role pill, which sections show, what is sent.
import type { ProfileFields, UserProfile } from './profileSlice'

export const maxPhotoBytes = 5 * 1024 * 1024

/** The first letter of each of the first two words, in capitals. */
export function initialsOf(name: string | null | undefined): string {
  return (name ?? '')
    .trim()
    .split(/\s+/)
    .filter(Boolean)
    .slice(0, 2)
    .map((word) => word[0].toUpperCase())
    .join('')
}

export function displayName(name: string | null | undefined): string {
  return name?.trim() ? name : 'User'
}

export function roleLabel(role: string): string {
  if (role === 'super-admin') return 'Platform Admin'
  if (role === 'admin') return 'Business Admin'
  return 'Staff'
}

export function hasEmploymentDetails(p: UserProfile): boolean {
  return Boolean(
    p.designation || p.department?.name || p.employeeId || p.shiftStartTime || p.shiftEndTime || p.reportsTo?.fullName || p.emergencyContact,
  )
}

/** "start to end", "—" standing for either when missing; null when neither is set. */
export function shiftTimings(p: UserProfile): string | null {
  if (!p.shiftStartTime && !p.shiftEndTime) return null
  return `${p.shiftStartTime || '—'} to ${p.shiftEndTime || '—'}`
}

export interface ProfileForm {
  fullName: string
  phoneNumber: string
  address: string
  bio: string
  emergencyContact: string
}

export function formOf(p: UserProfile): ProfileForm {
  return {
    fullName: p.name ?? '',
    phoneNumber: p.phoneNumber ?? '',
    address: p.address ?? '',
    bio: p.bio ?? '',
    emergencyContact: p.emergencyContact ?? '',
  }
}

export function profilePayload(form: ProfileForm): ProfileFields {
  return {
    fullName: form.fullName.trim(),
    phoneNumber: form.phoneNumber || null,
    address: form.address.trim() || null,
    bio: form.bio.trim() || null,
    emergencyContact: form.emergencyContact,
  }
}

/** The first failed check of the password card, or null when it may be sent. */
export function passwordProblem(current: string, next: string, confirm: string): string | null {
  if (!current || !next || !confirm) return 'All fields are required'
  if (next.length < 8) return 'New password must be at least 8 characters'
  if (next !== confirm) return 'Passwords do not match'
  return null
}
