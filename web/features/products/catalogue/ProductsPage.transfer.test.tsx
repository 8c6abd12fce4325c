import { render, screen, waitFor } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import type { User } from '@core/types'
import { exportCsv } from '@ui/export/exportCsv'
import ProductsPage from './ProductsPage'

vi.setConfig({ testTimeout: 20000 })
vi.mock('@ui/export/exportCsv', () => ({ exportCsv: vi.fn() }))

const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

// 1,200 products in the catalogue; the list answers the page asked for.
const all = Array.from({ length: 1200 }, (_, i) => ({ id: `p${i}`, name: `Item ${i}`, sku: `S-${i}`, price: 1, stock: 1, status: 'active' }))

function mockServer() {
  const lists: URLSearchParams[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input) => {
    const url = new URL(String(input))
    if (url.pathname.endsWith('/admin/products')) {
      lists.push(url.searchParams)
      const page = Number(url.searchParams.get('page'))
      const limit = Number(url.searchParams.get('limit'))
      return json(200, { data: all.slice((page - 1) * limit, page * limit), total: all.length })
    }
    return json(200, { data: [] })
  })
  return lists
}

async function renderPage(user: Partial<User>) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'User', ...user }))
  render(
    <Provider store={createAppStore()}>
      <ProductsPage />
    </Provider>,
  )
  await screen.findByText('Item 0')
}

describe('ProductsPage import and export', () => {
  afterEach(() => {
    vi.restoreAllMocks()
    vi.mocked(exportCsv).mockReset()
    localStorage.clear()
  })

  it('exports the selected rows of the page, else the whole filtered list', async () => {
    const lists = mockServer()
    await renderPage({ role: 'admin', permissionCodes: [] })
    for (const name of ['Item 1', 'Item 2', 'Item 3']) await userEvent.click(screen.getByRole('checkbox', { name: `Select ${name}` }))
    await userEvent.click(screen.getByRole('button', { name: /^Export/ }))
    expect(exportCsv).toHaveBeenCalledTimes(1)
    const [name, headers, rows] = vi.mocked(exportCsv).mock.calls[0]
    expect(name).toBe('products_selected_3')
    expect(headers[0]).toBe('Name')
    expect(rows.map((r) => r[0])).toEqual(['Item 1', 'Item 2', 'Item 3'])

    await userEvent.click(screen.getByRole('button', { name: 'Clear' }))
    lists.length = 0
    await userEvent.click(screen.getByRole('button', { name: /^Export/ }))
    await waitFor(() => expect(exportCsv).toHaveBeenCalledTimes(2))
    const [allName, , allRows] = vi.mocked(exportCsv).mock.calls[1]
    expect(allName).toBe('products')
    expect(allRows).toHaveLength(1200)
    expect(lists.map((q) => [q.get('page'), q.get('limit')])).toEqual([
      ['1', '500'],
      ['2', '500'],
      ['3', '500'],
    ])
  })

  it('offers Import only with the bulk operations code', async () => {
    mockServer()
    await renderPage({ role: 'manager', permissionCodes: ['manage_products'] })
    expect(screen.queryByRole('button', { name: 'Import' })).not.toBeInTheDocument()
    expect(screen.getByRole('button', { name: /^Export/ })).toBeInTheDocument()
  })
})
