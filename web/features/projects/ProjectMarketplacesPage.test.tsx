import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { MemoryRouter } from 'react-router'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import ProjectMarketplacesPage, { marketplaceColours } from './ProjectMarketplacesPage'
import { fetchProjectMarketplaces, selectProjectMarketplacesError } from './projectMarketplacesSlice'

vi.setConfig({ testTimeout: 20000 })

interface Call {
  method: string
  path: string
  body: unknown
}

function mockServer(list: () => unknown[], refuse = false) {
  const calls: Call[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const call = { method: init?.method ?? 'GET', path: url.pathname.replace('/api/v1', ''), body: init?.body ? JSON.parse(String(init.body)) : undefined }
    calls.push(call)
    const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status })
    if (call.method === 'GET') return json(200, { data: list() })
    return refuse ? json(422, { message: 'name is required' }) : json(200, { data: {} })
  })
  return calls
}

function renderPage() {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Me', role: 'admin', permissionCodes: [] }))
  const store = createAppStore()
  render(
    <Provider store={store}>
      <MemoryRouter>
        <ProjectMarketplacesPage />
        <Toaster />
      </MemoryRouter>
    </Provider>,
  )
  return store
}

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

describe('ProjectMarketplacesPage', () => {
  it('adds a channel with a chosen colour and edits one without colour as the default', async () => {
    let list: unknown[] = []
    const calls = mockServer(() => list)
    renderPage()
    expect(await screen.findByText('No marketplaces yet. Add your first sales channel.')).toBeInTheDocument()

    const user = userEvent.setup()
    await user.click(screen.getAllByRole('button', { name: 'Add Marketplace' })[0])
    const dialog = within(await screen.findByRole('dialog', { name: 'Add Marketplace' }))
    const swatches = dialog.getAllByRole('radio')
    expect(swatches.map((s) => s.getAttribute('aria-label'))).toEqual([...marketplaceColours])
    expect(dialog.getByRole('radio', { name: '#3b82f6' })).toHaveAttribute('aria-checked', 'true')
    expect(dialog.getByRole('button', { name: 'Create' })).toBeDisabled()
    await user.type(dialog.getByLabelText('Name *'), '  Clip Shop ')
    await user.type(dialog.getByLabelText('Description'), 'Live sales')
    await user.click(dialog.getByRole('radio', { name: '#ec4899' }))
    list = [{ id: 'm1', name: 'Clip Shop', description: 'Live sales', color: '#ec4899' }, { id: 'm2', name: 'Bazaar' }]
    await user.click(dialog.getByRole('button', { name: 'Create' }))
    expect(await screen.findByText('Marketplace created')).toBeInTheDocument()
    expect(calls.find((c) => c.method === 'POST')).toEqual({
      method: 'POST',
      path: '/admin/project-marketplaces',
      body: { name: 'Clip Shop', description: 'Live sales', color: '#ec4899' },
    })
    expect(await screen.findByText('Bazaar')).toBeInTheDocument()
    expect(screen.queryByRole('dialog')).toBeNull()

    await user.click(screen.getByRole('button', { name: 'Edit Bazaar' }))
    const edit = within(await screen.findByRole('dialog', { name: 'Edit Marketplace' }))
    expect(edit.getByRole('radio', { name: '#3b82f6' })).toHaveAttribute('aria-checked', 'true')
    await user.clear(edit.getByLabelText('Name *'))
    await user.type(edit.getByLabelText('Name *'), 'Bazaarline')
    await user.click(edit.getByRole('button', { name: 'Update' }))
    expect(await screen.findByText('Marketplace updated')).toBeInTheDocument()
    expect(calls.find((c) => c.method === 'PATCH')).toEqual({
      method: 'PATCH',
      path: '/admin/project-marketplaces/m2',
      body: { name: 'Bazaarline', description: '', color: '#3b82f6' },
    })
  })

  it('asks before a delete and shows a refusal without closing', async () => {
    const calls = mockServer(() => [{ id: 'm1', name: 'Clip Shop' }], true)
    renderPage()
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Delete Clip Shop' }))
    const dialog = within(await screen.findByRole('dialog'))
    expect(
      dialog.getByText('Are you sure you want to delete "Clip Shop"? Projects using this marketplace will keep their existing value.'),
    ).toBeInTheDocument()
    await user.click(dialog.getByRole('button', { name: 'Delete' }))
    expect(await screen.findByText('Failed to delete')).toBeInTheDocument()
    expect(calls.filter((c) => c.method === 'DELETE').map((c) => c.path)).toEqual(['/admin/project-marketplaces/m1'])

    await user.click(screen.getByRole('button', { name: 'Edit Clip Shop' }))
    await user.click(await screen.findByRole('button', { name: 'Update' }))
    expect(await screen.findByText('Failed to update')).toBeInTheDocument()
    expect(screen.getByRole('dialog', { name: 'Edit Marketplace' })).toBeInTheDocument()
  })

  it('keeps the load failure in the slice', async () => {
    vi.spyOn(globalThis, 'fetch').mockRejectedValue(new TypeError('Failed to fetch'))
    const store = createAppStore()
    await store.dispatch(fetchProjectMarketplaces())
    expect(selectProjectMarketplacesError(store.getState())).toBe('Failed to load')
    await waitFor(() => expect(store.getState().admin.projectMarketplaces.loading).toBe(false))
  })
})
