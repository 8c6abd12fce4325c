// "/otp-verification?email&flow": the six-digit code of a sign-in, a sign-up or a password reset.
import { useEffect, useState, type FormEvent } from 'react'
import { Mail } from 'lucide-react'
import { Navigate, useNavigate, useSearchParams } from 'react-router'
import { AuthCard, AuthLayout, ErrorBox } from '@core/auth/AuthLayout'
import { GENERIC_ERROR, landAfterSignIn, otpFlow, pathAfterCodeCheck } from '@core/auth/landing'
import { rejectionText, useAuth } from '@core/auth/useAuth'
import { routeTableReady } from '@core/routing/builtRoutes'
import { getMessagingToken } from '@core/firebase/firebase'
import { useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { Input } from '@ui/input'
import { Label } from '@ui/label'

export const RESEND_LOCK_SECONDS = 60

const texts: Record<string, [string, string]> = {
  signup: ['Verify Your Email', "We've sent a 6-digit verification code to your email address."],
  'forgot-password': ['Reset Password', 'Enter the 6-digit code sent to your email to reset your password.'],
}
const loginTexts: [string, string] = ['Verify Login', 'Enter the 6-digit verification code sent to your email.']

/** What the code field keeps of a typed value: digits only, six at most. */
export function codeInput(value: string): string {
  return value.replace(/\D/g, '').slice(0, 6)
}

/** Asks for the notification permission and, when granted, for a push token; null otherwise. */
async function requestPushToken(): Promise<string | null> {
  try {
    if (typeof Notification === 'undefined') return null
    const permission = await Notification.requestPermission()
    if (permission !== 'granted') return null
    return await getMessagingToken()
  } catch {
    return null
  }
}

function CodeCheck({ email, flow }: { email: string; flow: string }) {
  const navigate = useNavigate()
  const { verifyOTP, resendOTP } = useAuth()
  const loading = useAppSelector((state) => state.auth.loading)
  const [code, setCode] = useState('')
  const [error, setError] = useState('')
  const [fcmToken, setFcmToken] = useState<string | null>(null)
  const [secondsLeft, setSecondsLeft] = useState(RESEND_LOCK_SECONDS)
  const [verifying, setVerifying] = useState(false)

  useEffect(() => {
    let active = true
    void requestPushToken().then((token) => {
      if (active && token) setFcmToken(token)
    })
    return () => {
      active = false
    }
  }, [])

  // The resend lock: one tick a second until it reaches zero.
  const locked = secondsLeft > 0
  useEffect(() => {
    if (!locked) return
    const timer = setInterval(() => setSecondsLeft((s) => Math.max(0, s - 1)), 1000)
    return () => clearInterval(timer)
  }, [locked])

  async function onSubmit(event: FormEvent) {
    event.preventDefault()
    if (code.length !== 6) {
      setError('Please enter a valid 6-digit OTP')
      return
    }
    setError('')
    setVerifying(true)
    try {
      const table = routeTableReady().catch(() => undefined)
      const result = await verifyOTP(email, code, flow, fcmToken)
      await table
      const next = pathAfterCodeCheck(flow, email, code, result)
      if ('error' in next) setError(next.error)
      else if (result.user) landAfterSignIn(navigate, next.path)
      else navigate(next.path)
    } catch (rejection) {
      setError(rejectionText(rejection, GENERIC_ERROR))
    } finally {
      setVerifying(false)
    }
  }

  async function onResend() {
    setSecondsLeft(RESEND_LOCK_SECONDS)
    setError('')
    try {
      await resendOTP(email, flow)
    } catch (rejection) {
      setError(rejectionText(rejection, 'Failed to resend OTP. Please try again.'))
      setSecondsLeft(0)
    }
  }

  const [heading, line] = texts[flow] ?? loginTexts
  const busy = loading || verifying

  return (
    <AuthLayout>
      <AuthCard>
        <div className="mb-6 text-center">
          <div className="mx-auto mb-4 flex size-12 items-center justify-center rounded-full bg-[#1a3660]/10 text-[#1a3660]">
            <Mail className="size-6" aria-hidden="true" />
          </div>
          <h2 className="text-2xl font-bold text-gray-900">{heading}</h2>
          <p className="mt-1 text-sm text-gray-500">{line}</p>
        </div>
        <div className="mb-5 rounded-lg bg-gray-50 px-3 py-2 text-center text-sm text-gray-600">
          Code sent to: <span className="font-medium text-gray-900">{email}</span>
        </div>
        <form noValidate onSubmit={onSubmit} className="space-y-4">
          <div className="space-y-2">
            <Label htmlFor="otp-code">Enter 6-digit code</Label>
            <Input
              id="otp-code"
              inputMode="numeric"
              autoComplete="one-time-code"
              placeholder="000000"
              className="h-12 text-center text-2xl tracking-[0.5em]"
              value={code}
              onChange={(e) => setCode(codeInput(e.target.value))}
            />
          </div>
          {error && <ErrorBox>{error}</ErrorBox>}
          <Button
            type="submit"
            className="w-full bg-[#1a3660] text-white hover:bg-[#1a3660]/90"
            disabled={code.length !== 6 || busy}
          >
            {verifying ? 'Verifying...' : 'Verify Code'}
          </Button>
        </form>
        <div className="mt-6 text-center text-sm text-gray-600">
          <p>Didn't receive the code?</p>
          <Button
            type="button"
            variant="link"
            className="text-[#1a3660]"
            disabled={locked}
            onClick={() => void onResend()}
          >
            {locked ? `Resend in ${secondsLeft}s` : 'Resend Code'}
          </Button>
        </div>
        <div className="mt-2 text-center">
          <Button type="button" variant="ghost" className="text-gray-600" onClick={() => navigate('/login')}>
            Back to Login
          </Button>
        </div>
      </AuthCard>
    </AuthLayout>
  )
}

export default function OtpVerificationPage() {
  const [params] = useSearchParams()
  const email = params.get('email')
  if (!email) return <Navigate to="/login" replace />
  return <CodeCheck email={email} flow={otpFlow(params.get('flow'))} />
}
