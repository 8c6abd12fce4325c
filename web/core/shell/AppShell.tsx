// The visible frame of every portal page.
import { Suspense, type ReactNode } from 'react'
import { layoutSlot } from '@core/routing/slots'
import { ErrorBoundary } from '@core/ErrorBoundary'
import { FeedbackPrompt } from './FeedbackPrompt'
import { useLayoutContext } from './LayoutProvider'
import { NavigationProgressBar } from './NavigationProgressBar'
import { Sidebar } from './Sidebar'
import { TopBar } from './TopBar'

/** The main area's key: switching branch or pressing refresh re-creates the page. */
export function mainAreaKey(branchId: string | number | null | undefined, refreshKey: number): string {
  return `${branchId ?? 'main'}-${refreshKey}`
}

export function AppShell({ children }: { children: ReactNode }) {
  const { activeBranch, refreshKey } = useLayoutContext()
  const key = mainAreaKey(activeBranch?.id, refreshKey)
  const ShellWidget = layoutSlot('shellWidget')
  return (
    <div className="flex min-h-screen flex-col bg-gray-50">
      <NavigationProgressBar />
      <TopBar />
      <div className="flex flex-1">
        <Sidebar />
        {/* A floating launcher over the page's bottom right (the support chat) asks for room below it. */}
        <main
          className="min-w-0 flex-1"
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
