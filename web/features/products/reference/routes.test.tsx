import { afterEach, beforeEach, expect, it, vi } from 'vitest'
import { Suspense } from 'react'
import { screen } from '@testing-library/react'
import type { RouteObject } from 'react-router'
import { PermissionGuard } from '@core/routing/guards'
import { appPages } from '@app/routes'
import { createAppStore } from '@app/store'
import { renderRoutes, signIn } from '@core/testing'

// The admin portal's entries for these pages, each behind the permission guard it names (the portal's
// shell around them is not part of this test).
const paths = ['categories', 'taxes', 'misc-charges', 'manufacturers', 'device-conditions', 'suppliers']
const entries = (appPages.portals['/admin'] ?? []).filter((p) => p.path && paths.includes(p.path))
const routes: RouteObject[] = entries.map(({ path, page: Page, permission }) => ({
  path: `/admin/${path}`,
  element: (
    <Suspense fallback={null}>
      <PermissionGuard permissionCode={permission ?? []}>
        <Page />
      </PermissionGuard>
    </Suspense>
  ),
}))

it('has one guarded entry per page', () => {
  expect(entries.map((e) => e.path).sort()).toEqual([...paths].sort())
  expect(entries.every((e) => e.permission !== undefined && !e.module && !e.roles)).toBe(true)
})

beforeEach(() => {
  vi.stubGlobal('fetch', vi.fn(async () => new Response(JSON.stringify({ data: [] }), { status: 200 })))
})
afterEach(() => vi.unstubAllGlobals())

it.each<[string, string[], string, boolean]>([
  ['/admin/categories', ['manage_categories'], 'Categories', true],
  ['/admin/categories', ['manage_products'], 'Categories', true],
  ['/admin/categories', ['view_products'], 'Categories', false],
  ['/admin/taxes', ['manage_taxes'], 'Tax Configuration', true],
  ['/admin/taxes', ['manage_products'], 'Tax Configuration', false],
  ['/admin/misc-charges', ['manage_misc'], 'Misc Charges', true],
  ['/admin/misc-charges', ['pos_sales'], 'Misc Charges', false],
  ['/admin/manufacturers', ['manage_manufacturers'], 'Manufacturers & Devices', true],
  ['/admin/device-conditions', ['manage_conditions'], 'Device Conditions', true],
  ['/admin/device-conditions', ['manage_manufacturers'], 'Device Conditions', false],
  ['/admin/suppliers', ['manage_suppliers'], 'Suppliers', true],
  ['/admin/suppliers', ['manage_supplier_bills'], 'Suppliers', false],
])('%s with %j: page shown %s', async (path, codes, title, shown) => {
  signIn({ role: 'manager', permissionCodes: codes })
  await renderRoutes(routes, path, createAppStore())
  if (shown) {
    expect(await screen.findByRole('heading', { name: title, level: 1 }, { timeout: 3000 })).toBeInTheDocument()
  } else {
    expect(await screen.findByText('Access Denied', {}, { timeout: 3000 })).toBeInTheDocument()
    expect(screen.queryByRole('heading', { name: title, level: 1 })).not.toBeInTheDocument()
  }
})
