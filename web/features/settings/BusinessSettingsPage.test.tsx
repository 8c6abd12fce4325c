import { act, render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { toast, Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { CurrencyProvider } from '@core/currency/CurrencyProvider'
import { createAppStore } from '@app/store'
import type { User } from '@core/types'
import BusinessSettingsPage from './BusinessSettingsPage'
import { sampleSettings } from '@core/settings/settingsFixture'
import type { BusinessSettings } from '@core/settings/settingsSlice'

// Opening Radix layers with user-event is slow when the whole suite runs in parallel.
vi.setConfig({ testTimeout: 15000 })

const owner: Partial<User> = {
  role: 'admin',
  permissionCodes: [],
  businessPermissionCodes: ['system_settings', 'pos_sales', 'manage_taxes', 'manage_suppliers'],
  primaryDashboard: '',
}

interface Call {
  method: string
  path: string
  body: unknown
}

/** A small stand-in for the API server: the settings record, saves, uploads and the profile. */
function mockServer(initial: BusinessSettings = sampleSettings, opts: { failSaves?: boolean; upload?: 'ok' | 'fail' } = {}) {
  let record: BusinessSettings = { ...initial }
  const calls: Call[] = []
  const json = (status: number, body: unknown) =>
    new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const method = init?.method ?? 'GET'
    const path = url.pathname.replace('/api/v1', '')
    const body = typeof init?.body === 'string' ? JSON.parse(init.body) : init?.body
    calls.push({ method, path, body })
    if (path === '/admin/settings' && method === 'GET') return json(200, { data: record })
    if ((path === '/admin/settings' || path === '/admin/settings/profile') && method === 'PATCH') {
      if (opts.failSaves) return json(403, { message: 'You do not have permission to do this' })
      record = { ...record, ...(body as Partial<BusinessSettings>) }
      return json(200, { data: record })
    }
    if (path === '/upload') {
      return opts.upload === 'fail' ? json(500, { message: 'disk full' }) : json(200, { data: { key: 'abcdef0123456789abcdef0123456789.png' } })
    }
    if (path === '/user/profile') return json(200, { data: { businessName: record.name } })
    if (url.pathname === '/v6/latest/USD') return json(200, { rates: { USD: 1, EUR: 0.9 } })
    return json(404, { message: 'not here' })
  })
  return { calls, record: () => record }
}

async function renderPage(user: Partial<User>, path = '/admin/settings') {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Owner', ...user }))
  const store = createAppStore()
  const router = createMemoryRouter(
    [
      { path: '/admin/settings', element: <BusinessSettingsPage /> },
      { path: '*', element: <p>Opened elsewhere</p> },
    ],
    { initialEntries: [path] },
  )
  const view = render(
    <Provider store={store}>
      <CurrencyProvider>
        <RouterProvider router={router} />
      </CurrencyProvider>
      <Toaster />
    </Provider>,
  )
  return { ...view, store, router }
}

const tabNames = () => screen.queryAllByRole('tab').map((t) => t.textContent)

afterEach(() => {
  vi.restoreAllMocks()
  toast.dismiss()
})

