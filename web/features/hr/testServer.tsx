// Page tests of the hr area: a fetch answered from a table of routes, and a page rendered over the real
// store for a signed-in user.
import { render } from '@testing-library/react'
import type { ReactElement } from 'react'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { Toaster } from 'sonner'
import { vi } from 'vitest'
import { createStoreWith } from '@core/store'
import attendanceReducer from './attendance/attendanceSlice'
import attendancePolicyReducer from './attendance/attendancePolicySlice'
import leaveReducer from './leave/leaveSlice'
import leaveQuotasReducer from './leave/leaveQuotasSlice'
import adminRolesReducer from './rolesSlice'
import staffReducer from './staffSlice'
import type { User } from '@core/types'

export interface Call {
  method: string
  path: string
  query: URLSearchParams
  body: unknown
}

/** "METHOD /path" → answer; a function answers with the call in hand. Unknown routes get a 404. */
export type Routes = Record<string, [number, unknown] | ((call: Call) => [number, unknown])>

export function mockServer(routes: Routes): Call[] {
  const calls: Call[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const call: Call = {
      method: init?.method ?? 'GET',
      path: url.pathname.replace('/api/v1', ''),
      query: url.searchParams,
      body: typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined,
    }
    calls.push(call)
    const route = routes[`${call.method} ${call.path}`]
    const [status, body] = route === undefined ? [404, { message: 'not here' }] : typeof route === 'function' ? route(call) : route
    return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  })
  return calls
}

export function renderPage(page: ReactElement, user: Partial<User> & Pick<User, 'role'>) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Me', ...user }))
  const store = createStoreWith({
    admin: {
      staff: staffReducer,
      roles: adminRolesReducer,
      attendance: attendanceReducer,
      attendancePolicy: attendancePolicyReducer,
      leave: leaveReducer,
      leaveQuotas: leaveQuotasReducer,
    },
  })
  const router = createMemoryRouter([{ path: '/', element: page }])
  render(
    <Provider store={store}>
      <RouterProvider router={router} />
      <Toaster />
    </Provider>,
  )
  return store
}
