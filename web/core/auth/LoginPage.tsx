// "/login": e-mail and password; a code check when the server asks for one.
import { useState, type FormEvent } from 'react'
import { Link, useNavigate } from 'react-router'
import { toast } from 'sonner'
import { Button } from '@ui/button'
import { Checkbox } from '@ui/checkbox'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PasswordInput } from '@ui/password-input'
import { AuthCard, AuthLayout, ErrorBox } from '@core/auth/AuthLayout'
import { landAfterSignIn, otpPath } from '@core/auth/landing'
import { rejectionText, useAuth } from '@core/auth/useAuth'
import { landingPathAfterSignIn } from '@core/routing/access'
import { routeTableReady } from '@core/routing/builtRoutes'
import { useAppSelector } from '@core/store'

export default function LoginPage() {
  const navigate = useNavigate()
  const { login } = useAuth()
  const loading = useAppSelector((state) => state.auth.loading)
  const [email, setEmail] = useState('')
  const [password, setPassword] = useState('')
  // Kept for the form's look only: a sign-in always lasts until sign-out.
  const [remember, setRemember] = useState(false)
  const [error, setError] = useState('')

  async function onSubmit(event: FormEvent) {
    event.preventDefault()
    if (!email || !password) {
      setError('Please fill in all fields')
      return
    }
    setError('')
    try {
      // The landing rules look the pages up in the route table, which loads beside the sign-in.
      const table = routeTableReady().catch(() => undefined)
      const result = await login(email, password)
      await table
      if (result.needsOtp) navigate(otpPath(result.email, 'login'))
      else landAfterSignIn(navigate, landingPathAfterSignIn(result.user))
    } catch (rejection) {
      const text = rejectionText(rejection, 'Invalid email or password')
      toast.error(text)
      setError(text)
    }
  }

  return (
    <AuthLayout>
      <AuthCard>
        <div className="mb-6">
          <h2 className="text-2xl font-bold text-gray-900">Sign in</h2>
          <p className="mt-1 text-sm text-gray-500">Enter your credentials to access your account</p>
        </div>
        <form noValidate onSubmit={onSubmit} className="space-y-4">
          <div className="space-y-2">
            <Label htmlFor="login-email">Email Address</Label>
            <Input
              id="login-email"
              type="email"
              autoComplete="username"
              placeholder="you@example.com"
              value={email}
              onChange={(e) => setEmail(e.target.value)}
            />
          </div>
          <div className="space-y-2">
            <Label htmlFor="login-password">Password</Label>
            <PasswordInput
              id="login-password"
              autoComplete="current-password"
              placeholder="Enter your password"
              value={password}
              onChange={(e) => setPassword(e.target.value)}
            />
          </div>
          <div className="flex items-center justify-between">
            <div className="flex items-center gap-2">
              <Checkbox id="login-remember" checked={remember} onCheckedChange={(v) => setRemember(v === true)} />
              <Label htmlFor="login-remember" className="font-normal text-gray-600">
                Remember me
              </Label>
            </div>
            <Link to="/forgot-password" className="text-sm font-medium text-[#1a3660] hover:underline">
              Forgot Password?
            </Link>
          </div>
          {error && <ErrorBox>{error}</ErrorBox>}
          <Button type="submit" className="w-full bg-[#1a3660] text-white hover:bg-[#1a3660]/90" disabled={loading}>
            {loading ? 'Signing in...' : 'Sign In'}
          </Button>
        </form>
        <p className="mt-6 text-center text-sm text-gray-600">
          Don't have an account?{' '}
          <Link to="/signup" className="font-medium text-[#1a3660] hover:underline">
            Sign up
          </Link>
        </p>
      </AuthCard>
    </AuthLayout>
  )
}
