// "/reset-password?email&token": the new password, checked against the mailed code.
import { useEffect, useState, type FormEvent } from 'react'
import { CheckCircle2 } from 'lucide-react'
import { Navigate, useNavigate, useSearchParams } from 'react-router'
import { apiFetch } from '@core/api'
import { AuthCard, AuthLayout, ErrorBox } from '@core/auth/AuthLayout'
import { GENERIC_ERROR } from '@core/auth/landing'
import { Button } from '@ui/button'
import { Label } from '@ui/label'
import { PasswordInput } from '@ui/password-input'

export const RESET_REDIRECT_MS = 3000

/** The first failing check of the two password fields, or null. */
export function resetPasswordError(password: string, confirm: string): string | null {
  if (!password) return 'Please enter a new password'
  if (password.length < 8) return 'Password must be at least 8 characters long'
  if (password !== confirm) return 'Passwords do not match'
  return null
}

function ResetForm({ email, token }: { email: string; token: string }) {
  const navigate = useNavigate()
  const [password, setPassword] = useState('')
  const [confirm, setConfirm] = useState('')
  const [error, setError] = useState('')
  const [resetting, setResetting] = useState(false)
  const [done, setDone] = useState(false)

  useEffect(() => {
    if (!done) return
    const timer = setTimeout(() => navigate('/login'), RESET_REDIRECT_MS)
    return () => clearTimeout(timer)
  }, [done, navigate])

  async function onSubmit(event: FormEvent) {
    event.preventDefault()
    const invalid = resetPasswordError(password, confirm)
    if (invalid) {
      setError(invalid)
      return
    }
    setError('')
    setResetting(true)
    try {
      const response = await apiFetch('/user/reset-password', {
        method: 'POST',
        body: JSON.stringify({ email, otp: token, newPassword: password }),
      })
      if (!response.ok) {
        let message: unknown
        try {
          message = ((await response.json()) as { message?: unknown } | null)?.message
        } catch {
          message = undefined
        }
        setError(typeof message === 'string' && message ? message : 'Failed to reset password')
        return
      }
      setDone(true)
    } catch {
      setError(GENERIC_ERROR)
    } finally {
      setResetting(false)
    }
  }

  if (done) {
    return (
      <AuthLayout>
        <AuthCard className="text-center">
          <CheckCircle2 className="mx-auto mb-4 size-14 text-green-600" aria-hidden="true" />
          <h2 className="text-2xl font-bold text-gray-900">Password Reset!</h2>
          <p className="mt-2 text-sm text-gray-500">Your password has been reset. Redirecting to login…</p>
        </AuthCard>
      </AuthLayout>
    )
  }

  return (
    <AuthLayout>
      <AuthCard>
        <div className="mb-6">
          <h2 className="text-2xl font-bold text-gray-900">Reset Password</h2>
          <p className="mt-1 text-sm text-gray-500">Enter your new password below</p>
        </div>
        <div className="mb-5 rounded-lg bg-gray-50 px-3 py-2 text-sm text-gray-600">
          Resetting for: <span className="font-medium text-gray-900">{email}</span>
        </div>
        <form noValidate onSubmit={onSubmit} className="space-y-4">
          <div className="space-y-2">
            <Label htmlFor="reset-password">New Password</Label>
            <PasswordInput
              id="reset-password"
              autoComplete="new-password"
              placeholder="Min 8 characters"
              value={password}
              onChange={(e) => setPassword(e.target.value)}
            />
          </div>
          <div className="space-y-2">
            <Label htmlFor="reset-confirm">Confirm Password</Label>
            <PasswordInput
              id="reset-confirm"
              autoComplete="new-password"
              placeholder="Re-enter your password"
              value={confirm}
              onChange={(e) => setConfirm(e.target.value)}
            />
          </div>
          {error && <ErrorBox>{error}</ErrorBox>}
          <Button type="submit" className="w-full bg-[#1a3660] text-white hover:bg-[#1a3660]/90" disabled={resetting}>
            {resetting ? 'Resetting...' : 'Reset Password'}
          </Button>
        </form>
        <div className="mt-6 text-center">
          <Button type="button" variant="ghost" className="text-gray-600" onClick={() => navigate('/login')}>
            Back to Login
          </Button>
        </div>
      </AuthCard>
    </AuthLayout>
  )
}

export default function ResetPasswordPage() {
  const [params] = useSearchParams()
  const email = params.get('email')
  const token = params.get('token')
  if (!email || !token) return <Navigate to="/forgot-password" replace />
  return <ResetForm email={email} token={token} />
}
