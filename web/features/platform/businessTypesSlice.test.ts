import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { fakeServer, json } from '@core/auth/authTesting'
import {
  createBusinessType,
  deleteBusinessType,
  fetchBusinessTypes,
  selectBusinessTypes,
  selectBusinessTypesError,
  selectBusinessTypesPagination,
  updateBusinessType,
} from './businessTypesSlice'

afterEach(() => vi.unstubAllGlobals())

const types = (n: number) => Array.from({ length: n }, (_, i) => ({ id: `t${i}`, name: `Type ${i}` }))
const urlOf = (mock: ReturnType<typeof fakeServer>['fetchMock'], i: number) => String(mock.mock.calls[i][0])

describe('business types slice', () => {
  it('sends the keys that are set and takes the paging block the server sends', async () => {
    const store = createAppStore()
    const { fetchMock } = fakeServer({
      'GET /super-admin/business-types': json(200, { data: types(5), pagination: { page: 2, limit: 5, total: 12, totalPages: 3 } }),
    })
    await store.dispatch(fetchBusinessTypes({ page: 2, limit: 5, search: '' }))
    expect(urlOf(fetchMock, 0)).toMatch(/\/super-admin\/business-types\?page=2&limit=5$/)
    expect(selectBusinessTypesPagination(store.getState())).toEqual({ page: 2, limit: 5, total: 12, totalPages: 3 })

    await store.dispatch(fetchBusinessTypes({ search: 'retail', active: false }))
    expect(urlOf(fetchMock, 1)).toMatch(/\?search=retail&active=false$/)
  })

  it.each([
    [0, 0],
    [20, 1],
    [21, 2],
  ])('treats an answer of %i types without a paging block as the whole list (%i pages of 20)', async (count, pages) => {
    const store = createAppStore()
    fakeServer({ 'GET /super-admin/business-types': json(200, { data: types(count) }) })
    await store.dispatch(fetchBusinessTypes({ page: 1, limit: 5 }))
    expect(selectBusinessTypesPagination(store.getState())).toEqual({ page: 1, limit: 20, total: count, totalPages: pages })
  })

  it('puts a new type first and keeps the totals with the block limit', async () => {
    const store = createAppStore()
    fakeServer({
      'GET /super-admin/business-types': json(200, { data: types(5), pagination: { page: 1, limit: 5, total: 10, totalPages: 2 } }),
      'POST /super-admin/business-types': json(201, { data: { id: 'new', name: 'Bakery' } }),
      'PATCH /super-admin/business-types/t1': json(200, { data: { id: 't1', name: 'Renamed' } }),
      'DELETE /super-admin/business-types/t2': json(200, { data: { id: 't2' } }),
    })
    await store.dispatch(fetchBusinessTypes({ page: 1, limit: 5 }))
    await store.dispatch(createBusinessType({ name: 'Bakery' }))
    expect(selectBusinessTypes(store.getState())[0].name).toBe('Bakery')
    expect(selectBusinessTypesPagination(store.getState())).toMatchObject({ total: 11, totalPages: 3 })
    await store.dispatch(updateBusinessType({ id: 't1', data: { name: 'Renamed' } }))
    await store.dispatch(deleteBusinessType('t2'))
    expect(selectBusinessTypes(store.getState()).map((t) => t.name)).toEqual(['Bakery', 'Type 0', 'Renamed', 'Type 3', 'Type 4'])
    expect(selectBusinessTypesPagination(store.getState())).toMatchObject({ total: 10, totalPages: 2 })
  })

  it.each([
    [json(409, { message: 'This business type is used by 1 business' }), 'This business type is used by 1 business'],
    [json(500, {}), 'Failed to delete business type'],
  ])('rejects a refused change with the answer text or the fallback', async (answer, text) => {
    const store = createAppStore()
    fakeServer({ 'DELETE /super-admin/business-types/t1': answer })
    const result = await store.dispatch(deleteBusinessType('t1'))
    expect(result.payload).toBe(text)
    expect(selectBusinessTypesError(store.getState())).toBe(text)
  })
})
