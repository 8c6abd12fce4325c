import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import propertiesReducer, {
  addPropertyUnit,
  createProperty,
  deleteProperty,
  fetchProperties,
  fetchPropertyDetail,
  selectCurrentProperty,
  selectProperties,
  selectPropertiesActionLoading,
  selectPropertiesError,
  selectPropertiesTotal,
  updateProperty,
} from './propertiesSlice'
import propertyOptionsReducer, {
  createPropertyOption,
  deletePropertyOption,
  fetchPropertyOptions,
  selectOptionsOf,
  updatePropertyOption,
} from './propertyOptionsSlice'
import { mockFetch } from './testApi'

afterEach(() => {
  vi.restoreAllMocks()
})

const createAppStore = () =>
  createStoreWith({ admin: { realEstateProperties: propertiesReducer, realEstatePropertyOptions: propertyOptionsReducer } })

const property = (id: string, title: string) => ({ id, title, referenceNumber: `PRP-${id}`, isMultiUnit: true, totalUnits: 0 })

describe('properties slice', () => {
  it('asks for page 1 of 20 with only the filters that are set', async () => {
    const calls = mockFetch(() => [200, { data: [property('a', 'A')], total: 41 }])
    const store = createAppStore()
    await store.dispatch(fetchProperties({}))
    await store.dispatch(fetchProperties({ page: 3, limit: 50, propertyType: 'Villa', city: 'São Paulo', status: '', search: 'PRP-1' }))
    expect(calls.map((c) => c.search)).toEqual([
      '?page=1&limit=20',
      '?page=3&limit=50&propertyType=Villa&city=S%C3%A3o+Paulo&search=PRP-1',
    ])
    expect(selectProperties(store.getState()).map((p) => p.id)).toEqual(['a'])
    expect(selectPropertiesTotal(store.getState())).toBe(41)
  })

  it.each([
    ['refused', () => Promise.resolve(new Response(JSON.stringify({ message: 'boom' }), { status: 500 }))],
    ['not sent', () => Promise.reject(new TypeError('offline'))],
  ])('a list load that is %s rejects and keeps a clear error', async (_what, answer) => {
    vi.spyOn(globalThis, 'fetch').mockImplementation(answer)
    const store = createAppStore()
    const result = await store.dispatch(fetchProperties({}))
    expect(fetchProperties.rejected.match(result)).toBe(true)
    expect(selectPropertiesError(store.getState())).toBe('Failed to load properties')
  })

  it('replaces an updated property in the list and in the open one, and drops a deleted one', async () => {
    const store = createAppStore()
    mockFetch((c) => {
      if (c.method === 'GET' && c.path === '/admin/real-estate/properties') return [200, { data: [property('a', 'A'), property('b', 'B')], total: 2 }]
      if (c.method === 'GET') return [200, { data: { ...property('a', 'A'), units: [] } }]
      if (c.method === 'PATCH') return [200, { data: { ...property('a', 'A2'), units: [] } }]
      return [200, { data: { id: 'b' } }]
    })
    await store.dispatch(fetchProperties({}))
    await store.dispatch(fetchPropertyDetail('a'))
    await store.dispatch(updateProperty({ id: 'a', body: { title: 'A2' } }))
    expect(selectProperties(store.getState()).map((p) => p.title)).toEqual(['A2', 'B'])
    expect(selectCurrentProperty(store.getState())?.title).toBe('A2')
    const removed = await store.dispatch(deleteProperty('b'))
    expect(removed.payload).toBe('b')
    expect(selectProperties(store.getState()).map((p) => p.id)).toEqual(['a'])
  })

  it('is busy while a create runs, rejects each refused change with the reason and a failed read with its text', async () => {
    let release: () => void = () => {}
    const gate = new Promise<void>((r) => (release = r))
    vi.spyOn(globalThis, 'fetch').mockImplementation(async () => {
      await gate
      return new Response(JSON.stringify({ message: 'no' }), { status: 422 })
    })
    const store = createAppStore()
    const creating = store.dispatch(createProperty({ title: 'X' }))
    expect(selectPropertiesActionLoading(store.getState())).toBe(true)
    release()
    expect((await creating).payload).toBe('no')
    expect(selectPropertiesActionLoading(store.getState())).toBe(false)
    expect((await store.dispatch(updateProperty({ id: 'a', body: {} }))).payload).toBe('no')
    expect((await store.dispatch(deleteProperty('a'))).payload).toBe('Failed to delete property')
    expect((await store.dispatch(fetchPropertyDetail('a'))).payload).toBe('Failed to load property')
    expect((await store.dispatch(addPropertyUnit({ propertyId: 'a', body: {} }))).payload).toBe('no')
  })

  it('posts a unit to its property', async () => {
    const calls = mockFetch(() => [201, { data: { id: 'u1', unitNumber: '101' } }])
    const result = await createAppStore().dispatch(addPropertyUnit({ propertyId: 'p/1', body: { unitNumber: '101', currency: 'USD' } }))
    expect(result.payload).toEqual({ id: 'u1', unitNumber: '101' })
    expect(calls[0]).toMatchObject({ method: 'POST', path: '/admin/real-estate/properties/p%2F1/units', body: { unitNumber: '101', currency: 'USD' } })
  })
})