describe('BusinessSettingsPage: loading and tabs', () => {
  it('shows the heading and a skeleton while loading, and only a notice when loading fails', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const waiting: Array<(r: Response) => void> = []
    vi.spyOn(globalThis, 'fetch').mockImplementation(() => new Promise<Response>((resolve) => waiting.push(resolve)))
    await renderPage(owner)
    expect(screen.getByRole('heading', { name: 'Business Settings' })).toBeInTheDocument()
    expect(screen.getByText('Manage your business configuration')).toBeInTheDocument()
    expect(screen.getByTestId('settings-skeleton')).toBeInTheDocument()
    await act(async () => waiting.forEach((answer) => answer(new Response('{}', { status: 500 }))))
    expect(await screen.findByText('Unable to load settings.')).toBeInTheDocument()
    expect(screen.queryByRole('heading', { name: 'Business Settings' })).not.toBeInTheDocument()
    expect(screen.queryByRole('tab')).not.toBeInTheDocument()
  })

  it.each<[string, Partial<User>, string[], string[]]>([
    ['an owner: the business codes', owner, ['Business Info', 'General', 'Configuration'], ['Suppliers', 'Taxes']],
    ['an employee without codes', { role: 'staff', permissionCodes: [] }, ['Business Info', 'Configuration'], []],
    ['a cashier', { role: 'cashier', permissionCodes: ['pos_sales', 'manage_taxes'] }, ['Business Info', 'Configuration'], ['Taxes']],
  ])('%s', async (_, user, tabs, cards) => {
    mockServer()
    await renderPage(user, '/admin/settings?tab=config')
    await screen.findByRole('tab', { name: 'Business Info' })
    expect(tabNames()).toEqual(tabs)
    const panel = screen.getByRole('region', { name: 'Business Configuration' })
    expect(within(panel).queryAllByRole('button').map((b) => b.querySelector('span span')?.textContent)).toEqual(cards)
  })

  it('opens on the tab of the query, and shows no panel for a tab the user does not have', async () => {
    mockServer()
    await renderPage({ role: 'cashier', permissionCodes: ['pos_sales'] }, '/admin/settings?tab=general')
    await screen.findByRole('tab', { name: 'Business Info' })
    expect(screen.queryByRole('tabpanel')).not.toBeInTheDocument()
    await userEvent.click(screen.getByRole('tab', { name: 'Business Info' }))
    expect(screen.getByRole('tabpanel')).toHaveTextContent('Business Information')
  })

  it('opens a configuration card\'s page', async () => {
    mockServer()
    const { router } = await renderPage(owner, '/admin/settings?tab=config')
    await userEvent.click(await screen.findByRole('button', { name: /Taxes/ }))
    expect(router.state.location.pathname).toBe('/admin/taxes')
  })

  it('drops unsaved edits when the page is left and opened again', async () => {
    mockServer()
    const { router } = await renderPage(owner)
    const name = await screen.findByLabelText('Business Name')
    await userEvent.clear(name)
    await userEvent.type(name, 'Half-typed')
    await act(() => router.navigate('/admin/elsewhere'))
    await act(() => router.navigate('/admin/settings'))
    expect(await screen.findByLabelText('Business Name')).toHaveValue('Demo Business')
  })
})

