// The route guard, page checks (hasPermissionCode) and the menu (passesCodeTest) read a code list alike.
import { cleanup, render, screen } from '@testing-library/react'
import { Provider } from 'react-redux'
import { afterEach, describe, expect, it } from 'vitest'
import { hasPermissionCode } from '@core/routing/access'
import { PermissionGuard } from '@core/routing/guards'
import { passesCodeTest } from '@core/shell/navigation'
import { createStoreWith } from '@core/store'
import { signIn } from '@core/testing'
import type { UserRole } from '@core/types'

afterEach(() => {
  cleanup()
  localStorage.clear()
})

describe('one permission rule for guard, page check and menu', () => {
  it.each([
    // an empty list opens everything for the owner and the platform owner only
    ['admin', [], 'manage_payroll', true],
    ['super-admin', [], 'manage_payroll', true],
    ['support-staff', [], 'manage_payroll', false],
    ['staff', [], 'manage_staff', false],
    ['manager', [], 'manage_staff', false],
    ['cashier', [], 'pos_sales', false],
    ['technician', [], 'create_tickets', false],
    // a list holds exactly its codes, whoever holds it
    ['cashier', ['pos_sales'], 'pos_sales', true],
    ['manager', ['manage_staff'], 'manage_payroll', false],
    ['staff', ['view_products'], ['manage_products', 'view_products'], true],
    ['staff', ['view_products'], ['manage_products', 'manage_categories'], false],
    ['support-staff', ['chat_support'], 'chat_support', true],
    ['support-staff', ['chat_support'], 'manage_platform', false],
  ] as Array<[UserRole, string[], string | string[], boolean]>)('%s holding %j, needing %j: %s', (role, codes, required, open) => {
    const single = typeof required === 'string' ? required : null
    if (single) expect(hasPermissionCode({ role, permissionCodes: codes }, single)).toBe(open)
    expect(passesCodeTest(required, codes, role)).toBe(open)

    signIn({ role, permissionCodes: codes })
    render(
      <Provider store={createStoreWith()}>
        <PermissionGuard permissionCode={required}>
          <p>Guarded page</p>
        </PermissionGuard>
      </Provider>,
    )
    expect(screen.queryByText('Guarded page') !== null).toBe(open)
    expect(screen.queryByText('Access Denied') !== null).toBe(!open)
  })
})
