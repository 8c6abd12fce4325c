// "/signup": a new business and its owner in four steps, then the sign-up code.
import { useEffect, useState, type ReactNode } from 'react'
import { motion } from 'framer-motion'
import { Check } from 'lucide-react'
import { Link, useNavigate, useSearchParams } from 'react-router'
import { toast } from 'sonner'
import { apiFetch } from '@core/api'
import { AuthCard, AuthLayout, ErrorBox } from '@core/auth/AuthLayout'
import { otpPath } from '@core/auth/landing'
import {
  emptySignupForm,
  passwordChecks,
  SIGNUP_COUNTRIES,
  SIGNUP_STEPS,
  signupBody,
  toggleType,
  validateSignupStep,
  type BusinessTypeOption,
  type SignupErrors,
  type SignupField,
  type SignupForm,
} from '@core/auth/signupRules'
import { rejectionText, useAuth } from '@core/auth/useAuth'
import { useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { Checkbox } from '@ui/checkbox'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PasswordInput } from '@ui/password-input'
import { PhoneInput } from '@ui/phone-input'
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@ui/select'
import { cn } from '@ui/utils'

const stepTitles: Record<number, [string, string]> = {
  1: ['Your Business', 'Tell us about your business'],
  2: ['Your Profile', 'How can we reach you?'],
  3: ['Secure Your Account', 'Choose a strong password'],
  4: ['Almost There!', 'Referral code is optional'],
}

function StepBar({ step }: { step: number }) {
  return (
    <ol className="mb-8 flex items-center" aria-label="Sign-up steps">
      {SIGNUP_STEPS.map((label, index) => {
        const number = index + 1
        const done = number < step
        const current = number === step
        return (
          <li key={label} className={cn('flex items-center', index < SIGNUP_STEPS.length - 1 && 'flex-1')}>
            <div className="flex flex-col items-center gap-1" aria-current={current ? 'step' : undefined}>
              <span
                className={cn(
                  'flex size-8 items-center justify-center rounded-full border-2 text-sm font-semibold',
                  done && 'border-[#1a3660] bg-[#1a3660] text-white',
                  current && 'border-[#1a3660] bg-white text-[#1a3660]',
                  !done && !current && 'border-gray-300 bg-white text-gray-400',
                )}
              >
                {done ? <Check className="size-4" aria-label="done" /> : number}
              </span>
              <span className={cn('text-xs', current || done ? 'text-gray-900' : 'text-gray-400')}>{label}</span>
            </div>
            {index < SIGNUP_STEPS.length - 1 && (
              <div className={cn('mx-2 mb-5 h-0.5 flex-1', done ? 'bg-[#1a3660]' : 'bg-gray-200')} />
            )}
          </li>
        )
      })}
    </ol>
  )
}

function FieldError({ id, text }: { id: string; text?: string }) {
  if (!text) return null
  return (
    <p id={id} className="text-xs text-red-600">
      {text}
    </p>
  )
}

function Field({ label, htmlFor, error, children }: { label: ReactNode; htmlFor?: string; error?: string; children: ReactNode }) {
  return (
    <div className="space-y-1.5">
      <Label htmlFor={htmlFor}>{label}</Label>
      {children}
      <FieldError id={htmlFor ? `${htmlFor}-error` : ''} text={error} />
    </div>
  )
}

function Checklist({ password }: { password: string }) {
  const checks = passwordChecks(password)
  const items: Array<[string, boolean]> = [
    ['8+ characters', checks.length],
    ['Uppercase letter', checks.uppercase],
    ['Number', checks.number],
  ]
  return (
    <ul className="mt-2 space-y-1 text-xs" aria-label="Password requirements">
      {items.map(([text, met]) => (
        <li key={text} data-met={met} className={cn('flex items-center gap-1.5', met ? 'text-green-600' : 'text-gray-400')}>
          <Check className="size-3" aria-hidden="true" />
          {text}
        </li>
      ))}
    </ul>
  )
}

