// "/forgot-password": asks the server to mail a reset code.
import { useState, type FormEvent } from 'react'
import { Mail } from 'lucide-react'
import { Link, useNavigate } from 'react-router'
import { apiFetch } from '@core/api'
import { AuthCard, AuthLayout, ErrorBox } from '@core/auth/AuthLayout'
import { EMAIL_PATTERN, GENERIC_ERROR, otpPath } from '@core/auth/landing'
import { Button } from '@ui/button'
import { Input } from '@ui/input'
import { Label } from '@ui/label'

async function answerMessage(response: Response): Promise<string | undefined> {
  try {
    const json = (await response.json()) as { message?: unknown } | null
    return typeof json?.message === 'string' && json.message ? json.message : undefined
  } catch {
    return undefined
  }
}

export default function ForgotPasswordPage() {
  const navigate = useNavigate()
  const [email, setEmail] = useState('')
  const [error, setError] = useState('')
  const [sending, setSending] = useState(false)

  async function onSubmit(event: FormEvent) {
    event.preventDefault()
    if (!email) {
      setError('Please enter your email address')
      return
    }
    if (!EMAIL_PATTERN.test(email)) {
      setError('Please enter a valid email address')
      return
    }
    setError('')
    setSending(true)
    try {
      const response = await apiFetch('/user/forgot-password', { method: 'POST', body: JSON.stringify({ email }) })
      if (!response.ok) {
        setError((await answerMessage(response)) ?? 'Failed to send reset email')
        return
      }
      navigate(otpPath(email, 'forgot-password'))
    } catch {
      setError(GENERIC_ERROR)
    } finally {
      setSending(false)
    }
  }

  return (
    <AuthLayout>
      <AuthCard>
        <div className="mb-6">
          <h2 className="text-2xl font-bold text-gray-900">Forgot Password?</h2>
          <p className="mt-1 text-sm text-gray-500">Enter your email and we'll send you a reset code</p>
        </div>
        <form noValidate onSubmit={onSubmit} className="space-y-4">
          <div className="space-y-2">
            <Label htmlFor="forgot-email">Email Address</Label>
            <div className="relative">
              <Mail className="pointer-events-none absolute top-1/2 left-3 size-4 -translate-y-1/2 text-gray-400" aria-hidden="true" />
              <Input
                id="forgot-email"
                type="email"
                autoComplete="email"
                autoFocus
                placeholder="you@example.com"
                className="pl-9"
                value={email}
                onChange={(e) => setEmail(e.target.value)}
              />
            </div>
          </div>
          {error && <ErrorBox>{error}</ErrorBox>}
          <Button type="submit" className="w-full bg-[#1a3660] text-white hover:bg-[#1a3660]/90" disabled={sending}>
            {sending ? 'Sending...' : 'Send Reset Code'}
          </Button>
        </form>
        <div className="mt-6 space-y-2 text-center text-sm text-gray-600">
          <p>
            <Link to="/login" className="font-medium text-[#1a3660] hover:underline">
              Back to Login
            </Link>
          </p>
          <p>
            Don't have an account?{' '}
            <Link to="/signup" className="font-medium text-[#1a3660] hover:underline">
              Sign up
            </Link>
          </p>
        </div>
      </AuthCard>
    </AuthLayout>
  )
}
