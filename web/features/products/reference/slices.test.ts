import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import {
  addSubCategory,
  createCategoryTree,
  deleteCategory,
  fetchCategories,
  selectCategories,
  updateCategory,
} from './categoriesSlice'
import {
  createDeviceCondition,
  deleteDeviceCondition,
  fetchDeviceConditions,
  selectDeviceConditions,
  updateDeviceCondition,
} from './deviceConditionsSlice'
import {
  clearDevices,
  createDevice,
  deleteDevice,
  fetchDevices,
  fetchManufacturers,
  selectManufacturers,
  updateDevice,
  updateManufacturer,
} from './manufacturersSlice'
import { createMiscCharge, fetchMiscCharges, selectMiscCharges } from './miscChargesSlice'
import { createSupplier, deleteSupplier, fetchSuppliers, selectSuppliers } from './suppliersSlice'
import { createTax, deleteTax, fetchTaxes, selectTaxes, updateTax } from './taxesSlice'

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

const fetchMock = vi.fn<typeof fetch>()
beforeEach(() => {
  vi.stubGlobal('fetch', fetchMock)
  localStorage.setItem('pos_access_token', 'token')
})
afterEach(() => {
  vi.unstubAllGlobals()
  fetchMock.mockReset()
})

function request(i = 0) {
  const [url, init] = fetchMock.mock.calls[i]
  const body = init?.body ? JSON.parse(String(init.body)) : undefined
  return { path: String(url).replace(/^.*\/api\/v1/, ''), method: init?.method ?? 'GET', body }
}

type Store = ReturnType<typeof createAppStore>

describe('reference list requests', () => {
  const cases: [string, (store: Store) => Promise<unknown>, string, string, unknown][] = [
    ['categories load', (s) => s.dispatch(fetchCategories()), 'GET', '/admin/categories', undefined],
    ['sub-category', (s) => s.dispatch(addSubCategory({ name: 'Cases', parentId: 'p1' })), 'POST', '/admin/categories', { name: 'Cases', parentId: 'p1' }],
    ['category made a root', (s) => s.dispatch(updateCategory({ id: 'c1', name: 'Phones', parentId: null })), 'PATCH', '/admin/categories/c1', { name: 'Phones', parentId: null }],
    ['category delete', (s) => s.dispatch(deleteCategory('c1')), 'DELETE', '/admin/categories/c1', undefined],
    ['taxes load', (s) => s.dispatch(fetchTaxes()), 'GET', '/admin/taxes', undefined],
    ['tax create', (s) => s.dispatch(createTax({ name: 'VAT', percentage: 7.5, isActive: true })), 'POST', '/admin/taxes', { name: 'VAT', percentage: 7.5, isActive: true }],
    ['tax pill', (s) => s.dispatch(updateTax({ id: 't1', isActive: false })), 'PATCH', '/admin/taxes/t1', { isActive: false }],
    ['tax delete', (s) => s.dispatch(deleteTax('t1')), 'DELETE', '/admin/taxes/t1', undefined],
    ['charges load', (s) => s.dispatch(fetchMiscCharges()), 'GET', '/admin/misc-charges', undefined],
    ['charge create', (s) => s.dispatch(createMiscCharge({ name: 'Fee', amount: 5, type: 'fixed', isActive: true })), 'POST', '/admin/misc-charges', { name: 'Fee', amount: 5, type: 'fixed', isActive: true }],
    ['manufacturers without search', (s) => s.dispatch(fetchManufacturers(undefined)), 'GET', '/admin/manufacturers', undefined],
    ['manufacturers searched', (s) => s.dispatch(fetchManufacturers('a b&c')), 'GET', '/admin/manufacturers?search=a%20b%26c', undefined],
    ['manufacturer update', (s) => s.dispatch(updateManufacturer({ id: 'm1', name: 'Acme' })), 'PATCH', '/admin/manufacturers/m1', { name: 'Acme' }],
    ['devices load', (s) => s.dispatch(fetchDevices('m1')), 'GET', '/admin/manufacturers/m1/devices', undefined],
    ['device create leaves out empty fields', (s) => s.dispatch(createDevice({ mfrId: 'm1', name: 'X5', model: undefined, deviceType: 'Phone' })), 'POST', '/admin/manufacturers/m1/devices', { name: 'X5', deviceType: 'Phone' }],
    ['device update', (s) => s.dispatch(updateDevice({ id: 'd1', model: 'M2' })), 'PATCH', '/admin/manufacturers/devices/d1', { model: 'M2' }],
    ['device delete', (s) => s.dispatch(deleteDevice('d1')), 'DELETE', '/admin/manufacturers/devices/d1', undefined],
    ['conditions searched', (s) => s.dispatch(fetchDeviceConditions('used')), 'GET', '/admin/device-conditions?search=used', undefined],
    ['condition update', (s) => s.dispatch(updateDeviceCondition({ id: 'k1', name: 'Used' })), 'PATCH', '/admin/device-conditions/k1', { name: 'Used' }],
    ['suppliers searched', (s) => s.dispatch(fetchSuppliers('Prime')), 'GET', '/admin/suppliers?search=Prime', undefined],
    ['supplier delete', (s) => s.dispatch(deleteSupplier('s1')), 'DELETE', '/admin/suppliers/s1', undefined],
  ]
  it.each(cases)('%s', async (_, act, method, path, body) => {
    fetchMock.mockResolvedValue(json(200, { data: [] }))
    await act(createAppStore())
    expect(fetchMock).toHaveBeenCalledTimes(1)
    expect(request()).toEqual({ method, path, body })
    expect(new Headers(fetchMock.mock.calls[0][1]?.headers).get('Authorization')).toBe('Bearer token')
  })
})

