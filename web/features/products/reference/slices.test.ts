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
  createManufacturer,
  deleteDevice,
  deleteManufacturer,
  fetchDevices,
  fetchManufacturers,
  selectManufacturers,
  updateDevice,
  updateManufacturer,
} from './manufacturersSlice'
import { createMiscCharge, deleteMiscCharge, fetchMiscCharges, selectMiscCharges, updateMiscCharge } from './miscChargesSlice'
import { createSupplier, deleteSupplier, fetchSuppliers, selectSuppliers, updateSupplier } from './suppliersSlice'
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

  // Every change of every list, with the text it falls back on.
  const changes: [string, (s: Store) => Promise<{ payload?: unknown }>, string][] = [
    ['tax create', (s) => s.dispatch(createTax({ name: 'VAT', percentage: -10, isActive: true })), 'Failed to create tax'],
    ['tax update', (s) => s.dispatch(updateTax({ id: 1, isActive: true })), 'Failed to update tax'],
    ['tax delete', (s) => s.dispatch(deleteTax(1)), 'Failed to delete tax'],
    ['charge create', (s) => s.dispatch(createMiscCharge({ name: 'Labour', amount: -1, type: 'fixed', isActive: true })), 'Failed to create charge'],
    ['charge update', (s) => s.dispatch(updateMiscCharge({ id: 'x1', amount: -1 })), 'Failed to update charge'],
    ['charge delete', (s) => s.dispatch(deleteMiscCharge('x1')), 'Failed to delete charge'],
    ['manufacturer create', (s) => s.dispatch(createManufacturer({ name: '' })), 'Failed to create manufacturer'],
    ['manufacturer update', (s) => s.dispatch(updateManufacturer({ id: 'm1', name: '' })), 'Failed to update manufacturer'],
    ['manufacturer delete', (s) => s.dispatch(deleteManufacturer('m1')), 'Failed to delete manufacturer'],
    ['device create', (s) => s.dispatch(createDevice({ mfrId: 'm1', name: '' })), 'Failed to create device'],
    ['device update', (s) => s.dispatch(updateDevice({ id: 'd1', name: '' })), 'Failed to update device'],
    ['device delete', (s) => s.dispatch(deleteDevice('d1')), 'Failed to delete device'],
    ['condition create', (s) => s.dispatch(createDeviceCondition({ name: 'Used' })), 'Failed to create condition'],
    ['condition update', (s) => s.dispatch(updateDeviceCondition({ id: 3, name: '' })), 'Failed to update condition'],
    ['condition delete', (s) => s.dispatch(deleteDeviceCondition(3)), 'Failed to delete condition'],
    ['supplier create', (s) => s.dispatch(createSupplier({ name: '' })), 'Failed to create supplier'],
    ['supplier update', (s) => s.dispatch(updateSupplier({ id: 's1', name: '' })), 'Failed to update supplier'],
    ['supplier delete', (s) => s.dispatch(deleteSupplier('s1')), 'Failed to delete supplier'],
    ['category tree', (s) => s.dispatch(createCategoryTree({ name: '', subNames: [] })), 'Failed to create category'],
    ['sub-category', (s) => s.dispatch(addSubCategory({ name: '', parentId: 'p1' })), 'Failed to add sub-category'],
    ['category update', (s) => s.dispatch(updateCategory({ id: 'c1', parentId: 'c1' })), 'Failed to update category'],
    ['category delete', (s) => s.dispatch(deleteCategory('c1')), 'Failed to delete category'],
  ]
  it.each(changes)('a refused %s rejects with the server\'s text, else its fixed one', async (_what, change, fixed) => {
    const store = createAppStore()
    fetchMock.mockResolvedValueOnce(json(422, { message: 'percentage must be between 0 and 100' }))
    expect((await change(store)).payload).toBe('percentage must be between 0 and 100')
    fetchMock.mockResolvedValueOnce(json(500, {}))
    expect((await change(store)).payload).toBe(fixed)
  })

  it.each<[string, () => Response | Promise<Response>, string]>([
    ['its error before its message', () => json(409, { error: 'Name already used', message: 'Conflict' }), 'Name already used'],
    ['its message, trimmed', () => json(422, { message: ' Bad input ' }), 'Bad input'],
    ['the fixed text for a blank message', () => json(400, { message: '  ' }), 'Failed to create tax'],
    ['the fixed text for a message that is not text', () => json(400, { message: { field: 'name' } }), 'Failed to create tax'],
    ['the fixed text for an answer that is not JSON', () => new Response('<html>', { status: 502 }), 'Failed to create tax'],
    ['the fixed text when nothing answers', () => Promise.reject(new TypeError('Failed to fetch')), 'Failed to create tax'],
  ])('a refusal reads %s', async (_what, answer, text) => {
    fetchMock.mockImplementationOnce(async () => answer())
    const result = await createAppStore().dispatch(createTax({ name: 'VAT', percentage: 5, isActive: true }))
    expect(result.payload).toBe(text)
  })

  it('keeps the rejection as the list\'s error and ends the change', async () => {
    const store = createAppStore()
    fetchMock.mockResolvedValue(json(422, { message: 'name is required' }))
    await store.dispatch(createSupplier({ name: '' }))
    expect(selectSuppliers(store.getState())).toMatchObject({ actionLoading: false, error: 'name is required' })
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
    expect(result.payload).toBe('name is required')
    expect(fetchMock).toHaveBeenCalledTimes(1)
    expect(selectCategories(store.getState()).error).toBe('name is required')
  })
})
