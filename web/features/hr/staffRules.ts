// Pure rules of the staff and roles pages: list filtering, role templates, the HR profile form and its
// request, and the codes a role editor offers and saves.
import { permissionCatalogue, permissionLabel, type PermissionEntry } from '@core/auth/permissionCatalogue'
import { emptyListUnrestricted } from '@core/routing/access'
import type { PermissionCode } from '@core/types'
import type { CustomRole, EmployeeForm, StaffMember } from './staffSlice'

export const RIDER_CODE = 'rider_access'
export const NO_TEMPLATE = 'none'
export const WEEK_DAYS = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun']

export const plural = (n: number) => (n === 1 ? '' : 's')

export const emptyEmployeeForm: EmployeeForm = {
  fullName: '',
  email: '',
  phoneNumber: '',
  password: '',
  role: 'staff',
  permissionCodes: [],
  customRoleId: null,
  isActive: true,
}

export function formFromMember(member: StaffMember): EmployeeForm {
  return {
    fullName: member.fullName ?? '',
    email: member.email ?? '',
    phoneNumber: member.phoneNumber ?? '',
    password: '',
    role: member.role || 'staff',
    permissionCodes: [...(member.permissionCodes ?? [])],
    customRoleId: member.customRoleId ?? null,
    isActive: member.isActive !== false,
  }
}

/** Members whose name or e-mail holds the text (any case) and whose template is the filter ("all": any). */
export function filterStaff(items: StaffMember[], search: string, roleFilter: string): StaffMember[] {
  const text = search.trim().toLowerCase()
  return items.filter(
    (m) =>
      (text === '' || (m.fullName ?? '').toLowerCase().includes(text) || (m.email ?? '').toLowerCase().includes(text)) &&
      (roleFilter === 'all' || m.customRoleId === roleFilter),
  )
}

/**
 * A template choice: "none" clears the template and the codes; a listed template replaces the codes
 * (so "rider_access" goes too); one no longer listed only sets the id.
 */
export function applyTemplate(form: EmployeeForm, choice: string, roles: CustomRole[]): EmployeeForm {
  if (choice === NO_TEMPLATE || choice === '') return { ...form, customRoleId: null, permissionCodes: [] }
  const role = roles.find((r) => r.id === choice)
  return role ? { ...form, customRoleId: role.id, permissionCodes: [...role.permissionCodes] } : { ...form, customRoleId: choice }
}

export function withRider(codes: PermissionCode[], on: boolean): PermissionCode[] {
  const rest = codes.filter((c) => c !== RIDER_CODE)
  return on ? [...rest, RIDER_CODE] : rest
}

/** A click on a day: removes it when chosen, else appends it. */
export function toggleDay(days: string[], day: string): string[] {
  return days.includes(day) ? days.filter((d) => d !== day) : [...days, day]
}

/**
 * Whether the user holds a module code such as "access_medical": an employee by their own list, the
 * owner (empty list) when the business has the module.
 */
export function holdsModule(
  user: { role?: string; permissionCodes?: PermissionCode[]; businessPermissionCodes?: PermissionCode[] } | null | undefined,
  code: PermissionCode,
): boolean {
  if (!user) return false
  const own = user.permissionCodes ?? []
  if (own.length > 0) return own.includes(code)
  return emptyListUnrestricted(user.role) && (user.businessPermissionCodes ?? []).includes(code)
}

/** Labels of the first `shown` codes and how many more there are. */
export function codeSummary(codes: PermissionCode[], shown = 3): { labels: string[]; more: number } {
  return { labels: codes.slice(0, shown).map(permissionLabel), more: Math.max(0, codes.length - shown) }
}

// ------------------------------------------------------------------------------------------ HR profile

export interface ProfileForm {
  designation: string
  employeeId: string
  dateOfBirth: string
  joiningDate: string
  emergencyContact: string
  baseSalary: string
  departmentId: string
  shiftStartTime: string
  shiftEndTime: string
  reportsToId: string
  employeeType: string
  gender: string
  workingDaysPerWeek: string
  usesCompanyTransport: boolean
  transportPickupNote: string
  salesKpiTargetType: string
  salesKpiTargetValue: string
  salesKpiCommissionType: string
  salesKpiCommissionPercent: string
  salesKpiCommissionFlatRate: string
  salesKpiIncentiveAmount: string
  attendanceAdherenceIncentiveAmount: string
}

export const emptyProfileForm: ProfileForm = {
  designation: '',
  employeeId: '',
  dateOfBirth: '',
  joiningDate: '',
  emergencyContact: '',
  baseSalary: '',
  departmentId: '',
  shiftStartTime: '',
  shiftEndTime: '',
  reportsToId: '',
  employeeType: '',
  gender: '',
  workingDaysPerWeek: '6',
  usesCompanyTransport: false,
  transportPickupNote: '',
  salesKpiTargetType: '',
  salesKpiTargetValue: '',
  salesKpiCommissionType: '',
  salesKpiCommissionPercent: '',
  salesKpiCommissionFlatRate: '',
  salesKpiIncentiveAmount: '',
  attendanceAdherenceIncentiveAmount: '',
}

