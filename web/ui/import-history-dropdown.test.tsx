import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { combineReducers, configureStore } from '@reduxjs/toolkit'
import { Provider } from 'react-redux'
import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { toast } from 'sonner'
import importBatchesReducer from './importBatchesSlice'
import { ImportHistoryDropdown } from './import-history-dropdown'

// Opening Radix layers with user-event is slow when the whole suite runs in parallel.
vi.setConfig({ testTimeout: 15000 })

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn() } }))

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

const twelve = { id: 7, filename: 'customers.xlsx', rowCount: 12, createdAt: '2025-03-01T10:00:00Z' }
const one = { id: 8, rowCount: 1, createdAt: '2025-03-02T10:00:00Z' }

function renderDropdown(onBatchDeleted = vi.fn()) {
  const store = configureStore({ reducer: { admin: combineReducers({ importBatches: importBatchesReducer }) } })
  render(
    <Provider store={store}>
      <ImportHistoryDropdown module="customers" onBatchDeleted={onBatchDeleted} />
    </Provider>,
  )
  return onBatchDeleted
}

describe('ImportHistoryDropdown', () => {
  const fetchMock = vi.fn<typeof fetch>()
  beforeEach(() => {
    vi.stubGlobal('fetch', fetchMock)
  })
  afterEach(() => {
    vi.unstubAllGlobals()
    fetchMock.mockReset()
    vi.mocked(toast.success).mockReset()
    vi.mocked(toast.error).mockReset()
  })

  const openHistory = () => userEvent.click(screen.getByRole('button', { name: /History/ }))

  it('loads on each opening and lists the batches', async () => {
    fetchMock.mockResolvedValue(json(200, { data: [twelve, one] }))
    renderDropdown()
    await openHistory()
    const menu = await screen.findByRole('menu')
    expect(within(menu).getByText('Import History')).toBeInTheDocument()
    expect(await within(menu).findByText('2 batches')).toBeInTheDocument()
    expect(within(menu).getByText('customers.xlsx')).toBeInTheDocument()
    expect(within(menu).getByText('customers import')).toBeInTheDocument()
    expect(within(menu).getByText(`12 rows · ${new Date(twelve.createdAt).toLocaleString()}`)).toBeInTheDocument()
    expect(within(menu).getByText(`1 row · ${new Date(one.createdAt).toLocaleString()}`)).toBeInTheDocument()
    expect(within(menu).getByText('Deleting a batch removes all records from that import.')).toBeInTheDocument()
    expect(String(fetchMock.mock.calls[0][0])).toMatch(/\/admin\/import-batches\?module=customers$/)

    await userEvent.keyboard('{Escape}')
    await waitFor(() => expect(screen.queryByRole('menu')).not.toBeInTheDocument())
    await openHistory()
    await screen.findByRole('menu')
    expect(fetchMock).toHaveBeenCalledTimes(2)
  })

  it('shows two bars while loading, then says so when there are no imports', async () => {
    let answer!: (r: Response) => void
    fetchMock.mockReturnValueOnce(new Promise<Response>((resolve) => (answer = resolve)))
    renderDropdown()
    await openHistory()
    const bars = await screen.findByLabelText('Loading import history')
    expect(bars.children).toHaveLength(2)
    expect(screen.queryByText(/^\d+ batch/)).not.toBeInTheDocument()
    answer(json(200, { data: [] }))
    expect(await screen.findByText('No imports yet.')).toBeInTheDocument()
    expect(screen.getByText('0 batches')).toBeInTheDocument()
  })

  it('deletes a batch after confirmation, toasts, tells the page and reloads', async () => {
    fetchMock.mockResolvedValueOnce(json(200, { data: [twelve, one] }))
    const onBatchDeleted = renderDropdown()
    await openHistory()
    const row = (await screen.findByText('customers.xlsx')).closest('li')!
    await userEvent.click(within(row).getByRole('menuitem', { name: 'Delete' }))

    const dialog = await screen.findByRole('dialog', { name: 'Delete Import Batch' })
    expect(dialog).toHaveTextContent('This will soft-delete all 12 records imported in this batch.')
    fetchMock.mockResolvedValueOnce(json(200, { message: 'deleted' }))
    fetchMock.mockResolvedValueOnce(json(200, { data: [one] }))
    await userEvent.click(within(dialog).getByRole('button', { name: 'Delete' }))

    await waitFor(() => expect(toast.success).toHaveBeenCalledWith('Import batch deleted — 12 records removed'))
    expect(onBatchDeleted).toHaveBeenCalledOnce()
    await waitFor(() => expect(fetchMock).toHaveBeenCalledTimes(3))
    expect(fetchMock.mock.calls[1][1]?.method).toBe('DELETE')
    expect(String(fetchMock.mock.calls[1][0])).toMatch(/\/admin\/import-batches\/7$/)
    expect(String(fetchMock.mock.calls[2][0])).toMatch(/\/admin\/import-batches\?module=customers$/)
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument()
  })

  it('toasts the failure of a delete and keeps the page as it is', async () => {
    fetchMock.mockResolvedValueOnce(json(200, { data: [one] }))
    const onBatchDeleted = renderDropdown()
    await openHistory()
    await screen.findByText('customers import')
    // The Delete entries are reached with the arrow keys.
    await userEvent.keyboard('{ArrowDown}')
    expect(screen.getByRole('menuitem', { name: 'Delete' })).toHaveFocus()
    await userEvent.keyboard('{Enter}')
    const dialog = await screen.findByRole('dialog')
    expect(dialog).toHaveTextContent('This will soft-delete all 1 record imported in this batch.')
    fetchMock.mockResolvedValueOnce(json(500, { message: 'boom' }))
    await userEvent.click(within(dialog).getByRole('button', { name: 'Delete' }))

    await waitFor(() => expect(toast.error).toHaveBeenCalledWith('Failed to delete import batch'))
    expect(toast.success).not.toHaveBeenCalled()
    expect(onBatchDeleted).not.toHaveBeenCalled()
    expect(fetchMock).toHaveBeenCalledTimes(2)
  })
})
