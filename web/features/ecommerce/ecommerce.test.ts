import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import { trustedAuthUrl } from '@ui/googleSheetsSlice'
import { arrivalOf, authUrlPath, ecommercePlatforms, shownPlatforms, targetChange } from './ecommercePlatforms'
import ecommerceReducer, {
  connectPlatform,
  disconnectPlatform,
  fetchAuthUrl,
  fetchConnections,
  selectEcommerce,
  setSyncTarget,
  syncPlatform,
  type EcommerceConnection,
} from './ecommerceSlice'

afterEach(() => vi.restoreAllMocks())

type Answer = (method: string, path: string, body: unknown) => [number, unknown]
function mockFetch(answer: Answer) {
  const calls: { method: string; path: string; search: string; body: unknown }[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const path = url.pathname.replace('/api/v1', '')
    const method = init?.method ?? 'GET'
    const body = typeof init?.body === 'string' && init.body !== '' ? JSON.parse(init.body) : undefined
    calls.push({ method, path, search: url.search, body })
    const [status, out] = answer(method, path, body)
    return new Response(JSON.stringify(out), { status, headers: { 'Content-Type': 'application/json' } })
  })
  return calls
}

const conn = (platform: string, over: Partial<EcommerceConnection> = {}): EcommerceConnection => ({
  platform,
  storeUrl: `https://${platform}.example.com`,
  lastSyncAt: null,
  lastSyncError: null,
  syncTarget: null,
  projectId: null,
  ...over,
})

const store = () => createStoreWith({ admin: { ecommerce: ecommerceReducer } })

describe('platform rules', () => {
  it('holds the 18 platforms in catalogue order, ten of them needing approval', () => {
    expect(ecommercePlatforms.map((p) => p.id)).toEqual([
      'shopify', 'woocommerce', 'bigcommerce', 'wix', 'squarespace', 'magento', 'opencart', 'prestashop', 'amazon',
      'ebay', 'tiktokshop', 'etsy', 'metashops', 'googleshopping', 'daraz', 'lazada', 'shopee', 'walmart',
    ])
    expect(ecommercePlatforms.filter((p) => p.needsApproval)).toHaveLength(10)
    expect(ecommercePlatforms.filter((p) => p.shopField?.required).map((p) => p.id)).toEqual(['shopify'])
  })

  it.each([
    [[], [], []],
    [['amazon', 'shopify'], [], ['shopify', 'amazon']],
    [['woocommerce'], ['walmart', 'woocommerce'], ['woocommerce', 'walmart']],
    [[], ['etsy'], ['etsy']],
  ])('shows allowed %j ∪ connected %j in catalogue order', (allowed, connected, shown) => {
    expect(shownPlatforms(allowed, connected).map((p) => p.id)).toEqual(shown)
  })

  it.each([
    ['pos_orders', undefined, { platformId: 'x', syncTarget: 'pos_orders', projectId: null }],
    ['pos_orders', 'p1', { platformId: 'x', syncTarget: 'pos_orders', projectId: null }],
    ['project_income', undefined, null],
    ['project_income', '', null],
    ['project_income', 'p1', { platformId: 'x', syncTarget: 'project_income', projectId: 'p1' }],
    ['elsewhere', 'p1', null],
  ])('target %s with project %j sends %j', (target, project, sent) => {
    expect(targetChange('x', target, project)).toEqual(sent)
  })

  it.each([
    ['?connected=woocommerce', { kind: 'success', text: 'WooCommerce connected successfully!', connected: 'woocommerce' }],
    ['?connected=mystery', { kind: 'success', text: 'mystery connected successfully!', connected: 'mystery' }],
    ['?error=access_denied', { kind: 'error', text: 'Connection failed: access denied. Please try again.' }],
    ['', null],
  ])('reads the return %s', (search, arrival) => {
    expect(arrivalOf(search)).toEqual(arrival)
  })

  it('encodes the trimmed shop field into the authorisation request', () => {
    expect(authUrlPath('shopify', '  my shop&x=1 ')).toBe('/admin/ecommerce/shopify/auth-url?shop=my%20shop%26x%3D1')
    expect(authUrlPath('wix', '')).toBe('/admin/ecommerce/wix/auth-url?shop=')
  })

  it.each([
    ['http://127.0.0.1:8080/api/v1/ecommerce/shopify/consent?state=a', true],
    ['https://evil.example.com/api/v1/ecommerce/shopify/consent', false],
    ['javascript:alert(1)', false],
    ['http://127.0.0.1:8081/x', false],
  ])('opens %s only from a trusted origin: %s', (url, ok) => {
    expect(trustedAuthUrl(url, ['http://127.0.0.1:8080'])).toBe(ok)
  })
})

