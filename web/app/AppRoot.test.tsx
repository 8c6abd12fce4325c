import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { act, render, screen, waitFor } from '@testing-library/react'
import { Provider } from 'react-redux'
import { toast } from 'sonner'

// Start-up as the main module does it: the app's store and the browser router on the current window location.
async function boot() {
  vi.resetModules()
  const { appStore } = await import('@app/appStore')
  const { appRouter } = await import('@app/router')
  const { ThemeProvider } = await import('@core/theme')
  const { AppRoot } = await import('@core/AppRoot')
  render(
    <Provider store={appStore}>
      <ThemeProvider>
        <AppRoot router={appRouter} />
      </ThemeProvider>
    </Provider>,
  )
  await act(async () => {
    await new Promise((resolve) => setTimeout(resolve, 0))
  })
  return appStore
}

// Lazily loaded modules take a while on their first load in the test runner.
const loaded = { timeout: 10_000 }

beforeEach(() => {
  window.history.replaceState(null, '', '/')
  // Requests stay unanswered: these tests look at start-up, not at what the pages fetch.
  vi.stubGlobal('fetch', vi.fn(() => new Promise(() => {})))
})

afterEach(() => vi.unstubAllGlobals())

describe('start-up', () => {
  it('sends a visitor from "/" to "/login" without asking the server', async () => {
    const store = await boot()
    expect(window.location.pathname).toBe('/login')
    expect(fetch).not.toHaveBeenCalled()
    expect(await screen.findByRole('button', { name: 'Sign In' }, loaded)).toBeInTheDocument()
    // The sign-in page draws without loading the areas' slices.
    const { featureReducers } = await import('@app/store')
    expect(Object.keys(store.getState().admin).filter((key) => key in featureReducers.admin)).toEqual([])
  })

  it('opens the restored user\'s portal without a sign-in page', async () => {
    localStorage.setItem('pos_user', JSON.stringify({ id: 1, role: 'admin', permissionCodes: [] }))
    localStorage.setItem('pos_access_token', 'tok')
    const store = await boot()
    // The portals' routes join the router with the route table, which loads on the way.
    await waitFor(() => expect(window.location.pathname).toBe('/admin'), loaded)
    expect(screen.queryByRole('button', { name: 'Sign In' })).toBeNull()
    // The portal's page waits for the areas' slices, which the sign-in page goes without.
    await waitFor(() => expect(store.getState().admin).toHaveProperty('dashboard'), loaded)
  })

  it('starts as a visitor when "pos_user" holds broken JSON', async () => {
    localStorage.setItem('pos_user', '{"role":"admin"')
    window.history.replaceState(null, '', '/admin')
    await boot()
    expect(window.location.pathname).toBe('/login')
  })

  it('has one toast container at the top right, rich colours, a close button and the theme', async () => {
    localStorage.setItem('app-theme', 'dark')
    await boot()
    await act(async () => {
      toast.success('Saved')
      await new Promise((resolve) => setTimeout(resolve, 0))
    })
    const item = (await screen.findByText('Saved')).closest('li')!
    expect(item).toHaveAttribute('data-rich-colors', 'true')
    expect(item).toHaveAttribute('data-y-position', 'top')
    expect(item).toHaveAttribute('data-x-position', 'right')
    expect(item.querySelector('button[aria-label="Close toast"]')).not.toBeNull()
    expect(document.querySelectorAll('[data-sonner-toaster]')).toHaveLength(1)
    expect(document.querySelector('[data-sonner-toaster]')).toHaveAttribute('data-sonner-theme', 'dark')
  })
})
