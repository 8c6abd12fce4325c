import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { fakeServer, json } from '@core/auth/authTesting'
import { fetchPermissions, selectPermissionRecords } from './permissionsSlice'
import {
  createRole,
  deleteRole,
  fetchRoles,
  selectRoles,
  selectRolesError,
  selectRolesPagination,
} from './roleManagementSlice'

afterEach(() => vi.unstubAllGlobals())

const roles = (n: number) => Array.from({ length: n }, (_, i) => ({ id: `r${i}`, name: `Role ${i}`, permissions: [] }))

describe('role management slice', () => {
  it('takes the answer as the whole list, at 20 a page, and keeps the totals through changes', async () => {
    const store = createAppStore()
    const { fetchMock } = fakeServer({
      'GET /super-admin/roles': json(200, { data: roles(21) }),
      'POST /super-admin/roles': json(201, { data: { id: 'new', name: 'Supervisor', permissions: ['pos_sales'] } }),
      'DELETE /super-admin/roles/r0': json(200, {}),
    })
    await store.dispatch(fetchRoles({ page: 1, limit: 20, search: 'sup' }))
    expect(String(fetchMock.mock.calls[0][0])).toMatch(/\/super-admin\/roles\?page=1&limit=20&search=sup$/)
    expect(selectRolesPagination(store.getState())).toEqual({ page: 1, limit: 20, total: 21, totalPages: 2 })
    await store.dispatch(createRole({ name: 'Supervisor', description: '', permissions: ['pos_sales'] }))
    expect(selectRoles(store.getState())[0].id).toBe('new')
    expect(selectRolesPagination(store.getState())).toMatchObject({ total: 22, totalPages: 2 })
    await store.dispatch(deleteRole('r0'))
    await store.dispatch(deleteRole('r0'))
    expect(selectRolesPagination(store.getState())).toMatchObject({ total: 21, totalPages: 2 })
  })

  it.each([
    [json(403, { message: 'System roles are read-only' }), 'System roles are read-only'],
    [json(500, {}), 'Failed to delete role'],
  ])('rejects a refused removal with the answer text or the fallback', async (answer, text) => {
    const store = createAppStore()
    fakeServer({ 'DELETE /super-admin/roles/cashier': answer })
    expect((await store.dispatch(deleteRole('cashier'))).payload).toBe(text)
    expect(selectRolesError(store.getState())).toBe(text)
  })

  it('loads the permission records, an answer without a list as none', async () => {
    const store = createAppStore()
    fakeServer({ 'GET /super-admin/permissions': json(200, { data: [{ id: 'pos_sales', code: 'pos_sales', name: 'POS / Sales' }] }) })
    await store.dispatch(fetchPermissions())
    expect(selectPermissionRecords(store.getState()).map((p) => p.code)).toEqual(['pos_sales'])
    fakeServer({ 'GET /super-admin/permissions': json(200, {}) })
    await store.dispatch(fetchPermissions())
    expect(selectPermissionRecords(store.getState())).toEqual([])
  })
})
