// The operator's portal through the app's own route table: a page opens for the codes its guard names, and
// an empty code list passes only for the super-admin.
import { screen } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { appRoutes } from '@app/routes'
import { renderRoutes, signIn } from '@core/testing'
import type { UserRole } from '@core/types'
import { serve } from '@core/pageTesting'

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

describe('the operator portal pages', () => {
  it.each<[UserRole, string[], string, boolean]>([
    ['super-admin', [], '/super-admin/team', true],
    ['support-staff', ['sa_manage_team'], '/super-admin/roles', true],
    ['support-staff', ['sa_manage_business_types'], '/super-admin/business-types', true],
    ['support-staff', ['sa_manage_business_types'], '/super-admin/team', false],
    ['support-staff', ['sa_manage_business_types'], '/super-admin/business-categories', false],
    ['support-staff', [], '/super-admin/team', false],
    ['support-staff', [], '/super-admin/business-types', false],
    ['support-staff', ['sa_dashboard'], '/super-admin/businesses', false],
    ['support-staff', ['sa_manage_businesses'], '/super-admin/businesses', true],
    ['support-staff', ['sa_manage_businesses'], '/super-admin', false],
    ['support-staff', ['sa_dashboard'], '/super-admin', true],
  ])('%s holding %j at %s: opened %s', async (role, permissionCodes, path, opened) => {
    serve({})
    signIn({ role, permissionCodes })
    await renderRoutes(appRoutes, path, createAppStore())
    // The shell and the page load lazily; under a loaded machine that can take a few seconds.
    const loaded = { timeout: 10_000 }
    if (opened) expect(await screen.findByRole('heading', { level: 1, name: /Platform Team|Role Management|Business Types|Businesses|Welcome back/ }, loaded)).toBeTruthy()
    else expect(await screen.findByText('Access Denied', {}, loaded)).toBeTruthy()
  })
})