describe('property options slice', () => {
  it('keeps each list apart through fetch, create, update and delete', async () => {
    const store = createAppStore()
    const calls = mockFetch((c) => {
      if (c.method === 'GET' && c.search === '?listType=purpose') return [200, { data: [{ id: 'p1', listType: 'purpose', name: 'For Rent' }] }]
      if (c.method === 'GET') return [200, { data: [{ id: 't1', listType: 'property_type', name: 'House' }] }]
      if (c.method === 'POST') return [201, { data: { id: 't2', ...(c.body as object) } }]
      if (c.method === 'PATCH') return [200, { data: { id: 't1', listType: 'property_type', name: 'Detached House' } }]
      return [200, { data: { id: 't2' } }]
    })
    const names = (listType: 'property_type' | 'purpose' | 'furnishing') =>
      selectOptionsOf(listType)(store.getState()).map((o) => o.name)

    await store.dispatch(fetchPropertyOptions('property_type'))
    await store.dispatch(fetchPropertyOptions('purpose'))
    expect([names('property_type'), names('purpose'), names('furnishing')]).toEqual([['House'], ['For Rent'], []])

    await store.dispatch(createPropertyOption({ listType: 'property_type', name: 'Townhouse' }))
    expect(names('property_type')).toEqual(['House', 'Townhouse'])
    await store.dispatch(updatePropertyOption({ id: 't1', name: 'Detached House' }))
    expect(names('property_type')).toEqual(['Detached House', 'Townhouse'])
    await store.dispatch(deletePropertyOption({ id: 't2', listType: 'property_type' }))
    expect([names('property_type'), names('purpose')]).toEqual([['Detached House'], ['For Rent']])
    expect(calls.map((c) => `${c.method} ${c.path}`).slice(2)).toEqual([
      'POST /admin/real-estate/property-options',
      'PATCH /admin/real-estate/property-options/t1',
      'DELETE /admin/real-estate/property-options/t2',
    ])
    expect(calls[3].body).toEqual({ name: 'Detached House' })
  })

  it.each([
    ['fetch', () => fetchPropertyOptions('furnishing'), 'Failed to load options'],
    ['create', () => createPropertyOption({ listType: 'purpose', name: 'X' }), 'Failed to add option'],
    ['update', () => updatePropertyOption({ id: 'x', name: 'Y' }), 'Failed to update option'],
    ['delete', () => deletePropertyOption({ id: 'x', listType: 'purpose' }), 'Failed to delete option'],
  ])('a refused %s rejects with its text and changes no list', async (_what, action, text) => {
    mockFetch(() => [409, { message: 'taken' }])
    const store = createAppStore()
    const before = store.getState().admin.realEstatePropertyOptions.byListType
    const result = await store.dispatch(action() as never)
    expect((result as { payload: unknown }).payload).toBe(text)
    expect(store.getState().admin.realEstatePropertyOptions.byListType).toEqual(before)
  })
})
