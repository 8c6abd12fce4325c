import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { combineReducers, configureStore } from '@reduxjs/toolkit'
import { Provider } from 'react-redux'
import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { toast } from 'sonner'
import googleSheetsReducer from '@ui/googleSheetsSlice'
import { initialTabs, latestSync, SheetConnectionControl } from '@ui/sheet-connection'
import { projectSheetConfig, sheetTemplateRow } from './projectSheetConnection'
import { projectSheetFields } from './projectSheetFields'

vi.setConfig({ testTimeout: 15000 })
vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }))

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

const connection = (id: string, sheetName: string, lastSyncAt?: string) => ({
  id,
  projectId: 'p1',
  spreadsheetId: 'nw',
  spreadsheetName: 'Northwind Orders',
  sheetName,
  columnMapping: { incomeDate: 'A', amount: 'F', taxAmount: 'I' },
  lastSyncAt,
})

const PREVIEW = [
  ['Northwind Home Goods — marketplace orders'],
  ['June 2026'],
  ['Date', 'Order #', 'Order Number', 'Customer', 'Tracking Number', 'Payout', 'QTY', 'Unit Cost', 'Tax', 'Status'],
  ['2026-06-03', 'CO-5101', 'MP-88101', 'Hanna Berg', 'TRK-6101', '180', '2', '45', '4', 'Received'],
]

describe('project connector helpers', () => {
  it('takes the latest sync, the tabs already synced or the first, and a sample row by field list', () => {
    expect(latestSync([{ lastSyncAt: '2026-06-01T10:00:00Z' }, { lastSyncAt: '2026-06-02T09:00:00Z' }, {}])).toBe('2026-06-02T09:00:00Z')
    expect(latestSync([])).toBeUndefined()
    const tabs = [{ title: 'June' }, { title: 'July' }, { title: 'August' }]
    expect(initialTabs(tabs, [connection('a', 'July'), { ...connection('b', 'August'), spreadsheetId: 'other' }], 'nw')).toEqual(['July'])
    expect(initialTabs(tabs, [], 'nw')).toEqual(['June'])
    expect(initialTabs([], [], 'nw')).toEqual([])
    const sales = sheetTemplateRow(projectSheetFields('ecommerce'))
    expect(sales.slice(0, 4)).toEqual(['2024-01-15', 'Avery Lindqvist', 'CON-001', '150.00'])
    const calls = projectSheetFields('call_center')
    expect(sheetTemplateRow(calls)).toEqual(calls.map((f) => (f.key === 'incomeDate' ? '2026-06-01' : '')))
  })
})