describe('reference list answers', () => {
  it('reads the categories whatever the status, and an answer without data as an empty list', async () => {
    const store = createAppStore()
    fetchMock.mockResolvedValueOnce(json(500, { data: [{ id: 'c1', name: 'Phones' }] }))
    await store.dispatch(fetchCategories())
    expect(selectCategories(store.getState()).items).toEqual([{ id: 'c1', name: 'Phones' }])
    fetchMock.mockResolvedValueOnce(json(200, { message: 'nothing' }))
    await store.dispatch(fetchCategories())
    expect(selectCategories(store.getState()).items).toEqual([])
  })

  const failedLoads: [string, (s: Store) => Promise<unknown>, (s: Store) => { items: unknown[]; error: string | null }, string][] = [
    ['taxes', (s) => s.dispatch(fetchTaxes()), (s) => selectTaxes(s.getState()), 'Failed to load taxes'],
    ['charges', (s) => s.dispatch(fetchMiscCharges()), (s) => selectMiscCharges(s.getState()), 'Failed to load misc charges'],
    ['manufacturers', (s) => s.dispatch(fetchManufacturers(undefined)), (s) => selectManufacturers(s.getState()), 'Failed to load manufacturers'],
    ['conditions', (s) => s.dispatch(fetchDeviceConditions(undefined)), (s) => selectDeviceConditions(s.getState()), 'Failed to load conditions'],
    ['suppliers', (s) => s.dispatch(fetchSuppliers(undefined)), (s) => selectSuppliers(s.getState()), 'Failed to load suppliers'],
  ]
  it.each(failedLoads)('a failed %s load keeps the previous items and sets the error', async (_, load, select, text) => {
    const store = createAppStore()
    fetchMock.mockResolvedValueOnce(json(200, { data: [{ id: 1, name: 'Kept' }] }))
    await load(store)
    fetchMock.mockResolvedValueOnce(json(500, { message: 'boom' }))
    await load(store)
    expect(select(store)).toMatchObject({ items: [{ id: 1, name: 'Kept' }], error: text, loading: false })
    fetchMock.mockRejectedValueOnce(new TypeError('Failed to fetch'))
    await load(store)
    expect(select(store)).toMatchObject({ items: [{ id: 1, name: 'Kept' }], error: text })
  })

  it.each([
    ['its error', { error: 'Name already used', message: 'Bad' }, 'Name already used'],
    ['its message', { message: 'Bad input' }, 'Bad input'],
    ['the fixed text', {}, 'Failed to create condition'],
  ])('a refused condition rejects with %s', async (_, answer, text) => {
    fetchMock.mockResolvedValueOnce(json(422, answer))
    const result = await createAppStore().dispatch(createDeviceCondition({ name: 'Used' }))
    expect(result.payload).toBe(text)
  })

  it('other refused changes reject with their own text, not the answer', async () => {
    const store = createAppStore()
    fetchMock.mockResolvedValue(json(422, { message: 'name is required' }))
    expect((await store.dispatch(createSupplier({ name: '' }))).payload).toBe('Failed to create supplier')
    expect((await store.dispatch(updateTax({ id: 1, isActive: true }))).payload).toBe('Failed to update tax')
    expect((await store.dispatch(deleteDeviceCondition(3))).payload).toBe('Failed to delete condition')
    expect(selectSuppliers(store.getState()).actionLoading).toBe(false)
  })

  it('marks a change in progress and clears it when it settles', async () => {
    const store = createAppStore()
    let answer: (r: Response) => void = () => {}
    fetchMock.mockReturnValueOnce(new Promise<Response>((resolve) => (answer = resolve)))
    const pending = store.dispatch(createTax({ name: 'VAT', percentage: 5, isActive: true }))
    expect(selectTaxes(store.getState()).actionLoading).toBe(true)
    answer(json(201, { data: { id: 't1' } }))
    await pending
    expect(selectTaxes(store.getState())).toMatchObject({ actionLoading: false, error: null })
  })

  it('keeps the devices of one manufacturer until cleared', async () => {
    const store = createAppStore()
    fetchMock.mockResolvedValueOnce(json(200, { data: [{ id: 'd1', name: 'X5' }] }))
    const pending = store.dispatch(fetchDevices('m1'))
    expect(selectManufacturers(store.getState()).devicesLoading).toBe(true)
    await pending
    expect(selectManufacturers(store.getState())).toMatchObject({ devices: [{ id: 'd1', name: 'X5' }], devicesLoading: false })
    store.dispatch(clearDevices())
    expect(selectManufacturers(store.getState()).devices).toEqual([])
  })
})

