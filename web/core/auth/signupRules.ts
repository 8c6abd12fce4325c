// The sign-up form: its four steps' checks and the request body.
import type { SignupBody } from '@core/auth/authThunks'
import { EMAIL_PATTERN } from '@core/auth/landing'
import { isValidPhone } from '@ui/phone'

export interface BusinessTypeOption {
  id: string | number
  name: string
}

export interface SignupForm {
  businessName: string
  /** Ids of the chosen types in the order chosen; the first is the primary type. */
  typeIds: Array<string | number>
  ownerName: string
  email: string
  phone: string
  country: string
  password: string
  confirmPassword: string
  refCode: string
  acceptTerms: boolean
}

export type SignupField = keyof SignupForm

export type SignupErrors = Partial<Record<SignupField, string>>

export const SIGNUP_STEPS = ['Business', 'Profile', 'Security', 'Finish'] as const

export const SIGNUP_COUNTRIES = [
  'United States',
  'United Kingdom',
  'Canada',
  'Australia',
  'India',
  'Pakistan',
  'UAE',
  'Saudi Arabia',
  'Singapore',
] as const

export const emptySignupForm = (refCode = ''): SignupForm => ({
  businessName: '',
  typeIds: [],
  ownerName: '',
  email: '',
  phone: '',
  country: '',
  password: '',
  confirmPassword: '',
  refCode,
  acceptTerms: false,
})

/** The password checklist under the field. */
export function passwordChecks(password: string) {
  return { length: password.length >= 8, uppercase: /[A-Z]/.test(password), number: /[0-9]/.test(password) }
}

function passwordError(password: string): string | undefined {
  if (!password) return 'Password is required'
  const checks = passwordChecks(password)
  if (!checks.length) return 'Min 8 characters'
  if (!checks.uppercase) return 'Must contain 1 uppercase letter'
  if (!checks.number) return 'Must contain 1 number'
  return undefined
}

/** Each field's first failing check on the given step (1 to 4); empty when the step passes. */
export function validateSignupStep(step: number, form: SignupForm): SignupErrors {
  const errors: SignupErrors = {}
  if (step === 1) {
    if (!form.businessName.trim()) errors.businessName = 'Business name is required'
    if (form.typeIds.length === 0) errors.typeIds = 'Please select a business type'
  } else if (step === 2) {
    if (!form.ownerName.trim()) errors.ownerName = 'Owner name is required'
    if (!form.email.trim()) errors.email = 'Email is required'
    else if (!EMAIL_PATTERN.test(form.email)) errors.email = 'Invalid email format'
    if (!form.phone) errors.phone = 'Phone number is required'
    else if (!isValidPhone(form.phone)) errors.phone = 'Invalid phone number'
    if (!form.country) errors.country = 'Country is required'
  } else if (step === 3) {
    const password = passwordError(form.password)
    if (password) errors.password = password
    if (form.password !== form.confirmPassword) errors.confirmPassword = 'Passwords do not match'
  } else if (step === 4) {
    if (!form.acceptTerms) errors.acceptTerms = 'You must accept the terms'
  }
  return errors
}

/** Toggles a type: added at the end when absent, removed when present (the next one becomes primary). */
export function toggleType(typeIds: Array<string | number>, id: string | number): Array<string | number> {
  return typeIds.includes(id) ? typeIds.filter((t) => t !== id) : [...typeIds, id]
}

/** The register request: the primary type by name, the add-ons by id in the order chosen. */
export function signupBody(form: SignupForm, types: BusinessTypeOption[]): SignupBody {
  const [primaryId, ...addOnIds] = form.typeIds
  const primary = types.find((t) => t.id === primaryId)
  const body: SignupBody = {
    businessName: form.businessName,
    ownerName: form.ownerName,
    email: form.email,
    phone: form.phone,
    password: form.password,
    businessType: primary?.name ?? '',
    additionalBusinessTypeIds: addOnIds,
    country: form.country,
  }
  const refCode = form.refCode.trim()
  if (refCode) body.refCode = refCode
  return body
}