describe('BusinessSettingsPage: Business Info', () => {
  it('shows the record, with the read-only fields greyed and the store id', async () => {
    mockServer()
    await renderPage(owner)
    expect(await screen.findByLabelText('Business Name')).toHaveValue('Demo Business')
    expect(screen.getByLabelText('Email')).toBeDisabled()
    expect(screen.getByLabelText('Business Type')).toHaveValue('Retail Store')
    expect(screen.getByText('ST-1')).toBeInTheDocument()
    expect(screen.getByLabelText('Address')).toHaveAttribute('placeholder', 'Full business address')
  })

  it('saves the profile fields as edited, refreshes the signed-in profile and says so', async () => {
    const server = mockServer()
    await renderPage(owner)
    const name = await screen.findByLabelText('Business Name')
    await userEvent.clear(name)
    await userEvent.type(name, 'Corner Shop')
    await userEvent.type(screen.getByLabelText('Tax ID / NTN / VAT Number'), 'NTN-9')
    await userEvent.click(screen.getByRole('button', { name: 'Save Profile' }))
    expect(await screen.findByText('Profile saved')).toBeInTheDocument()
    const save = server.calls.find((c) => c.method === 'PATCH')
    expect(save).toMatchObject({ path: '/admin/settings/profile', body: { name: 'Corner Shop', taxId: 'NTN-9', phone: '+12025550100' } })
    await waitFor(() => expect(server.calls.some((c) => c.path === '/user/profile')).toBe(true))
  })

  it('blocks the save while the phone is invalid', async () => {
    const server = mockServer({ ...sampleSettings, phone: '+1202' })
    await renderPage(owner)
    const save = await screen.findByRole('button', { name: 'Save Profile' })
    expect(save).toBeDisabled()
    expect(screen.getByText(/Invalid phone format/)).toBeInTheDocument()
    expect(server.calls.some((c) => c.method === 'PATCH')).toBe(false)
  })

  it('keeps the edits and toasts the fixed text when the save is refused', async () => {
    mockServer(sampleSettings, { failSaves: true })
    await renderPage(owner)
    const country = await screen.findByLabelText('Country')
    await userEvent.clear(country)
    await userEvent.type(country, 'Germany')
    await userEvent.click(screen.getByRole('button', { name: 'Save Profile' }))
    expect(await screen.findByText('Failed to save profile')).toBeInTheDocument()
    expect(screen.queryByText('You do not have permission to do this')).not.toBeInTheDocument()
    expect(screen.getByLabelText('Country')).toHaveValue('Germany')
  })

  describe('logo', () => {
    const file = () => new File(['<svg/>'], 'logo.svg', { type: 'image/svg+xml' })
    const previous = 'https://cdn.example.com/old.png'

    it.each([
      ['an OK upload keeps the upload key', 'ok' as const, 'http://127.0.0.1:8080/api/v1/uploads/abcdef0123456789abcdef0123456789.png'],
      ['a failed upload brings the previous logo back', 'fail' as const, previous],
    ])('%s', async (_, upload, finalSrc) => {
      mockServer({ ...sampleSettings, logoUrl: previous }, { upload })
      URL.createObjectURL = vi.fn(() => 'blob:http://localhost/preview')
      URL.revokeObjectURL = vi.fn()
      const { store } = await renderPage(owner)
      const picker = (await screen.findByTestId('logo-file')) as HTMLInputElement
      const shown: string[] = []
      const unsubscribe = store.subscribe(() => shown.push(String(store.getState().admin.settings.settings?.logoUrl)))
      await userEvent.upload(picker, file())
      unsubscribe()
      expect(shown[0]).toBe('blob:http://localhost/preview') // the preview comes first, before any answer
      await waitFor(() => expect(screen.getByRole('img', { name: 'Business logo' })).toHaveAttribute('src', finalSrc))
      expect(picker.value).toBe('')
    })

    it('"Remove" then "Save Profile" sends no logo', async () => {
      const server = mockServer({ ...sampleSettings, logoUrl: previous })
      await renderPage(owner)
      expect(await screen.findByLabelText('Or paste image URL…')).toHaveValue(previous)
      await userEvent.click(screen.getByRole('button', { name: 'Remove' }))
      expect(screen.getByLabelText('No logo')).toBeInTheDocument()
      expect(screen.queryByRole('button', { name: 'Remove' })).not.toBeInTheDocument()
      await userEvent.click(screen.getByRole('button', { name: 'Save Profile' }))
      await screen.findByText('Profile saved')
      expect(server.calls.find((c) => c.method === 'PATCH')?.body).toMatchObject({ logoUrl: null })
    })
  })
})