const asText = (v: unknown): string => (v === null || v === undefined ? '' : String(v))

/** The form from a profile answer: dates cut to year-month-day, numbers as text, missing values empty. */
export function profileFormFromAnswer(data: Record<string, unknown> | null | undefined): ProfileForm {
  if (!data) return { ...emptyProfileForm }
  const form = { ...emptyProfileForm }
  for (const key of Object.keys(emptyProfileForm) as (keyof ProfileForm)[]) {
    if (key === 'usesCompanyTransport') form.usesCompanyTransport = data.usesCompanyTransport === true
    else form[key] = asText(data[key])
  }
  form.dateOfBirth = form.dateOfBirth.slice(0, 10)
  form.joiningDate = form.joiningDate.slice(0, 10)
  form.departmentId = asText((data.department as { id?: unknown } | null | undefined)?.id ?? data.departmentId)
  form.reportsToId = asText((data.reportsTo as { id?: unknown } | null | undefined)?.id ?? data.reportsToId)
  if (form.workingDaysPerWeek === '') form.workingDaysPerWeek = '6'
  return form
}

export interface ProfileBlocks {
  transport: boolean
  commissions: boolean
  incentives: boolean
}

const BASIC_TEXT: (keyof ProfileForm)[] = [
  'designation',
  'employeeId',
  'dateOfBirth',
  'joiningDate',
  'emergencyContact',
  'shiftStartTime',
  'shiftEndTime',
  'reportsToId',
  'employeeType',
  'gender',
  'departmentId',
]

const decimalOrNull = (v: string) => (v.trim() === '' ? null : Number.parseFloat(v))

/** The PATCH body of a profile save: basic keys left out when empty, each gated block only when shown. */
export function profileRequest(form: ProfileForm, blocks: ProfileBlocks): Record<string, unknown> {
  const body: Record<string, unknown> = {}
  for (const key of BASIC_TEXT) {
    const value = String(form[key]).trim()
    if (value !== '') body[key] = value
  }
  if (form.baseSalary.trim() !== '') body.baseSalary = Number.parseFloat(form.baseSalary)
  if (form.workingDaysPerWeek.trim() !== '') body.workingDaysPerWeek = Number.parseInt(form.workingDaysPerWeek, 10)
  if (blocks.transport) {
    body.usesCompanyTransport = form.usesCompanyTransport
    if (form.transportPickupNote.trim() !== '') body.transportPickupNote = form.transportPickupNote.trim()
  }
  if (blocks.commissions) {
    body.salesKpiTargetType = form.salesKpiTargetType || null
    body.salesKpiCommissionType = form.salesKpiCommissionType || null
    body.salesKpiTargetValue = decimalOrNull(form.salesKpiTargetValue)
    body.salesKpiCommissionPercent = decimalOrNull(form.salesKpiCommissionPercent)
    body.salesKpiCommissionFlatRate = decimalOrNull(form.salesKpiCommissionFlatRate)
  }
  if (blocks.incentives) {
    body.salesKpiIncentiveAmount = decimalOrNull(form.salesKpiIncentiveAmount)
    body.attendanceAdherenceIncentiveAmount = decimalOrNull(form.attendanceAdherenceIncentiveAmount)
  }
  return body
}

// ------------------------------------------------------------------------------------------ role editor

/** The catalogue narrowed to the codes the editor's user may hand out (all of it for an owner). */
export function offeredCatalogue(role: string | null | undefined, effective: readonly PermissionCode[]): PermissionEntry[] {
  if (effective.length === 0) return emptyListUnrestricted(role) ? [...permissionCatalogue] : []
  return permissionCatalogue.filter((entry) => effective.includes(entry.code))
}

/**
 * The codes a role save sends: the chosen ones the editor offers, in order of choice, and the role's own
 * codes the editor does not offer (it cannot show them, and the role must not lose them).
 */
export function roleCodesToSave(
  selected: PermissionCode[],
  offered: readonly PermissionEntry[],
  original: readonly PermissionCode[] = [],
): PermissionCode[] {
  const offeredCodes = new Set(offered.map((e) => e.code))
  const kept = selected.filter((c) => offeredCodes.has(c))
  const hidden = original.filter((c) => !offeredCodes.has(c) && !kept.includes(c))
  return [...kept, ...hidden]
}

/** "Select all" adds every code of the group without duplicates; "Deselect all" removes the group's codes. */
export function toggleGroup(selected: PermissionCode[], group: PermissionEntry[], select: boolean): PermissionCode[] {
  const codes = group.map((e) => e.code)
  return select ? [...selected, ...codes.filter((c) => !selected.includes(c))] : selected.filter((c) => !codes.includes(c))
}