describe('createTree', () => {
  const posted = () => fetchMock.mock.calls.map((_, i) => request(i).body)

  it('creates the parent, then one child per non-blank sub-name under it', async () => {
    fetchMock.mockResolvedValueOnce(json(201, { data: { id: 'p1', name: 'Phones' } }))
    fetchMock.mockResolvedValue(json(201, { data: { id: 'x' } }))
    const result = await createAppStore().dispatch(
      createCategoryTree({ name: 'Phones', description: undefined, subNames: ['Android', ' ', ' iOS '] }),
    )
    expect(posted()).toEqual([{ name: 'Phones' }, { name: 'Android', parentId: 'p1' }, { name: 'iOS', parentId: 'p1' }])
    expect(result.payload).toEqual({ failedSubNames: [] })
  })

  it('reports the sub-categories that failed', async () => {
    fetchMock.mockImplementation(async (_url, init) => {
      const body = JSON.parse(String(init?.body))
      if (!body.parentId) return json(201, { data: { id: 'p1' } })
      if (body.name === 'iOS') return json(500, { message: 'boom' })
      if (body.name === 'Tablets') throw new TypeError('Failed to fetch')
      return json(201, { data: { id: 'c' } })
    })
    const result = await createAppStore().dispatch(
      createCategoryTree({ name: 'Phones', description: 'All phones', subNames: ['Android', 'iOS', 'Tablets'] }),
    )
    expect(request(0).body).toEqual({ name: 'Phones', description: 'All phones' })
    expect(result.meta.requestStatus).toBe('fulfilled')
    expect(result.payload).toEqual({ failedSubNames: ['iOS', 'Tablets'] })
  })

  it('rejects without sub-categories when the parent is refused', async () => {
    fetchMock.mockResolvedValueOnce(json(422, { message: 'name is required' }))
    const store = createAppStore()
    const result = await store.dispatch(createCategoryTree({ name: 'Phones', subNames: ['Android'] }))
    expect(result.payload).toBe('Failed to create category')
    expect(fetchMock).toHaveBeenCalledTimes(1)
    expect(selectCategories(store.getState()).error).toBe('Failed to create category')
  })
})
