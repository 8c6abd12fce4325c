import { RouterProvider } from 'react-router'
import { Toaster } from 'sonner'
import { ErrorBoundary } from '@core/ErrorBoundary'
import { appRouter } from '@core/router'
import { ThemeTransitionOverlay, useTheme } from '@core/theme'

export function AppRoot() {
  const { theme } = useTheme()
  return (
    <>
      <ErrorBoundary>
        <RouterProvider router={appRouter} />
      </ErrorBoundary>
      <ThemeTransitionOverlay />
      <Toaster position="top-right" richColors closeButton theme={theme} />
    </>
  )
}
