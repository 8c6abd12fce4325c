import { act, render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { toast, Toaster } from 'sonner'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { setActiveBranch } from '@core/branchSlice'
import type { BusinessBranch } from './myBusinessesSlice'
import { businessEntries, entriesOnPage, isActiveEntry, pageCount, searchEntries } from './myBusinessesRules'
import MyBusinessesPage from './MyBusinessesPage'

vi.setConfig({ testTimeout: 20000 })

const refreshBranches = vi.fn(async () => {})
vi.mock('@core/shell/LayoutProvider', () => ({ useLayoutContext: () => ({ refreshBranches }) }))
const exportCsv = vi.fn()
vi.mock('@ui/export/exportCsv', () => ({ exportCsv: (...args: unknown[]) => exportCsv(...args) }))

const entry = (id: string, name: string, country: string | null = null, isMain = false): BusinessBranch => ({
  id,
  name,
  phone: null,
  country,
  isMain,
  businessType: 'Retail Store',
  status: 'Active',
})

const main = { ...entry('m', 'Demo Business', 'United States', true), phone: '+12025550100' }

interface Call {
  method: string
  path: string
  body: unknown
  branchHeader: string | null
}

function mockServer(branches: BusinessBranch[], refuse: Record<string, string> = {}) {
  const calls: Call[] = []
  const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const path = url.pathname.replace('/api/v1', '')
    const method = init?.method ?? 'GET'
    const headers = new Headers(init?.headers)
    calls.push({
      method,
      path,
      body: typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined,
      branchHeader: headers.get('X-Branch-Id'),
    })
    const refusal = refuse[`${method} ${path}`]
    if (refusal) return json(422, { message: refusal })
    if (method === 'GET' && path === '/admin/branches') return json(200, { data: { main, branches } })
    return json(200, { data: {} })
  })
  return calls
}

function renderPage() {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Me', role: 'admin', permissionCodes: [] }))
  const store = createAppStore()
  const router = createMemoryRouter([{ path: '/', element: <MyBusinessesPage /> }])
  render(
    <Provider store={store}>
      <RouterProvider router={router} />
      <Toaster />
    </Provider>,
  )
  return store
}

const cardNames = () => screen.getAllByRole('article').map((a) => a.getAttribute('aria-label'))

beforeEach(() => {
  refreshBranches.mockClear()
  exportCsv.mockClear()
})

afterEach(() => {
  vi.restoreAllMocks()
  toast.dismiss()
  localStorage.clear()
})

describe('business list rules', () => {
  const branches = Array.from({ length: 11 }, (_, i) => entry(`b${i + 1}`, `Branch ${i + 1}`))
  const all = businessEntries(main, branches)

  it('twelve entries make two pages: eleven cards and one', () => {
    expect(pageCount(all.length)).toBe(2)
    expect(entriesOnPage(all, 1)).toHaveLength(11)
    expect(entriesOnPage(all, 2).map((e) => e.id)).toEqual(['b11'])
    expect(pageCount(0)).toBe(1)
  })

  it.each([
    ['lahore', ['l1', 'l2']],
    ['LAHORE', ['l1', 'l2']],
    ['  karachi ', ['k1']],
    ['', ['m', 'l1', 'l2', 'k1', 'n1']],
    ['nowhere', []],
  ])('a search for %j finds %j by name or location', (text, ids) => {
    const list = businessEntries(main, [
      entry('l1', 'Mall Road', 'Lahore'),
      entry('l2', 'Lahore Cantt'),
      entry('k1', 'Clifton', 'Karachi, Sindh'),
      entry('n1', 'Kiosk'),
    ])
    expect(searchEntries(list, text).map((e) => e.id)).toEqual(ids)
  })

  it.each([
    [null, 'm', true],
    [null, 'b1', false],
    [{ id: 'b1', name: 'Branch 1', isMain: false, isSuperAdmin: false }, 'b1', true],
    [{ id: 'b1', name: 'Branch 1', isMain: false, isSuperAdmin: false }, 'm', false],
    [{ id: 'm', name: 'Demo Business', isMain: true, isSuperAdmin: false }, 'm', true],
  ])('active branch %j: card %s active is %s', (active, id, want) => {
    expect(isActiveEntry(all.find((e) => e.id === id) as BusinessBranch, active)).toBe(want)
  })
})

