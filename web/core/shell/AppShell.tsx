// The visible frame of every portal page.
import { Suspense, type MouseEvent, type ReactNode } from 'react'
import { layoutSlot } from '@core/routing/slots'
import { ErrorBoundary } from '@core/ErrorBoundary'
import { AnnouncementBanner } from './AnnouncementBanner'
import { FeedbackPrompt } from './FeedbackPrompt'
import { useLayoutContext } from './LayoutProvider'
import { NavigationProgressBar } from './NavigationProgressBar'
import { Sidebar } from './Sidebar'
import { TopBar } from './TopBar'

/** The main area's key: switching branch or pressing refresh re-creates the page. */
export function mainAreaKey(branchId: string | number | null | undefined, refreshKey: number): string {
  return `${branchId ?? 'main'}-${refreshKey}`
}

/**
 * The first stop of the keyboard: past the header and the menu to the page, landing in the field a page
 * marks with data-skip-target (the sale screen's search) or else on the main area itself.
 */
function SkipLink() {
  const skip = (event: MouseEvent<HTMLAnchorElement>) => {
    const main = document.getElementById('main-content')
    if (!main) return
    event.preventDefault()
    const target = main.querySelector<HTMLElement>('[data-skip-target]') ?? main
    target.focus()
  }
  return (
    <a
      href="#main-content"
      onClick={skip}
      className="sr-only z-[60] rounded-md bg-background px-4 py-2 text-sm font-medium text-foreground shadow-lg ring-2 ring-ring focus:not-sr-only focus:fixed focus:left-4 focus:top-4"
    >
      Skip to main content
    </a>
  )
}

export function AppShell({ children }: { children: ReactNode }) {
  const { activeBranch, refreshKey } = useLayoutContext()
  const key = mainAreaKey(activeBranch?.id, refreshKey)
  const ShellWidget = layoutSlot('shellWidget')
  return (
    <div className="flex min-h-screen flex-col bg-gray-50">
      <SkipLink />
      <NavigationProgressBar />
      <TopBar />
      <AnnouncementBanner />
      <div className="flex flex-1">
        <Sidebar />
        {/* A floating launcher over the page's bottom right (the support chat) asks for room below it. */}
        <main
          id="main-content"
          tabIndex={-1}
          className="min-w-0 flex-1 outline-none"
          style={{ padding: '1.5rem', paddingBottom: 'calc(1.5rem + var(--floating-launcher-space, 0px))' }}
          data-main-key={key}
        >
          <ErrorBoundary key={key}>{children}</ErrorBoundary>
        </main>
      </div>
      {ShellWidget && (
        <ErrorBoundary>
          <Suspense fallback={null}>
            <ShellWidget />
          </Suspense>
        </ErrorBoundary>
      )}
      <FeedbackPrompt />
    </div>
  )
}