describe('project sheet connector', () => {
  const fetchMock = vi.fn<typeof fetch>()
  const onChanged = vi.fn()
  let routes: Record<string, (body: unknown) => unknown>
  const bodies: Array<[string, unknown]> = []

  beforeEach(() => {
    vi.stubGlobal('fetch', fetchMock)
    fetchMock.mockImplementation((input, init) => {
      const url = new URL(String(input))
      const key = `${init?.method ?? 'GET'} ${url.pathname.replace(/^\/api\/v1/, '')}`
      const body = init?.body ? JSON.parse(String(init.body)) : undefined
      bodies.push([key, body])
      const route = routes[key]
      return Promise.resolve(route ? json(key.startsWith('POST /admin/google-sheets/connections') && !key.endsWith('/sync') ? 201 : 200, { data: route(body) }) : json(404, { message: 'Not found' }))
    })
  })
  afterEach(() => {
    fetchMock.mockReset()
    onChanged.mockReset()
    bodies.length = 0
    vi.mocked(toast.success).mockReset()
    vi.mocked(toast.warning).mockReset()
    vi.mocked(toast.error).mockReset()
    vi.unstubAllGlobals()
  })

  function renderConnector(category = 'ecommerce') {
    const store = configureStore({ reducer: { admin: combineReducers({ googleSheets: googleSheetsReducer }) } })
    render(
      <Provider store={store}>
        <SheetConnectionControl config={projectSheetConfig('p1', category, onChanged)} canManage />
      </Provider>,
    )
  }

  it('shows one pill over the connections and syncs and disconnects every one of them', async () => {
    const now = new Date().toISOString()
    let synced: Record<string, number> = { c1: 2, c2: 1 }
    routes = {
      'GET /admin/google-sheets/status': () => ({ connected: true, email: 'owner@x.test' }),
      'GET /admin/google-sheets/connections/p1': () => [connection('c1', 'June', '2026-01-01T00:00:00Z'), connection('c2', 'July', now)],
      'POST /admin/google-sheets/connections/c1/sync': () => ({ count: synced.c1 }),
      'POST /admin/google-sheets/connections/c2/sync': () => ({ count: synced.c2 }),
      'DELETE /admin/google-sheets/connections/c1': () => ({ id: 'c1' }),
      'DELETE /admin/google-sheets/connections/c2': () => ({ id: 'c2' }),
    }
    renderConnector()
    expect(await screen.findByText('Northwind Orders')).toBeInTheDocument()
    expect(screen.getByText('2 tabs')).toBeInTheDocument()
    expect(screen.getByText('Synced Just now')).toBeInTheDocument()

    await userEvent.click(screen.getByRole('button', { name: 'Sync now' }))
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith('Sync complete — 3 records synced'))
    expect(onChanged).toHaveBeenCalledTimes(1)

    synced = { c1: 0, c2: 0 }
    await userEvent.click(screen.getByRole('button', { name: 'Sync now' }))
    await waitFor(() => expect(toast.warning).toHaveBeenCalledWith(expect.stringMatching(/^Sync ran but no new records/), expect.anything()))

    await userEvent.click(screen.getByRole('button', { name: 'Disconnect sheet' }))
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith('Sheet disconnected'))
    expect(bodies.filter(([k]) => k.startsWith('DELETE')).map(([k]) => k).sort()).toEqual([
      'DELETE /admin/google-sheets/connections/c1',
      'DELETE /admin/google-sheets/connections/c2',
    ])
    expect(await screen.findByRole('button', { name: /Connect Sheet/ })).toBeInTheDocument()
  })

  it('connects several tabs with the detected columns after the tax check', async () => {
    routes = {
      'GET /admin/google-sheets/status': () => ({ connected: true, email: 'owner@x.test' }),
      'GET /admin/google-sheets/connections/p1': () => [],
      'GET /admin/google-sheets/spreadsheets': () => [{ id: 'nw', name: 'Northwind Orders' }],
      'GET /admin/google-sheets/spreadsheets/nw/tabs': () => [{ id: 't1', title: 'June' }, { id: 't2', title: 'July' }],
      'GET /admin/google-sheets/spreadsheets/nw/preview': () => PREVIEW,
      'POST /admin/google-sheets/connections': () => [connection('c1', 'June'), connection('c2', 'July')],
    }
    renderConnector()
    await userEvent.click(await screen.findByRole('button', { name: /Connect Sheet/ }))
    await userEvent.click(await within(await screen.findByRole('listbox', { name: 'Spreadsheets' })).findByText('Northwind Orders'))
    const tabs = await screen.findByRole('group', { name: 'Tabs' })
    await waitFor(() => expect(within(tabs).getByLabelText('June')).toBeChecked())
    expect(within(tabs).getByLabelText('July')).not.toBeChecked()
    await userEvent.click(screen.getByRole('button', { name: 'Select all' }))
    expect(screen.getByText(/2 tabs selected/)).toBeInTheDocument()

    await userEvent.click(screen.getByRole('button', { name: 'Map Columns' }))
    expect(await screen.findByLabelText('Customer Order Number')).toHaveValue('B')
    expect(screen.getByLabelText('Order Number')).toHaveValue('C')
    expect(screen.getByLabelText('Payout')).toHaveValue('F')
    const preview = bodies.find(([k]) => k.endsWith('/preview'))
    expect(preview).toBeDefined()

    // No Tax column: a warning whose action connects anyway.
    await userEvent.selectOptions(screen.getByLabelText('Tax'), '')
    await userEvent.click(screen.getByRole('button', { name: 'Connect & Sync' }))
    expect(toast.warning).toHaveBeenCalledTimes(1)
    expect(bodies.some(([k]) => k === 'POST /admin/google-sheets/connections')).toBe(false)
    const options = vi.mocked(toast.warning).mock.calls[0][1] as { action: { label: string; onClick: () => void } }
    expect(options.action.label).toBe('Sync without tax')
    options.action.onClick()

    await waitFor(() => expect(toast.success).toHaveBeenCalledWith('Google Sheet connected — 2 tabs syncing'))
    const saved = bodies.find(([k]) => k === 'POST /admin/google-sheets/connections')?.[1] as Record<string, unknown>
    expect(saved).toMatchObject({ projectId: 'p1', spreadsheetId: 'nw', sheetNames: ['June', 'July'] })
    expect(saved.columnMapping).toMatchObject({ incomeDate: 'A', customerOrderNumber: 'B', orderNumber: 'C', amount: 'F' })
    expect(saved.columnMapping).not.toHaveProperty('taxAmount')
    expect(await screen.findByText('2 tabs')).toBeInTheDocument()
  })

  it('reuses a stored mapping of the spreadsheet and nests the extra fields of a universal project', async () => {
    routes = {
      'GET /admin/google-sheets/status': () => ({ connected: true }),
      'GET /admin/google-sheets/connections/p1': () => [
        { ...connection('c1', 'June'), columnMapping: { incomeDate: 'A', amount: 'C', extra: { keywords: 'G' } } },
      ],
      'GET /admin/google-sheets/spreadsheets': () => [{ id: 'nw', name: 'Northwind Orders' }],
      'GET /admin/google-sheets/spreadsheets/nw/tabs': () => [{ id: 't1', title: 'June' }, { id: 't2', title: 'July' }],
      'POST /admin/google-sheets/connections': () => [connection('c1', 'June')],
    }
    renderConnector('seo')
    await userEvent.click(await screen.findByRole('button', { name: 'Change sheet' }))
    await userEvent.click(await within(await screen.findByRole('listbox', { name: 'Spreadsheets' })).findByText('Northwind Orders'))
    await waitFor(() => expect(screen.getByLabelText('June')).toBeChecked())
    await userEvent.click(screen.getByRole('button', { name: 'Map Columns' }))
    expect(await screen.findByLabelText('Keyword(s)')).toHaveValue('G')
    expect(bodies.some(([k]) => k.endsWith('/preview'))).toBe(false)
    await userEvent.click(screen.getByRole('button', { name: 'Connect & Sync' }))
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith('Google Sheet connected — 1 tab syncing'))
    expect(toast.warning).not.toHaveBeenCalled()  // no tax field
    const saved = bodies.find(([k]) => k === 'POST /admin/google-sheets/connections')?.[1] as Record<string, unknown>
    expect(saved.columnMapping).toEqual({ incomeDate: 'A', amount: 'C', extra: { keywords: 'G' } })
  })
})
