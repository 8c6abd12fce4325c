import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import { fakeServer, json } from '@core/auth/authTesting'
import platformTeamReducer, {
  deletePlatformTeamMember,
  fetchPlatformTeam,
  selectPlatformTeam,
  selectPlatformTeamError,
  selectPlatformTeamSaving,
  updatePlatformTeamMember,
} from './platformTeamSlice'

afterEach(() => vi.unstubAllGlobals())

const createStore = () => createStoreWith({ superAdmin: { platformTeam: platformTeamReducer } })

const member = { id: 'm1', name: 'Ann', email: 'ann@x.test', password: '', permissions: ['chat_support'] }

describe('platform team slice', () => {
  it.each([
    ['', { name: 'Ann', email: 'ann@x.test' }],
    ['New-pass-1', { name: 'Ann', email: 'ann@x.test', password: 'New-pass-1' }],
  ])('saves the details (password %j) and then the codes', async (password, details) => {
    const store = createStore()
    const { sent } = fakeServer({
      'PATCH /support/staff/m1': json(200, { data: {} }),
      'PATCH /support/staff/m1/permissions': json(200, { data: {} }),
    })
    const saving = store.dispatch(updatePlatformTeamMember({ ...member, password }))
    expect(selectPlatformTeamSaving(store.getState())).toBe(true)
    await saving
    expect(sent.map((r) => [r.path, r.body])).toEqual([
      ['/support/staff/m1', details],
      ['/support/staff/m1/permissions', { permissions: ['chat_support'] }],
    ])
    expect(selectPlatformTeamSaving(store.getState())).toBe(false)
  })

  it.each([
    [json(409, { message: 'An account with this email already exists' }), 'An account with this email already exists'],
    [json(500, {}), 'Failed to update member'],
  ])('skips the codes when the details are refused', async (answer, text) => {
    const store = createStore()
    const { sent } = fakeServer({ 'PATCH /support/staff/m1': answer, 'PATCH /support/staff/m1/permissions': json(200, {}) })
    const result = await store.dispatch(updatePlatformTeamMember(member))
    expect(result.payload).toBe(text)
    expect(sent.map((r) => r.path)).toEqual(['/support/staff/m1'])
    expect(selectPlatformTeamError(store.getState())).toBe(text)
  })

  it.each([
    [json(403, { message: 'You cannot grant a permission you do not hold: sa_manage_settings' }), 'You cannot grant a permission you do not hold: sa_manage_settings'],
    [json(500, {}), 'Failed to update permissions'],
  ])('rejects a refused code change with its own text', async (answer, text) => {
    const store = createStore()
    fakeServer({ 'PATCH /support/staff/m1': json(200, {}), 'PATCH /support/staff/m1/permissions': answer })
    expect((await store.dispatch(updatePlatformTeamMember(member))).payload).toBe(text)
  })

  it('loads the team, names a failed load with its fixed text and removes a member', async () => {
    const store = createStore()
    fakeServer({
      'GET /support/staff': json(200, { data: [member, { ...member, id: 'm2', name: 'Bo' }] }),
      'DELETE /support/staff/m1': json(200, {}),
    })
    await store.dispatch(fetchPlatformTeam())
    await store.dispatch(deletePlatformTeamMember('m1'))
    expect(selectPlatformTeam(store.getState()).map((m) => m.name)).toEqual(['Bo'])

    fakeServer({ 'GET /support/staff': json(403, { message: 'You do not have permission to do this' }) })
    expect((await store.dispatch(fetchPlatformTeam())).payload).toBe('Failed to fetch team')
    expect(selectPlatformTeamError(store.getState())).toBe('Failed to fetch team')
  })
})
