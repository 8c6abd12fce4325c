// The session user and the sign-in requests, for pages and the shell.
import { useCallback, useMemo } from 'react'
import { logout as logoutAction } from '@core/auth/authSlice'
import { login, resendOTP, signup, verifyOTP, type SignupBody } from '@core/auth/authThunks'
import { useAppDispatch, useAppSelector } from '@core/store'

/**
 * Each request resolves with its action's result or throws its rejection text (a string). logout ends the
 * session at once.
 */
export function useAuth() {
  const dispatch = useAppDispatch()
  const user = useAppSelector((state) => state.auth.user)

  const doLogin = useCallback((email: string, password: string) => dispatch(login({ email, password })).unwrap(), [dispatch])
  const doSignup = useCallback((body: SignupBody) => dispatch(signup(body)).unwrap(), [dispatch])
  const doVerifyOTP = useCallback(
    (email: string, otp: string, flow: string, fcmToken?: string | null) =>
      dispatch(verifyOTP({ email, otp, flow, fcmToken })).unwrap(),
    [dispatch],
  )
  const doResendOTP = useCallback((email: string, flow: string) => dispatch(resendOTP({ email, flow })).unwrap(), [dispatch])
  const doLogout = useCallback(() => {
    dispatch(logoutAction())
  }, [dispatch])

  return useMemo(
    () => ({ user, login: doLogin, signup: doSignup, verifyOTP: doVerifyOTP, resendOTP: doResendOTP, logout: doLogout }),
    [user, doLogin, doSignup, doVerifyOTP, doResendOTP, doLogout],
  )
}

/** The text of a rejection thrown by useAuth's requests, or the fallback. */
export function rejectionText(error: unknown, fallback: string): string {
  if (typeof error === 'string' && error) return error
  if (error && typeof error === 'object') {
    const message = (error as { message?: unknown }).message
    if (typeof message === 'string' && message) return message
  }
  return fallback
}
