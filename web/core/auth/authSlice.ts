// Slice "auth": the session. The sign-in flows add their asynchronous actions and extra reducers here.
import { createSlice, isFulfilled, isPending, isRejected, type PayloadAction } from '@reduxjs/toolkit'
import { firebaseSignIn } from '@core/firebase/firebase'
import { clearLocalStorage, persistUser, readStoredUser, setAccessToken } from '@core/session'
import type { User } from '@core/types'
import { updateUser } from '@core/auth/authActions'
import { impersonate, login, resendOTP, signup, stopImpersonating, verifyOTP } from '@core/auth/authThunks'

export interface AuthState {
  user: User | null
  loading: boolean
  error: string | null
  /** The last code-check result. */
  otpResult: unknown
}

const initialState = (): AuthState => ({
  user: readStoredUser(),
  loading: false,
  error: null,
  otpResult: null,
})

// The asynchronous actions (sign-in, code check, sign-up, profile refresh, acting as a business) live in
// authThunks.ts.

const authSlice = createSlice({
  name: 'auth',
  initialState,
  reducers: {
    /** Sign-out: the session and every stored key go; Firebase falls back to an anonymous user. */
    logout(state) {
      state.user = null
      state.error = null
      state.otpResult = null
      clearLocalStorage()
      void firebaseSignIn()
    },
    setCredentials(state, action: PayloadAction<{ user: User; accessToken: string }>) {
      state.user = action.payload.user
      setAccessToken(action.payload.accessToken)
      persistUser(action.payload.user)
    },
  },
  extraReducers: (builder) => {
    const signInRequests = [login, signup, verifyOTP, resendOTP] as const
    const requestDefaults: Record<string, string> = {
      [login.rejected.type]: 'Login failed',
      [signup.rejected.type]: 'Signup failed',
      [verifyOTP.rejected.type]: 'Verification failed',
      [resendOTP.rejected.type]: 'Resend failed',
    }
    builder
      .addCase(updateUser, (state, action) => {
        if (!state.user) return
        state.user = { ...state.user, ...action.payload }
        persistUser(state.user)
      })
      .addCase(login.fulfilled, (state, action) => {
        if (action.payload.needsOtp) return
        state.user = action.payload.user
        persistUser(action.payload.user)
      })
      .addCase(verifyOTP.fulfilled, (state, action) => {
        state.otpResult = action.payload
        if (!action.payload.user) return
        state.user = action.payload.user
        persistUser(action.payload.user)
      })
      .addCase(impersonate.fulfilled, (state, action) => {
        state.user = action.payload.user
      })
      .addCase(impersonate.rejected, (state, action) => {
        state.error = action.payload || 'Impersonation failed'
      })
      .addCase(stopImpersonating.fulfilled, (state, action) => {
        state.user = action.payload.user
      })
      .addCase(stopImpersonating.rejected, (state, action) => {
        state.error = action.payload || 'Failed to stop impersonating'
      })
      // The four sign-in requests share the loading flag; each keeps its own default error text.
      .addMatcher(isPending(...signInRequests), (state) => {
        state.loading = true
        state.error = null
      })
      .addMatcher(isFulfilled(...signInRequests), (state) => {
        state.loading = false
      })
      .addMatcher(isRejected(...signInRequests), (state, action) => {
        state.loading = false
        state.error = (typeof action.payload === 'string' && action.payload) || requestDefaults[action.type] || null
      })
  },
})

export const { logout, setCredentials } = authSlice.actions
export { updateUser }
export default authSlice.reducer

export const selectUser = (state: { auth: AuthState }) => state.auth.user
