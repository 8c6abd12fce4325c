// "/impersonate?token=…": a sign-in link from the platform side. The link's token is kept; who it signs in
// is asked of the server with that token, never read from the link itself.
import { useEffect, useRef } from 'react'
import { useNavigate, useSearchParams } from 'react-router'
import { apiFetch } from '@core/api'
import { setCredentials } from '@core/auth/authSlice'
import { landAfterSignIn } from '@core/auth/landing'
import { landingPathAfterSignIn } from '@core/routing/access'
import { routeTableReady } from '@core/routing/builtRoutes'
import { setAccessToken } from '@core/session'
import { useAppDispatch } from '@core/store'
import type { User } from '@core/types'

/** Takes the token out of the address bar and the history entry, keeping the router's own state. */
function dropTokenFromAddress(): void {
  const url = new URL(window.location.href)
  if (!url.searchParams.has('token')) return
  url.searchParams.delete('token')
  url.searchParams.delete('user')
  window.history.replaceState(window.history.state, '', url.pathname + url.search + url.hash)
}

async function profileUser(): Promise<User> {
  const response = await apiFetch('/user/profile')
  if (!response.ok) throw new Error(`profile answered ${response.status}`)
  const json = (await response.json()) as { data?: User } | null
  const user = json?.data
  if (!user || typeof user !== 'object' || !user.role) throw new Error('profile answered no user')
  return user
}

export default function ImpersonatePage() {
  const navigate = useNavigate()
  const dispatch = useAppDispatch()
  const [params] = useSearchParams()
  const started = useRef(false)

  useEffect(() => {
    if (started.current) return
    started.current = true
    const token = params.get('token')
    if (!token) {
      navigate('/login', { replace: true })
      return
    }
    setAccessToken(token)
    dropTokenFromAddress()
    Promise.all([profileUser(), routeTableReady().catch(() => undefined)])
      .then(([user]) => {
        dispatch(setCredentials({ user, accessToken: token }))
        landAfterSignIn(navigate, landingPathAfterSignIn(user), { replace: true })
      })
      .catch((error: unknown) => {
        console.error('Failed to impersonate:', error)
        setAccessToken(null)
        navigate('/login', { replace: true })
      })
  }, [params, navigate, dispatch])

  return (
    <div className="flex min-h-screen items-center justify-center bg-[#f5f5f0]">
      <div className="flex flex-col items-center gap-3 text-gray-600">
        <div className="size-8 animate-spin rounded-full border-2 border-gray-300 border-t-[#1a3660]" aria-hidden="true" />
        <p>Logging you in as tenant...</p>
      </div>
    </div>
  )
}
