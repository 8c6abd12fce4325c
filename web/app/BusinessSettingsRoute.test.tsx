import { act, render, screen } from '@testing-library/react'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { sampleSettings } from '@core/settings/settingsFixture'
import BusinessSettingsRoute from './BusinessSettingsRoute'
import { createAppStore } from './store'

function serve() {
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input) => {
    const path = new URL(String(input)).pathname.replace('/api/v1', '')
    const policy = { lateGraceMinutes: 0, weeklyOffDays: [] }
    const body = path === '/admin/settings' ? { data: sampleSettings } : path === '/admin/attendance-policy' ? { data: policy } : { data: [] }
    return new Response(JSON.stringify(body), { status: 200, headers: { 'Content-Type': 'application/json' } })
  })
}

async function show(user: Record<string, unknown>) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Owner', ...user }))
  const router = createMemoryRouter([{ path: '/admin/settings', element: <BusinessSettingsRoute /> }], {
    initialEntries: ['/admin/settings?tab=hrms'],
  })
  render(
    <Provider store={createAppStore()}>
      <RouterProvider router={router} />
    </Provider>,
  )
  await act(async () => {
    await new Promise((r) => setTimeout(r, 0))
  })
}

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

describe('the HRMS tab of the settings', () => {
  it.each([
    ['an owner whose business holds the code', true, { role: 'admin', permissionCodes: [], businessPermissionCodes: ['manage_attendance'] }],
    ['an owner whose business lacks it', false, { role: 'admin', permissionCodes: [], businessPermissionCodes: ['pos_sales'] }],
    ['an employee holding the code', true, { role: 'manager', permissionCodes: ['manage_attendance'], businessPermissionCodes: ['manage_attendance'] }],
    ['an employee without it', false, { role: 'manager', permissionCodes: ['pos_sales'], businessPermissionCodes: ['manage_attendance'] }],
  ])('%s: shown %s', async (_, shown, user) => {
    serve()
    await show(user)
    await screen.findByRole('tab', { name: 'Business Info' })
    expect(screen.queryByRole('tab', { name: 'HRMS' }) !== null).toBe(shown)
    expect(screen.queryByRole('region', { name: 'Leave Quotas' }) !== null).toBe(shown)
  })
})