describe('adminEcommerce slice', () => {
  it('loads, replaces or appends a connection by platform, and removes it on disconnect', async () => {
    const calls = mockFetch((method, path) => {
      if (method === 'GET' && path === '/admin/ecommerce') return [200, { data: [conn('shopify')] }]
      if (path === '/admin/ecommerce/woocommerce/connect') return [200, { data: conn('woocommerce') }]
      if (path === '/admin/ecommerce/shopify/sync-target') return [200, { data: conn('shopify', { syncTarget: 'pos_orders' }) }]
      if (path === '/admin/ecommerce/shopify/sync') return [200, { data: conn('shopify', { syncTarget: 'pos_orders', lastSyncAt: '2026-12-17T08:00:00Z' }) }]
      if (path === '/admin/ecommerce/shopify/disconnect') return [200, { data: { platform: 'shopify' } }]
      return [404, {}]
    })
    const s = store()
    expect(selectEcommerce(s.getState()).loading).toBe(true)
    await s.dispatch(fetchConnections())
    expect(selectEcommerce(s.getState()).loading).toBe(false)
    await s.dispatch(connectPlatform({ platformId: 'woocommerce', credentials: { storeUrl: 'https://w', apiKey: 'k' } }))
    expect(calls.find((c) => c.path.endsWith('/connect'))?.body).toEqual({ storeUrl: 'https://w', apiKey: 'k' })
    await s.dispatch(setSyncTarget({ platformId: 'shopify', syncTarget: 'pos_orders', projectId: null }))
    const pending = s.dispatch(syncPlatform('shopify'))
    expect(selectEcommerce(s.getState()).syncing).toBe('shopify')
    await pending
    let state = selectEcommerce(s.getState())
    expect(state.syncing).toBeNull()
    expect(state.connections.map((c) => c.platform)).toEqual(['shopify', 'woocommerce'])
    expect(state.connections[0]).toMatchObject({ syncTarget: 'pos_orders', lastSyncAt: '2026-12-17T08:00:00Z' })
    await s.dispatch(disconnectPlatform('shopify'))
    state = selectEcommerce(s.getState())
    expect(state.connections.map((c) => c.platform)).toEqual(['woocommerce'])
  })

  it('rejects with the answer error, else message, else the fixed text', async () => {
    const answers: unknown[] = [{ error: 'Store says no', message: 'm' }, { message: 'Credentials were rejected by the store' }, {}]
    mockFetch(() => [422, answers.shift()])
    const s = store()
    const texts: unknown[] = []
    for (let i = 0; i < 3; i++) texts.push((await s.dispatch(connectPlatform({ platformId: 'woocommerce', credentials: {} }))).payload)
    expect(texts).toEqual(['Store says no', 'Credentials were rejected by the store', 'Failed to connect platform'])
    mockFetch(() => [409, { message: 'Choose a sync target first' }])
    expect((await s.dispatch(syncPlatform('woocommerce'))).payload).toBe('Choose a sync target first')
    expect(selectEcommerce(s.getState()).connections).toEqual([])
  })

  it('reads the authorisation address at the answer top level and throws its message', async () => {
    const answers: [number, unknown][] = [
      [200, { url: 'http://127.0.0.1:8080/api/v1/ecommerce/wix/consent?state=s' }],
      [200, { data: { url: 'http://nested' } }],
      [422, { message: 'Amazon is not configured' }],
    ]
    const calls = mockFetch(() => answers.shift() ?? [500, {}])
    await expect(fetchAuthUrl('wix', ' site ')).resolves.toBe('http://127.0.0.1:8080/api/v1/ecommerce/wix/consent?state=s')
    expect(calls[0].search).toBe('?shop=site')
    await expect(fetchAuthUrl('wix', '')).rejects.toThrow('Failed to get auth URL')
    await expect(fetchAuthUrl('amazon', '')).rejects.toThrow('Amazon is not configured')
  })
})