describe('BusinessSettingsPage: General', () => {
  it.each([
    [{ hasTransactions: true, hasHRMSActivity: false }, 'Currency is locked after the first invoice is created.'],
    [{ hasTransactions: false, hasHRMSActivity: true }, 'Currency is locked after the first HRMS financial record (claim or payroll) is created.'],
  ])('locks the currency select with %j', async (flags, note) => {
    mockServer({ ...sampleSettings, ...flags })
    await renderPage(owner, '/admin/settings?tab=general')
    expect(await screen.findByRole('combobox', { name: 'Currency' })).toBeDisabled()
    expect(screen.getByText(note)).toBeInTheDocument()
  })

  it('hides the tax rate for a user with the HR flag', async () => {
    mockServer()
    await renderPage({ role: 'manager', permissionCodes: ['system_settings', 'manage_attendance'] }, '/admin/settings?tab=general')
    await screen.findByRole('combobox', { name: 'Currency' })
    expect(screen.queryByLabelText('Default Tax Rate (%)')).not.toBeInTheDocument()
  })

  it('saves the general fields, then the currency context shows the new symbol', async () => {
    const server = mockServer()
    await renderPage(owner, '/admin/settings?tab=general')
    await waitFor(() => expect(screen.getByTestId('currency-sample')).toHaveTextContent('$1,234.50'))
    expect(screen.queryByText('Currency is locked', { exact: false })).not.toBeInTheDocument()

    await userEvent.click(screen.getByRole('combobox', { name: 'Currency' }))
    await userEvent.click(await screen.findByRole('option', { name: 'EUR' }))
    const tax = screen.getByLabelText('Default Tax Rate (%)')
    await userEvent.clear(tax)
    await userEvent.type(tax, '12.75')
    const terms = screen.getByRole('textbox', { name: 'Invoice Terms & Conditions' })
    await userEvent.clear(terms)
    await userEvent.type(terms, 'No returns.')
    await userEvent.click(screen.getByRole('button', { name: 'Save General' }))

    expect(await screen.findByText('Settings saved')).toBeInTheDocument()
    const save = server.calls.find((c) => c.method === 'PATCH')
    expect(save).toEqual({
      method: 'PATCH',
      path: '/admin/settings',
      body: { currency: 'EUR', taxRate: 12.75, timezone: 'UTC', openingTime: '09:00', closingTime: null, invoiceTerms: 'No returns.' },
    })
    // The context read the settings again after the save, and the page shows it at once.
    const saveAt = server.calls.indexOf(save!)
    expect(server.calls.slice(saveAt + 1).some((c) => c.method === 'GET' && c.path === '/admin/settings')).toBe(true)
    await waitFor(() => expect(screen.getByTestId('currency-sample')).toHaveTextContent('€1,234.50'))
  })

  it('reads a tax rate that is not a number as 0', async () => {
    const server = mockServer()
    await renderPage(owner, '/admin/settings?tab=general')
    const tax = await screen.findByLabelText('Default Tax Rate (%)')
    await userEvent.clear(tax)
    await userEvent.type(tax, 'abc')
    await userEvent.click(screen.getByRole('button', { name: 'Save General' }))
    await screen.findByText('Settings saved')
    expect(server.calls.find((c) => c.method === 'PATCH')?.body).toMatchObject({ taxRate: 0 })
  })

  it('toasts the fixed text when the save fails and leaves the currency context alone', async () => {
    const server = mockServer(sampleSettings, { failSaves: true })
    await renderPage(owner, '/admin/settings?tab=general')
    await userEvent.click(await screen.findByRole('button', { name: 'Save General' }))
    expect(await screen.findByText('Failed to save settings')).toBeInTheDocument()
    const saveAt = server.calls.findIndex((c) => c.method === 'PATCH')
    expect(server.calls.slice(saveAt + 1).some((c) => c.path === '/admin/settings')).toBe(false)
  })

  it('switches vendor suggestions in local storage at once, without the server', async () => {
    const server = mockServer()
    await renderPage(owner, '/admin/settings?tab=general')
    const toggle = await screen.findByRole('switch', { name: 'Vendor Suggestions' })
    expect(toggle).toHaveAttribute('aria-checked', 'true')
    const before = server.calls.length
    await userEvent.click(toggle)
    expect(toggle).toHaveAttribute('aria-checked', 'false')
    expect(localStorage.getItem('vendor_suggestions_enabled')).toBe('false')
    await userEvent.click(toggle)
    expect(localStorage.getItem('vendor_suggestions_enabled')).toBe('true')
    expect(server.calls.length).toBe(before)
  })

  it('leaves out the POS card without a sales or ticket code', async () => {
    mockServer()
    await renderPage({ role: 'manager', permissionCodes: ['system_settings'] }, '/admin/settings?tab=general')
    await screen.findByRole('combobox', { name: 'Currency' })
    expect(screen.queryByRole('region', { name: 'POS Features' })).not.toBeInTheDocument()
  })
})