describe('MyBusinessesPage', () => {
  it('shows eleven cards a page and exports every entry while a search narrows them', async () => {
    mockServer(Array.from({ length: 11 }, (_, i) => entry(`b${i + 1}`, `Branch ${i + 1}`, i === 4 ? 'Boston' : null)))
    renderPage()
    const user = userEvent.setup()
    await screen.findByRole('article', { name: 'Demo Business' })
    expect(cardNames()).toHaveLength(11)
    await user.click(screen.getByRole('button', { name: '2' }))
    expect(cardNames()).toEqual(['Branch 11'])
    // The search field reports its empty text once after mounting: that must not turn the page back.
    await act(() => new Promise((resolve) => setTimeout(resolve, 600)))
    expect(cardNames()).toEqual(['Branch 11'])
    expect(screen.getByRole('button', { name: 'Next' })).toHaveProperty('disabled', true)

    await user.type(screen.getByPlaceholderText('Search by name or location...'), 'boston')
    await waitFor(() => expect(cardNames()).toEqual(['Branch 5']))
    expect(screen.queryByRole('navigation', { name: 'Pages' })).toBeNull()
    await user.click(screen.getByRole('button', { name: 'Export' }))
    const [name, headers, rows] = exportCsv.mock.calls[0] as [string, string[], string[][]]
    expect(name).toBe('businesses')
    expect(headers).toEqual(['Name', 'Type', 'Status', 'Main'])
    expect(rows).toHaveLength(12)
    expect(rows[0]).toEqual(['Demo Business', 'Retail Store', 'Active', 'Yes'])
  })

  it('switches between the main business and a branch', async () => {
    mockServer([entry('b1', 'Downtown', 'Chicago')])
    const store = renderPage()
    const user = userEvent.setup()
    const mainCard = await screen.findByRole('article', { name: 'Demo Business' })
    const branchCard = screen.getByRole('article', { name: 'Downtown' })
    expect(within(mainCard).getByRole('button', { name: 'Active' })).toBeTruthy()
    expect(within(mainCard).queryByRole('button', { name: /Delete/ })).toBeNull()
    await user.click(within(branchCard).getByRole('button', { name: 'Switch' }))
    expect(store.getState().branch.activeBranch).toMatchObject({ id: 'b1', name: 'Downtown', isMain: false })
    expect(within(branchCard).getByRole('button', { name: 'Active' })).toBeTruthy()
    await user.click(within(mainCard).getByRole('button', { name: 'Switch' }))
    expect(store.getState().branch.activeBranch).toBeNull()
  })

  it('adds a branch with the main location prefilled, and shows a refusal twice', async () => {
    const calls = mockServer([], { 'POST /admin/branches': 'Branch name is taken' })
    renderPage()
    const user = userEvent.setup()
    await screen.findByRole('article', { name: 'Demo Business' })
    await user.click(screen.getByRole('button', { name: 'Add Branch' }))
    const dialog = await screen.findByRole('dialog', { name: 'Add Branch Location' })
    expect((within(dialog).getByLabelText('Location / City') as HTMLInputElement).value).toBe('United States')
    const submit = within(dialog).getByRole('button', { name: 'Add Branch' })
    expect(submit).toHaveProperty('disabled', true)
    await user.type(within(dialog).getByLabelText('Branch Name *'), '  Downtown ')
    await user.clear(within(dialog).getByLabelText('Location / City'))
    await user.click(submit)
    expect(await within(dialog).findByRole('alert')).toHaveProperty('textContent', 'Branch name is taken')
    await waitFor(() => expect(screen.getAllByText('Branch name is taken')).toHaveLength(2))
    expect(calls.find((c) => c.method === 'POST')?.body).toEqual({ name: 'Downtown' })
    expect(refreshBranches).not.toHaveBeenCalled()
  })

  it('edits the primary business through the settings of the main business, even inside a branch', async () => {
    const calls = mockServer([entry('b1', 'Downtown', 'Chicago')])
    const store = renderPage()
    store.dispatch(setActiveBranch({ id: 'b1', name: 'Downtown', isMain: false, isSuperAdmin: false }))
    const user = userEvent.setup()
    const mainCard = await screen.findByRole('article', { name: 'Demo Business' })
    await user.click(within(mainCard).getByRole('button', { name: 'Edit' }))
    const dialog = await screen.findByRole('dialog', { name: 'Edit Primary Business' })
    const location = within(dialog).getByLabelText('Location / City') as HTMLInputElement
    expect(location.value).toBe('United States')
    await user.clear(location)
    await user.type(location, 'Canada')
    await user.click(within(dialog).getByRole('button', { name: 'Save Changes' }))
    await screen.findByText('Business updated')
    const patch = calls.find((c) => c.method === 'PATCH')
    expect(patch).toMatchObject({ path: '/admin/settings', branchHeader: 'm' })
    expect(patch?.body).toEqual({ name: 'Demo Business', phone: '+12025550100', country: 'Canada' })
    expect(refreshBranches).toHaveBeenCalled()
    expect(store.getState().branch.activeBranch).toMatchObject({ id: 'b1' })
  })

  it('deleting the active branch returns to the main business before the request goes', async () => {
    const calls = mockServer([entry('b1', 'Downtown', 'Chicago')])
    const store = renderPage()
    store.dispatch(setActiveBranch({ id: 'b1', name: 'Downtown', isMain: false, isSuperAdmin: false }))
    const user = userEvent.setup()
    const card = await screen.findByRole('article', { name: 'Downtown' })
    await user.click(within(card).getByRole('button', { name: 'Delete Downtown' }))
    const dialog = await screen.findByRole('dialog', { name: 'Delete Branch' })
    await user.click(within(dialog).getByRole('button', { name: 'Delete' }))
    await screen.findByText('Branch deleted')
    const del = calls.find((c) => c.method === 'DELETE')
    expect(del).toMatchObject({ path: '/admin/branches/b1', branchHeader: null })
    expect(store.getState().branch.activeBranch).toBeNull()
    expect(refreshBranches).toHaveBeenCalled()
  })
})
