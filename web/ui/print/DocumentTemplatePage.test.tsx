import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { render, screen } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { toast } from 'sonner'
import { fetchSettings, type BusinessSettings } from '@core/settings/settingsSlice'
import { createStoreWith, type RootState } from '@core/store'
import { DocumentTemplatePage, type DocumentTemplatePreviewContext } from './DocumentTemplatePage'
import type { DocumentTemplateConfig } from './documentTemplate'
import { createDocumentTemplateSlice, type DocumentTemplateState } from './documentTemplateSlice'

vi.mock('sonner', () => ({ toast: { success: vi.fn(), error: vi.fn() } }))

const template = createDocumentTemplateSlice('rentInvoice')
const selectTemplate = (state: RootState) => (state.admin as unknown as { doc: DocumentTemplateState }).doc
const makeStore = () => createStoreWith({ admin: { doc: template.reducer } } as Parameters<typeof createStoreWith>[0])

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

const preview = (c: DocumentTemplateConfig, ctx: DocumentTemplatePreviewContext) =>
  `<p>${c.style}|${ctx.businessName}|${ctx.business.phone}|${ctx.business.logoUrl}|${ctx.symbol}</p>`

function renderPage(store = makeStore()) {
  render(
    <Provider store={store}>
      <DocumentTemplatePage
        kind="rentInvoice"
        selectTemplate={selectTemplate}
        fetchTemplate={template.fetchTemplate}
        saveTemplate={template.saveTemplate}
        renderPreview={preview}
      />
    </Provider>,
  )
  return store
}

const paths = (fetchMock: ReturnType<typeof vi.fn<typeof fetch>>) =>
  fetchMock.mock.calls.map(([url, init]) => `${init?.method ?? 'GET'} ${String(url).replace(/^.*\/api\/v1/, '')}`)

describe('DocumentTemplatePage', () => {
  const fetchMock = vi.fn<typeof fetch>()
  beforeEach(() => vi.stubGlobal('fetch', fetchMock))
  afterEach(() => {
    vi.unstubAllGlobals()
    fetchMock.mockReset()
    vi.mocked(toast.success).mockClear()
  })

  it('loads the template and the missing settings, and previews on the business', async () => {
    fetchMock.mockImplementation(async (url) =>
      String(url).endsWith('/admin/settings')
        ? json(200, { data: { name: 'Corner Shop', phone: '555-0100' } })
        : json(200, { data: { config: { style: 'modern' } } }),
    )
    renderPage()
    const frame = await screen.findByTitle('Template preview')
    await vi.waitFor(() => expect(frame.getAttribute('srcdoc')).toBe('<p>modern|Corner Shop|555-0100|null|$</p>'))
    expect(paths(fetchMock).sort()).toEqual(['GET /admin/real-estate/rent-invoice-template', 'GET /admin/settings'])
  })

  it('keeps the settings the store has, and names an unnamed business "My Business"', async () => {
    fetchMock.mockResolvedValue(json(200, { data: { config: {} } }))
    const store = makeStore()
    store.dispatch(fetchSettings.fulfilled({ name: '', logoUrl: 'https://x/logo.png' } as BusinessSettings, 'seed'))
    renderPage(store)
    const frame = await screen.findByTitle('Template preview')
    expect(frame.getAttribute('srcdoc')).toBe('<p>classic|My Business|null|https://x/logo.png|$</p>')
    expect(paths(fetchMock)).toEqual(['GET /admin/real-estate/rent-invoice-template'])
  })

  it('saves the edited template through the slice', async () => {
    fetchMock.mockImplementation(async (_, init) =>
      init?.method === 'PUT' ? json(200, { data: {} }) : json(200, { data: { config: {} } }),
    )
    const store = makeStore()
    store.dispatch(fetchSettings.fulfilled({ name: 'Shop' } as BusinessSettings, 'seed'))
    renderPage(store)
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Minimal' }))
    await user.click(screen.getByRole('button', { name: /Save Template/ }))
    await vi.waitFor(() => expect(toast.success).toHaveBeenCalledWith('Rent invoice template saved'))
    expect(paths(fetchMock).at(-1)).toBe('PUT /admin/real-estate/rent-invoice-template')
    expect(selectTemplate(store.getState()).config.style).toBe('minimal')
  })
})
