// The auth slice's asynchronous actions: sign-in, sign-up, code check, acting as a business.
import { createAsyncThunk } from '@reduxjs/toolkit'
import { apiFetch } from '@core/api'
import { updateUser } from '@core/auth/authActions'
import { firebaseSignIn } from '@core/firebase/firebase'
import { getAccessToken, persistUser, setAccessToken, STORAGE_KEYS } from '@core/session'
import type { User } from '@core/types'

/** Data of the sign-in and code-check answers. */
export interface LoginReply {
  loggedIn?: boolean
  user?: User
  access_token?: string
  accessToken?: string
  firebaseToken?: string
  email?: string
}

export type OtpFlow = 'login' | 'signup' | 'forgot-password'

export type LoginResult =
  | { email: string; needsOtp: false; user: User; accessToken: string; firebaseToken?: string }
  | { email: string; needsOtp: true }

export interface VerifyOtpResult {
  success: true
  message?: string
  user?: User
  accessToken?: string
  firebaseToken?: string
}

export interface VerifyOtpArgs {
  email: string
  otp: string
  flow: string
  fcmToken?: string | null
}

export interface SignupBody {
  businessName: string
  ownerName: string
  email: string
  phone: string
  password: string
  businessType: string
  additionalBusinessTypeIds: Array<string | number>
  country: string
  refCode?: string
}

type Reject = { rejectValue: string }

/** The text of a failed answer: its message member, else its error member, else its raw body, else its status text. */
export async function serverMessage(response: Response): Promise<string> {
  let text = response.statusText || 'Request failed'
  let body = ''
  try {
    body = await response.text()
  } catch {
    return text
  }
  try {
    const json: unknown = JSON.parse(body)
    if (json && typeof json === 'object') {
      const record = json as Record<string, unknown>
      const member = record.message ?? record.error
      if (member !== undefined && member !== null) text = typeof member === 'string' ? member : JSON.stringify(member)
    }
  } catch {
    if (body !== '') text = body
  }
  return text
}

/** Rejects the action with the server's text for a failed answer. */
export async function rejectWithServerMessage<R>(response: Response, rejectWithValue: (text: string) => R): Promise<R> {
  return rejectWithValue(await serverMessage(response))
}

function thrownText(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback
}

async function replyData<T>(response: Response): Promise<{ data: T; message?: string }> {
  const json = (await response.json()) as { data?: T; message?: string } | null
  return { data: (json?.data ?? {}) as T, message: typeof json?.message === 'string' ? json.message : undefined }
}

function tokenOf(reply: LoginReply): string | undefined {
  return reply.access_token || reply.accessToken || undefined
}

export const login = createAsyncThunk<LoginResult, { email: string; password: string }, Reject>(
  'auth/login',
  async ({ email, password }, { rejectWithValue }) => {
    try {
      const response = await apiFetch('/user/login', { method: 'POST', body: JSON.stringify({ email, password }) })
      if (!response.ok) return await rejectWithServerMessage(response, rejectWithValue)
      const { data } = await replyData<LoginReply>(response)
      const replyEmail = data.email || email
      const accessToken = tokenOf(data)
      if (data.loggedIn && data.user && accessToken) {
        setAccessToken(accessToken)
        if (data.firebaseToken) void firebaseSignIn(data.firebaseToken)
        return { email: replyEmail, needsOtp: false, user: data.user, accessToken, firebaseToken: data.firebaseToken }
      }
      return { email: replyEmail, needsOtp: true }
    } catch (error) {
      return rejectWithValue(thrownText(error, 'Login failed'))
    }
  },
)

export const signup = createAsyncThunk<{ email: string }, SignupBody, Reject>(
  'auth/signup',
  async (body, { rejectWithValue }) => {
    try {
      const response = await apiFetch('/user/register', { method: 'POST', body: JSON.stringify(body) })
      if (!response.ok) return await rejectWithServerMessage(response, rejectWithValue)
      return { email: body.email }
    } catch (error) {
      return rejectWithValue(thrownText(error, 'Signup failed'))
    }
  },
)

