import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { combineReducers, configureStore } from '@reduxjs/toolkit'
import { Provider } from 'react-redux'
import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { toast } from 'sonner'
import { apiServerUrl } from '@core/config'
import { windowNav } from '@core/windowNav'
import googleSheetsReducer, { initialState, saveSheetConnection, syncedAgo, trustedAuthUrl } from './googleSheetsSlice'
import { SheetConnectionControl, type SheetModuleConfig } from './sheet-connection'

vi.setConfig({ testTimeout: 15000 })
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

const config: SheetModuleConfig = {
  module: 'products',
  title: 'Products',
  returnTo: '/admin/products',
  fields: [
    { key: 'name', label: 'Name', required: true },
    { key: 'sku', label: 'SKU' },
  ],
  noun: 'products',
  templateText: 'Download our product template with the correct column layout',
  tip: 'Row 1 should be headers.',
  downloadTemplate: vi.fn(),
}

function makeStore() {
  return configureStore({ reducer: { admin: combineReducers({ googleSheets: googleSheetsReducer }) } })
}

function renderControl(store = makeStore()) {
  render(
    <Provider store={store}>
      <SheetConnectionControl config={config} canManage />
    </Provider>,
  )
  return store
}

/** Answers by path; anything else is a 404. */
function serve(routes: Record<string, unknown>) {
  return (input: RequestInfo | URL, init?: RequestInit) => {
    const url = new URL(String(input))
    const key = `${init?.method ?? 'GET'} ${url.pathname.replace(/^\/api\/v1/, '')}`
    return Promise.resolve(key in routes ? json(200, { data: routes[key] }) : json(404, { message: 'Not found' }))
  }
}

describe('synced time', () => {
  const now = Date.parse('2026-01-10T12:00:00Z')
  it.each([
    [undefined, 'Never'],
    ['2026-01-10T11:59:30Z', 'Just now'],
    ['2026-01-10T11:15:00Z', '45m ago'],
    ['2026-01-10T10:30:00Z', '1h ago'],
    ['2026-01-09T12:30:00Z', '23h ago'],
    ['2026-01-07T11:00:00Z', '3d ago'],
  ])('%s reads %s', (at, text) => {
    expect(syncedAgo(at, now)).toBe(text)
  })
})

describe('consent address', () => {
  it.each([
    [`${apiServerUrl}/api/v1/google-sheets/consent?state=x`, true],
    ['https://evil.test/consent', false],
    ['javascript:alert(1)', false],
    ['/relative/path', false],
  ])('%s is trusted: %s', (url, trusted) => {
    expect(trustedAuthUrl(url, [apiServerUrl])).toBe(trusted)
  })
})

describe('googleSheets save', () => {
  const fetchMock = vi.fn<typeof fetch>()
  beforeEach(() => vi.stubGlobal('fetch', fetchMock))
  afterEach(() => {
    vi.unstubAllGlobals()
    fetchMock.mockReset()
  })

  it('puts a module connection in moduleConnection and a project one in connections', async () => {
    const store = makeStore()
    fetchMock.mockResolvedValueOnce(json(201, { data: { id: 'm1', module: 'products', spreadsheetId: 's', spreadsheetName: 'S', sheetName: '', columnMapping: {} } }))
    await store.dispatch(saveSheetConnection({ module: 'products', spreadsheetId: 's', spreadsheetName: 'S', sheetName: '', columnMapping: { name: 'A' } }))
    expect(store.getState().admin.googleSheets.moduleConnection?.id).toBe('m1')
    expect(store.getState().admin.googleSheets.connections).toEqual([])

    fetchMock.mockResolvedValueOnce(json(201, { data: { id: 'p1', projectId: '9', spreadsheetId: 's', spreadsheetName: 'S', sheetName: 'T', columnMapping: {} } }))
    await store.dispatch(saveSheetConnection({ projectId: '9', spreadsheetId: 's', spreadsheetName: 'S', sheetNames: ['T'], columnMapping: {} }))
    expect(store.getState().admin.googleSheets.connections.map((c) => c.id)).toEqual(['p1'])
    expect(store.getState().admin.googleSheets.moduleConnection?.id).toBe('m1')

    fetchMock.mockResolvedValueOnce(json(422, { message: 'Unknown tab' }))
    const refused = await store.dispatch(saveSheetConnection({ module: 'products', spreadsheetId: 's', spreadsheetName: 'S', sheetName: 'X', columnMapping: {} }))
    expect(refused.payload).toBe('Unknown tab')
    expect(store.getState().admin.googleSheets.error).toBe('Unknown tab')
    expect(initialState.oauthConnected).toBe(false)
  })
})

