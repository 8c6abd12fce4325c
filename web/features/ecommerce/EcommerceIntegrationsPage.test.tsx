import { act, fireEvent, screen, within } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { toast } from 'sonner'
import { createStoreWith } from '@core/store'
import { renderRoutes, signIn } from '@core/testing'
import { windowNav } from '@core/windowNav'
import ecommerceReducer from './ecommerceSlice'
import EcommerceIntegrationsPage from './EcommerceIntegrationsPage'

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

type Routes = Record<string, [number, unknown]>

function serve(routes: Routes) {
  const calls: string[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const key = `${init?.method ?? 'GET'} ${url.pathname.replace('/api/v1', '')}`
    calls.push(`${key}${url.search}`)
    const [status, body] = routes[key] ?? [404, { message: 'missing' }]
    return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  })
  return calls
}

const base = (allowed: string[], connections: unknown[] = []): Routes => ({
  'GET /admin/ecommerce': [200, { data: connections }],
  'GET /admin/ecommerce/allowed-platforms': [200, { data: allowed }],
  'GET /admin/ecommerce/sync-targets': [200, { data: ['pos_orders'] }],
  'GET /admin/projects': [200, { data: [] }],
})

async function open(routes: Routes, path = '/admin/ecommerce-integrations') {
  signIn({ role: 'admin' })
  const calls = serve(routes)
  const store = createStoreWith({ admin: { ecommerce: ecommerceReducer } })
  const view = await renderRoutes([{ path: '/admin/ecommerce-integrations', element: <EcommerceIntegrationsPage /> }], path, store)
  await act(async () => {
    await new Promise((r) => setTimeout(r, 0))
  })
  return { ...view, calls }
}

describe('EcommerceIntegrationsPage', () => {
  it('shows allowed and connected platforms with their notes, and a still-connected one stays syncable', async () => {
    await open(
      base(['shopify', 'amazon'], [{ platform: 'etsy', storeUrl: 'https://etsy.example.com', lastSyncAt: null, lastSyncError: 'Order #9: unknown SKU X', syncTarget: 'pos_orders', projectId: null }]),
    )
    const cards = screen.getAllByRole('article').map((a) => a.getAttribute('aria-label'))
    expect(cards).toEqual(['Shopify', 'Amazon', 'Etsy'])
    const shopify = screen.getByRole('article', { name: 'Shopify' })
    expect(within(shopify).getByText('Connects via secure OAuth — no API keys needed')).toBeTruthy()
    expect(within(shopify).getByRole('button', { name: 'Connect with Shopify' })).toBeTruthy()
    const amazon = screen.getByRole('article', { name: 'Amazon' })
    expect(within(amazon).getByText(/Amazon's developer\/partner approval first/)).toBeTruthy()
    const etsy = screen.getByRole('article', { name: 'Etsy' })
    expect(within(etsy).getByText('Last sync failed: Order #9: unknown SKU X')).toBeTruthy()
    expect(within(etsy).getByRole('button', { name: 'Sync Now' })).toBeTruthy()
    expect(within(etsy).getByRole('button', { name: 'Reconnect' })).toBeTruthy()
  })

  it('says so when the business may use no platform', async () => {
    await open(base([]))
    expect(screen.getByText(/doesn't have permission to connect any store platforms yet/)).toBeTruthy()
  })

  it('needs a Shopify store address and sends the window only to a trusted consent address', async () => {
    const assign = vi.spyOn(windowNav, 'assign').mockImplementation(() => {})
    const error = vi.spyOn(toast, 'error').mockImplementation(() => 'id')
    const routes = base(['shopify', 'wix'])
    routes['GET /admin/ecommerce/shopify/auth-url'] = [200, { url: 'https://evil.example.com/steal' }]
    routes['GET /admin/ecommerce/wix/auth-url'] = [200, { url: 'http://127.0.0.1:8080/api/v1/ecommerce/wix/consent?state=s' }]
    const { calls } = await open(routes)

    fireEvent.click(screen.getByRole('button', { name: 'Connect with Shopify' }))
    const authorize = screen.getByRole('button', { name: 'Authorize with Shopify' })
    expect((authorize as HTMLButtonElement).disabled).toBe(true)
    fireEvent.change(screen.getByLabelText('Store URL'), { target: { value: ' demo.myshopify.com ' } })
    await act(async () => fireEvent.click(authorize))
    expect(calls).toContain('GET /admin/ecommerce/shopify/auth-url?shop=demo.myshopify.com')
    expect(assign).not.toHaveBeenCalled()
    expect(error).toHaveBeenCalledWith('Failed to initiate OAuth')
    expect(screen.queryByRole('dialog')).toBeNull()

    fireEvent.click(screen.getByRole('button', { name: 'Connect with Wix' }))
    const wix = screen.getByRole('button', { name: 'Authorize with Wix' })
    expect((wix as HTMLButtonElement).disabled).toBe(false)
    await act(async () => fireEvent.click(wix))
    expect(assign).toHaveBeenCalledWith('http://127.0.0.1:8080/api/v1/ecommerce/wix/consent?state=s')
  })

  it('reads the return once: toasts the platform, clears the query and reloads the connections', async () => {
    const success = vi.spyOn(toast, 'success').mockImplementation(() => 'id')
    const { calls, router } = await open(base(['woocommerce']), '/admin/ecommerce-integrations?connected=woocommerce')
    expect(success).toHaveBeenCalledWith('WooCommerce connected successfully!')
    expect(router.state.location.search).toBe('')
    expect(calls.filter((c) => c === 'GET /admin/ecommerce')).toHaveLength(2)
  })

  it('connects with credentials and toasts the store refusal', async () => {
    const error = vi.spyOn(toast, 'error').mockImplementation(() => 'id')
    const routes = base(['woocommerce'])
    routes['POST /admin/ecommerce/woocommerce/connect'] = [422, { message: 'Credentials were rejected by the store' }]
    await open(routes)
    fireEvent.click(screen.getByRole('button', { name: 'Connect' }))
    expect(screen.getByLabelText('Consumer Secret').getAttribute('type')).toBe('password')
    fireEvent.change(screen.getByLabelText('Store URL'), { target: { value: 'https://shop.example.com' } })
    await act(async () => fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Connect' })))
    expect(error).toHaveBeenCalledWith('Credentials were rejected by the store')
    expect(screen.getByRole('dialog')).toBeTruthy()
  })
})
