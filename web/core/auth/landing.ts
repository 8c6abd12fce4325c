// Where each sign-in flow goes next.
import type { NavigateFunction } from 'react-router'
import type { VerifyOtpResult } from '@core/auth/authThunks'
import { landingPathAfterSignIn } from '@core/routing/access'

export const GENERIC_ERROR = 'An error occurred. Please try again.'

export function otpPath(email: string, flow: string): string {
  return `/otp-verification?email=${encodeURIComponent(email)}&flow=${flow}`
}

/** The code check's flow; a missing one counts as "login". */
export function otpFlow(value: string | null | undefined): string {
  return value || 'login'
}

/** Where a verified code goes, or the error to show instead. */
export function pathAfterCodeCheck(
  flow: string,
  email: string,
  code: string,
  result: VerifyOtpResult,
): { path: string } | { error: string } {
  switch (flow) {
    case 'signup': {
      const role = result.user?.role
      return { path: role === 'admin' ? '/admin' : role === 'super-admin' ? '/super-admin' : '/staff' }
    }
    case 'login':
      // A verified code with no user in the answer is no sign-in: nothing to land with.
      return result.user ? { path: landingPathAfterSignIn(result.user) } : { error: GENERIC_ERROR }
    case 'forgot-password':
      return { path: `/reset-password?email=${encodeURIComponent(email)}&token=${code}` }
    default:
      return { path: '/' }
  }
}

/** The pattern an e-mail address must match: no spaces or at-signs around one at-sign and a dot. */
export const EMAIL_PATTERN = /^[^\s@]+@[^\s@]+\.[^\s@]+$/

/**
 * Opens the landing page of a sign-in that has just put its user in the store, one task later, once the
 * store's update has been drawn. The public pages' layout leaves a user signed in on a sign-in page to
 * this landing rather than sending it to its portal root.
 */
export function landAfterSignIn(navigate: NavigateFunction, path: string, options?: { replace?: boolean }): void {
  setTimeout(() => void navigate(path, options), 0)
}