describe('SheetConnectionControl', () => {
  const fetchMock = vi.fn<typeof fetch>()
  beforeEach(() => {
    vi.stubGlobal('fetch', fetchMock)
    window.history.replaceState(null, '', '/admin/products')
  })
  afterEach(() => {
    vi.unstubAllGlobals()
    vi.restoreAllMocks()
    fetchMock.mockReset()
    vi.mocked(toast.success).mockReset()
    vi.mocked(toast.error).mockReset()
  })

  it('shows a connection synced 90 minutes ago', async () => {
    const at = new Date(Date.now() - 90 * 60_000).toISOString()
    fetchMock.mockImplementation(
      serve({
        'GET /admin/google-sheets/status': { connected: true, email: 'me@x.test' },
        'GET /admin/google-sheets/module-connections/products': { id: 'c1', module: 'products', spreadsheetId: 's', spreadsheetName: 'Stock List', sheetName: '', columnMapping: {}, lastSyncAt: at },
      }),
    )
    renderControl()
    expect(await screen.findByText('Stock List')).toBeInTheDocument()
    expect(screen.getByText('Synced 1h ago')).toBeInTheDocument()
    expect(screen.getByRole('button', { name: 'Sync now' })).toBeInTheDocument()
  })

  it('names the rows a sync left out for a cell it could not read', async () => {
    const connection = { id: 'c1', module: 'products', spreadsheetId: 's', spreadsheetName: 'Stock List', sheetName: '', columnMapping: {} }
    fetchMock.mockImplementation(
      serve({
        'GET /admin/google-sheets/status': { connected: true, email: 'me@x.test' },
        'GET /admin/google-sheets/module-connections/products': connection,
        'POST /admin/google-sheets/connections/c1/sync': { count: 1, errors: ['Row 3: Price "abc" is not a number'] },
      }),
    )
    renderControl()
    await userEvent.click(await screen.findByRole('button', { name: 'Sync now' }))
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith('Sync complete'))
    expect(toast.warning).toHaveBeenCalledWith('1 row was not imported', expect.objectContaining({ description: 'Row 3: Price "abc" is not a number' }))
  })

  it('toasts a refused consent and leaves the address without the query', async () => {
    window.history.replaceState(null, '', '/admin/products?googleError=access_denied&page=2')
    fetchMock.mockImplementation(serve({ 'GET /admin/google-sheets/status': { connected: false }, 'GET /admin/google-sheets/module-connections/products': null }))
    renderControl()
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith('Google connection failed: access denied'))
    expect(window.location.search).toBe('?page=2')
  })

  it('sends the window only to a trusted consent address', async () => {
    const assign = vi.spyOn(windowNav, 'assign').mockImplementation(() => undefined)
    let url = 'https://evil.test/consent'
    fetchMock.mockImplementation((input, init) => {
      if (String(input).includes('/auth-url')) return Promise.resolve(json(200, { data: { url } }))
      return serve({ 'GET /admin/google-sheets/status': { connected: false }, 'GET /admin/google-sheets/module-connections/products': null })(input, init)
    })
    renderControl()
    await userEvent.click(await screen.findByRole('button', { name: /Connect Sheet/ }))
    await userEvent.click(await screen.findByRole('button', { name: 'Connect Google Account' }))
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith('Failed to get Google auth URL'))
    expect(assign).not.toHaveBeenCalled()
    const authCall = fetchMock.mock.calls.find(([u]) => String(u).includes('/auth-url'))
    expect(String(authCall?.[0])).toContain('returnTo=%2Fadmin%2Fproducts')

    url = `${apiServerUrl}/api/v1/google-sheets/consent?state=abc`
    await userEvent.click(screen.getByRole('button', { name: 'Connect Google Account' }))
    await waitFor(() => expect(assign).toHaveBeenCalledWith(url))
  })

  it('walks account, sheet and mapping, refusing an unmapped Name, then saves', async () => {
    const posted: unknown[] = []
    fetchMock.mockImplementation((input, init) => {
      if (init?.method === 'POST') {
        posted.push(JSON.parse(String(init.body)))
        return Promise.resolve(json(201, { data: { id: 'c9', module: 'products', spreadsheetId: 's1', spreadsheetName: 'Stock', sheetName: 'Tab B', columnMapping: {} } }))
      }
      return serve({
        'GET /admin/google-sheets/status': { connected: true, email: 'me@x.test' },
        'GET /admin/google-sheets/module-connections/products': null,
        'GET /admin/google-sheets/spreadsheets': [
          { id: 's1', name: 'Stock' },
          { id: 's2', name: 'Clients' },
        ],
        'GET /admin/google-sheets/spreadsheets/s1/tabs': [
          { id: 't1', title: 'Tab A' },
          { id: 't2', title: 'Tab B' },
        ],
      })(input, init)
    })
    renderControl()
    await userEvent.click(await screen.findByRole('button', { name: /Connect Sheet/ }))
    const sheets = await screen.findByRole('listbox', { name: 'Spreadsheets' })
    await userEvent.type(screen.getByPlaceholderText('Search spreadsheets…'), 'stO')
    expect(within(sheets).queryByText('Clients')).not.toBeInTheDocument()
    await userEvent.click(within(sheets).getByText('Stock'))
    const tabs = await screen.findByRole('listbox', { name: 'Tabs' })
    expect(within(tabs).getByText('First sheet (default)')).toBeInTheDocument()
    await userEvent.click(await within(tabs).findByText('Tab B'))
    await userEvent.click(screen.getByRole('button', { name: 'Map Columns' }))

    await userEvent.selectOptions(screen.getByLabelText('Name'), '')
    await userEvent.click(screen.getByRole('button', { name: 'Connect & Sync' }))
    expect(toast.error).toHaveBeenCalledWith('Please map required fields: Name')
    expect(posted).toEqual([])

    await userEvent.selectOptions(screen.getByLabelText('Name'), 'C')
    await userEvent.click(screen.getByRole('button', { name: 'Connect & Sync' }))
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith('Google Sheet connected! Syncing products…'))
    expect(posted).toEqual([
      { module: 'products', spreadsheetId: 's1', spreadsheetName: 'Stock', sheetName: 'Tab B', columnMapping: { name: 'C', sku: 'B' } },
    ])
  })
})
