// Route elements around the pages: the public layout, the portal outlet and the error elements.
import { Suspense, useEffect, useRef, useState, type ReactNode } from 'react'
import { Navigate, Outlet, useLocation, useRouteError } from 'react-router'
import { ErrorBoundary } from '@core/ErrorBoundary'
import { PageLoader } from '@core/PageLoader'
import { signedInRedirectPath } from '@core/routing/access'
import { layoutSlot } from '@core/routing/slots'
import { useAppSelector } from '@core/store'

// The public pages that land the user they sign in themselves (landAfterSignIn).
const signInPages = ['/login', '/otp-verification', '/impersonate']

let firstPageShown = false
const afterFirst: (() => void)[] = []

/**
 * Calls `then` once the first page itself (not its loader) is on screen and its frame drawn: what that
 * page does not need (the route table, the visitor's chat) waits until then.
 */
export function afterFirstPage(then: () => void): void {
  if (firstPageShown) then()
  else afterFirst.push(then)
}

/** Drawn after a page inside its suspense boundary: its effect runs once the page itself has mounted. */
function PageShown() {
  useEffect(() => {
    if (firstPageShown) return
    const release = () => {
      firstPageShown = true
      for (const then of afterFirst.splice(0)) then()
    }
    if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => setTimeout(release, 0))
    else setTimeout(release, 0)
  }, [])
  return null
}

function useFirstPageShown(): boolean {
  const [shown, setShown] = useState(firstPageShown)
  useEffect(() => {
    let live = true
    afterFirstPage(() => live && setShown(true))
    return () => {
      live = false
    }
  }, [])
  return shown
}

/**
 * Parent of the public pages: a signed-in user goes to their portal. A user who signs in on one of the
 * sign-in pages is left to that page's own landing: the portal redirect would otherwise race with it, and
 * for a role the redirect sends on through a second portal's guard (support staff via "/staff") that
 * second redirect can come after the landing and replace it.
 */
export function PublicLayout() {
  const user = useAppSelector((state) => state.auth.user)
  const { pathname } = useLocation()
  const signedInOnArrival = useRef(user !== null)
  const painted = useFirstPageShown()
  if (user && (signedInOnArrival.current || !signInPages.includes(pathname))) {
    return <Navigate to={signedInRedirectPath(user.role)} replace />
  }
  const PublicWidget = layoutSlot('publicWidget')
  return (
    <>
      <Outlet />
      {PublicWidget && painted && (
        <ErrorBoundary>
          <Suspense fallback={null}>
            <PublicWidget />
          </Suspense>
        </ErrorBoundary>
      )}
    </>
  )
}

/** One page inside a portal: its own error boundary (cleared by moving to another path) and loader. */
export function OutletWrapper() {
  const { pathname } = useLocation()
  return (
    <ErrorBoundary key={pathname}>
      <Suspense fallback={<PageLoader />}>
        <Outlet />
        <PageShown />
      </Suspense>
    </ErrorBoundary>
  )
}

/** A page outside the portals, in its own suspense boundary. */
export function StandalonePage({ children }: { children: ReactNode }) {
  const { pathname } = useLocation()
  return (
    <ErrorBoundary key={pathname}>
      <Suspense fallback={<PageLoader />}>
        {children}
        <PageShown />
      </Suspense>
    </ErrorBoundary>
  )
}

function Rethrow({ error }: { error: unknown }): never {
  throw error
}

/** Error element of a route group: hands the routing error to an ErrorBoundary. */
export function RouteErrorElement() {
  const error = useRouteError()
  return (
    <ErrorBoundary>
      <Rethrow error={error} />
    </ErrorBoundary>
  )
}
