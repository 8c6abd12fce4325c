// Test helpers: a real store started from local storage (the root slices unless a test gives its own), the theme, and a memory router over given routes.
import { act, render } from '@testing-library/react'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider, type RouteObject } from 'react-router'
import { createStoreWith, type AppStore } from '@core/store'
import { ThemeProvider } from '@core/theme'
import type { User } from '@core/types'

export function signIn(user: Partial<User> & Pick<User, 'role'>): void {
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Test', ...user }))
  localStorage.setItem('pos_access_token', 'token')
}

/** Renders the routes at the path over the given store (the root slices alone when none is given). */
export async function renderRoutes(routes: RouteObject[], path: string, store: AppStore = createStoreWith()) {
  const router = createMemoryRouter(routes, { initialEntries: [path] })
  const view = render(
    <Provider store={store}>
      <ThemeProvider>
        <RouterProvider router={router} />
      </ThemeProvider>
    </Provider>,
  )
  // Let lazy modules and redirects settle.
  await act(async () => {
    await new Promise((resolve) => setTimeout(resolve, 0))
  })
  return { ...view, store, router, pathname: () => router.state.location.pathname }
}