export const verifyOTP = createAsyncThunk<VerifyOtpResult, VerifyOtpArgs, Reject>(
  'auth/verifyOTP',
  async ({ email, otp, flow, fcmToken }, { rejectWithValue }) => {
    try {
      const body: Record<string, string> = { email, otp, flow }
      if (fcmToken) body.fcmToken = fcmToken
      const response = await apiFetch('/user/verify-otp', { method: 'POST', body: JSON.stringify(body) })
      if (!response.ok) return await rejectWithServerMessage(response, rejectWithValue)
      const { data, message } = await replyData<LoginReply>(response)
      const accessToken = tokenOf(data)
      if (data.user && accessToken) {
        setAccessToken(accessToken)
        void firebaseSignIn(data.firebaseToken)
        return { success: true, message, user: data.user, accessToken, firebaseToken: data.firebaseToken }
      }
      return { success: true, message }
    } catch (error) {
      return rejectWithValue(thrownText(error, 'OTP verification failed'))
    }
  },
)

export const resendOTP = createAsyncThunk<{ success: true; message: string }, { email: string; flow: string }, Reject>(
  'auth/resendOTP',
  async ({ email, flow }, { rejectWithValue }) => {
    try {
      const response = await apiFetch('/user/resendCode', { method: 'POST', body: JSON.stringify({ email, flow }) })
      if (!response.ok) return await rejectWithServerMessage(response, rejectWithValue)
      const { message } = await replyData<unknown>(response)
      return { success: true, message: message || 'Sent' }
    } catch (error) {
      return rejectWithValue(thrownText(error, 'OTP resend failed'))
    }
  },
)

export const impersonate = createAsyncThunk<{ user: User; accessToken: string }, string | number, Reject>(
  'auth/impersonate',
  async (businessId, { rejectWithValue }) => {
    try {
      const response = await apiFetch(`/super-admin/businesses/${encodeURIComponent(String(businessId))}/impersonate`, {
        method: 'POST',
      })
      if (!response.ok) return await rejectWithServerMessage(response, rejectWithValue)
      const { data } = await replyData<{ access_token: string; user: User }>(response)
      const ownToken = getAccessToken()
      if (ownToken) localStorage.setItem(STORAGE_KEYS.originalToken, ownToken)
      setAccessToken(data.access_token)
      persistUser(data.user)
      return { user: data.user, accessToken: data.access_token }
    } catch (error) {
      return rejectWithValue(thrownText(error, 'Impersonation failed'))
    }
  },
)

const profileFields = [
  'permissionCodes',
  'businessPermissionCodes',
  'primaryDashboard',
  'businessName',
  'businessType',
  'businessCategory',
  'currency',
] as const

/**
 * Re-reads the profile and merges the access-related fields into the signed-in user; failures change
 * nothing, and neither does an answer for a sign-in that was replaced while it was on its way.
 */
export const refreshProfile = createAsyncThunk<void, void>('auth/refreshProfile', async (_, { dispatch }) => {
  try {
    const token = getAccessToken()
    const response = await apiFetch('/user/profile')
    if (!response.ok) return
    const { data } = await replyData<Partial<User>>(response)
    if (getAccessToken() !== token) return
    const changes: Partial<User> = {}
    for (const field of profileFields) {
      if (data[field] !== undefined) (changes as Record<string, unknown>)[field] = data[field]
    }
    dispatch(updateUser(changes))
  } catch {
    // silent: the session stays as it is
  }
})

/** Puts the platform user's kept token back as the access token. True when there was one. */
export function restoreOriginalToken(): boolean {
  const original = localStorage.getItem(STORAGE_KEYS.originalToken)
  if (!original) return false
  setAccessToken(original)
  localStorage.removeItem(STORAGE_KEYS.originalToken)
  return true
}

/** Signs the platform user back in with the token now stored. */
export const stopImpersonating = createAsyncThunk<{ user: User; accessToken: string }, void, Reject>(
  'auth/stopImpersonating',
  async (_, { rejectWithValue }) => {
    try {
      const accessToken = getAccessToken()
      if (!accessToken) return rejectWithValue('No original session found')
      const response = await apiFetch('/user/profile')
      if (!response.ok) {
        setAccessToken(null)
        persistUser(null)
        return rejectWithValue('Failed to restore session')
      }
      const { data } = await replyData<User>(response)
      persistUser(data)
      return { user: data, accessToken }
    } catch (error) {
      return rejectWithValue(thrownText(error, 'Failed to stop impersonating'))
    }
  },
)