export default function SignupPage() {
  const navigate = useNavigate()
  const [params] = useSearchParams()
  const { signup } = useAuth()
  const loading = useAppSelector((state) => state.auth.loading)
  const [step, setStep] = useState(1)
  const [direction, setDirection] = useState(1)
  const [form, setForm] = useState<SignupForm>(() => emptySignupForm(params.get('ref') ?? ''))
  const [errors, setErrors] = useState<SignupErrors>({})
  const [submitError, setSubmitError] = useState('')
  const [types, setTypes] = useState<BusinessTypeOption[]>([])

  useEffect(() => {
    let active = true
    apiFetch('/user/business-types')
      .then(async (response) => {
        if (!response.ok) return
        const json = (await response.json()) as { data?: BusinessTypeOption[] }
        if (active && Array.isArray(json.data)) setTypes(json.data)
      })
      .catch(() => {
        // the list stays empty and keeps reading "Loading types…"
      })
    return () => {
      active = false
    }
  }, [])

  function set<K extends SignupField>(field: K, value: SignupForm[K]) {
    setForm((f) => ({ ...f, [field]: value }))
    setErrors((e) => {
      if (!e[field]) return e
      const next = { ...e }
      delete next[field]
      return next
    })
  }

  function next() {
    const found = validateSignupStep(step, form)
    setErrors(found)
    if (Object.keys(found).length > 0) return
    setDirection(1)
    setStep((s) => s + 1)
  }

  function back() {
    setErrors({})
    setDirection(-1)
    setStep((s) => s - 1)
  }

  async function createAccount() {
    const found = validateSignupStep(4, form)
    setErrors(found)
    if (Object.keys(found).length > 0) return
    setSubmitError('')
    try {
      const result = await signup(signupBody(form, types))
      navigate(otpPath(result.email, 'signup'))
    } catch (rejection) {
      const text = rejectionText(rejection, 'Signup failed. Please try again.')
      toast.error(text)
      setSubmitError(text)
    }
  }

  const [title, line] = stepTitles[step]
  const primaryId = form.typeIds[0]

  return (
    <AuthLayout>
      <motion.div initial={{ opacity: 0, y: 20 }} animate={{ opacity: 1, y: 0 }} transition={{ duration: 0.4 }}>
        <AuthCard>
          <StepBar step={step} />
          <motion.div
            key={step}
            initial={{ opacity: 0, x: 40 * direction }}
            animate={{ opacity: 1, x: 0 }}
            transition={{ duration: 0.25 }}
          >
            <div className="mb-6">
              <h2 className="text-2xl font-bold text-gray-900">{title}</h2>
              <p className="mt-1 text-sm text-gray-500">{line}</p>
            </div>

            <form
              noValidate
              className="space-y-4"
              onSubmit={(e) => {
                e.preventDefault()
                if (step < 4) next()
                else void createAccount()
              }}
            >
              {step === 1 && (
                <>
                  <Field label="Business Name" htmlFor="signup-business-name" error={errors.businessName}>
                    <Input
                      id="signup-business-name"
                      placeholder="Enter business name"
                      value={form.businessName}
                      aria-invalid={!!errors.businessName || undefined}
                      onChange={(e) => set('businessName', e.target.value)}
                    />
                  </Field>
                  <div className="space-y-1.5" role="group" aria-labelledby="signup-type-label">
                    <p id="signup-type-label" className="text-sm font-medium text-gray-900">
                      Business Type
                    </p>
                    <p className="text-xs text-gray-500">
                      Pick one or more. The first you select is your primary type (drives your features); the rest are
                      add-ons.
                    </p>
                    {types.length === 0 ? (
                      <p className="py-3 text-sm text-gray-400">Loading types…</p>
                    ) : (
                      <div className="grid grid-cols-2 gap-2">
                        {types.map((type) => {
                          const selected = form.typeIds.includes(type.id)
                          return (
                            <button
                              key={type.id}
                              type="button"
                              aria-pressed={selected}
                              onClick={() => set('typeIds', toggleType(form.typeIds, type.id))}
                              className={cn(
                                'flex items-center justify-between gap-2 rounded-lg border px-3 py-2 text-left text-sm transition-colors',
                                selected
                                  ? 'border-[#1a3660] bg-[#1a3660]/10 text-gray-900 ring-1 ring-[#1a3660]'
                                  : 'border-gray-200 bg-white text-gray-700 hover:border-gray-300',
                              )}
                            >
                              <span>{type.name}</span>
                              {type.id === primaryId && (
                                <span className="rounded-full bg-[#1a3660] px-2 py-0.5 text-[10px] font-semibold text-white">
                                  Primary
                                </span>
                              )}
                            </button>
                          )
                        })}
                      </div>
                    )}
                    <FieldError id="signup-type-error" text={errors.typeIds} />
                  </div>
                </>
              )}

              {step === 2 && (
                <>
                  <Field label="Owner Full Name" htmlFor="signup-owner" error={errors.ownerName}>
                    <Input
                      id="signup-owner"
                      placeholder="Enter your full name"
                      value={form.ownerName}
                      aria-invalid={!!errors.ownerName || undefined}
                      onChange={(e) => set('ownerName', e.target.value)}
                    />
                  </Field>
                  <Field label="Email Address" htmlFor="signup-email" error={errors.email}>
                    <Input
                      id="signup-email"
                      type="email"
                      autoComplete="email"
                      placeholder="you@example.com"
                      value={form.email}
                      aria-invalid={!!errors.email || undefined}
                      onChange={(e) => set('email', e.target.value)}
                    />
                  </Field>
                  <div className="space-y-1.5">
                    <p className="text-sm font-medium text-gray-900">Phone Number</p>
                    <PhoneInput value={form.phone} onChange={(v) => set('phone', v)} error={!!errors.phone} />
                    <FieldError id="signup-phone-error" text={errors.phone} />
                  </div>
                  <Field label="Country / Region" htmlFor="signup-country" error={errors.country}>
                    <Select value={form.country} onValueChange={(v) => set('country', v)}>
                      <SelectTrigger id="signup-country" className="w-full" aria-invalid={!!errors.country || undefined}>
                        <SelectValue placeholder="Select your country" />
                      </SelectTrigger>
                      <SelectContent className="auth-panel">
                        {SIGNUP_COUNTRIES.map((country) => (
                          <SelectItem key={country} value={country}>
                            {country}
                          </SelectItem>
                        ))}
                      </SelectContent>
                    </Select>
                  </Field>
                </>
              )}

              {step === 3 && (
                <>
                  <Field label="Password" htmlFor="signup-password" error={errors.password}>
                    <PasswordInput
                      id="signup-password"
                      autoComplete="new-password"
                      placeholder="Min 8 chars, 1 uppercase, 1 number"
                      value={form.password}
                      aria-invalid={!!errors.password || undefined}
                      onChange={(e) => set('password', e.target.value)}
                    />
                    {form.password && <Checklist password={form.password} />}
                  </Field>
                  <Field label="Confirm Password" htmlFor="signup-confirm" error={errors.confirmPassword}>
                    <PasswordInput
                      id="signup-confirm"
                      autoComplete="new-password"
                      placeholder="Re-enter your password"
                      value={form.confirmPassword}
                      aria-invalid={!!errors.confirmPassword || undefined}
                      onChange={(e) => set('confirmPassword', e.target.value)}
                    />
                  </Field>
                </>
              )}

              {step === 4 && (
                <>
                  <Field
                    label={
                      <>
                        Referral Code <span className="font-normal text-gray-400">(optional)</span>
                      </>
                    }
                    htmlFor="signup-ref"
                  >
                    <Input
                      id="signup-ref"
                      placeholder="Enter referral code if you have one"
                      value={form.refCode}
                      onChange={(e) => set('refCode', e.target.value.toUpperCase())}
                    />
                  </Field>
                  <div className="space-y-1.5">
                    <div className="flex items-start gap-2">
                      <Checkbox
                        id="signup-terms"
                        className="mt-0.5"
                        checked={form.acceptTerms}
                        aria-invalid={!!errors.acceptTerms || undefined}
                        onCheckedChange={(v) => set('acceptTerms', v === true)}
                      />
                      <Label htmlFor="signup-terms" className="block leading-snug font-normal text-gray-600">
                        I agree to the{' '}
                        <a href="/terms" target="_blank" rel="noopener noreferrer" className="font-medium text-[#1a3660] underline">
                          Terms &amp; Conditions
                        </a>{' '}
                        and{' '}
                        <a href="/privacy" target="_blank" rel="noopener noreferrer" className="font-medium text-[#1a3660] underline">
                          Privacy Policy
                        </a>
                      </Label>
                    </div>
                    <FieldError id="signup-terms-error" text={errors.acceptTerms} />
                  </div>
                  {submitError && <ErrorBox>{submitError}</ErrorBox>}
                </>
              )}

              <div className="flex gap-3 pt-2">
                {step > 1 && (
                  <Button type="button" variant="outline" className="flex-1" onClick={back}>
                    Back
                  </Button>
                )}
                {step < 4 ? (
                  <Button type="submit" className="flex-1 bg-[#1a3660] text-white hover:bg-[#1a3660]/90">
                    Next
                  </Button>
                ) : (
                  <Button type="submit" className="flex-1 bg-[#1a3660] text-white hover:bg-[#1a3660]/90" disabled={loading}>
                    {loading ? 'Creating Account…' : 'Create Account'}
                  </Button>
                )}
              </div>
            </form>
          </motion.div>

          <p className="mt-6 text-center text-sm text-gray-600">
            Already have an account?{' '}
            <Link to="/login" className="font-medium text-[#1a3660] hover:underline">
              Log in
            </Link>
          </p>
        </AuthCard>
      </motion.div>
    </AuthLayout>
  )
}
