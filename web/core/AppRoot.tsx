import { RouterProvider, type createBrowserRouter } from 'react-router'
import { Toaster } from 'sonner'
import { ErrorBoundary } from '@core/ErrorBoundary'
import { ThemeTransitionOverlay, useTheme } from '@core/theme'

type AppRouter = ReturnType<typeof createBrowserRouter>

export function AppRoot({ router }: { router: AppRouter }) {
  const { theme } = useTheme()
  return (
    <>
      <ErrorBoundary>
        <RouterProvider router={router} />
      </ErrorBoundary>
      <ThemeTransitionOverlay />
      <Toaster position="top-right" richColors closeButton theme={theme} />
    </>
  )
}
