import { screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { render } from '@testing-library/react'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { signIn } from '@core/testing'
import type { User } from '@core/types'
import GuideManagerPage from './GuideManagerPage'
import GuidePage from './GuidePage'
import LearnHubPage from './LearnHubPage'
import type { LearnGuide } from './learnRules'

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

interface Sent {
  method: string
  path: string
  body: unknown
}

/** Answers "METHOD /path" (the raw, still encoded path); anything else 404. */
function serve(routes: Record<string, (sent: Sent) => [number, unknown]>): Sent[] {
  const sent: Sent[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const method = init?.method ?? 'GET'
    const request = { method, path: url.pathname.replace('/api/v1', ''), body: typeof init?.body === 'string' ? JSON.parse(init.body) : undefined }
    sent.push(request)
    const handler = routes[`${method} ${request.path}`]
    const [status, body] = handler ? handler(request) : [404, { message: 'Guide not found' }]
    return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  })
  return sent
}

function show(path: string, user: Partial<User> & Pick<User, 'role'>) {
  signIn(user)
  const element = path.includes('learn-guides') ? <GuideManagerPage /> : path.split('/').length > 3 ? <GuidePage /> : <LearnHubPage />
  const router = createMemoryRouter(
    [
      { path: '/:portal/learn', element },
      { path: '/:portal/learn/:key', element },
      { path: '/super-admin/learn-guides', element },
    ],
    { initialEntries: [path] },
  )
  const store = createAppStore()
  render(
    <Provider store={store}>
      <RouterProvider router={router} />
      <Toaster />
    </Provider>,
  )
  return { router, store }
}

describe('the learn hub', () => {
  it('hides a guide restricted to a code the staff member lacks, and shows it to the owner', async () => {
    const stored: LearnGuide[] = [{ key: 'pos', requiredPermissions: ['manage_products'] }]
    serve({ 'GET /admin/learn-guides': () => [200, { data: stored }] })
    show('/admin/learn', { role: 'cashier', permissionCodes: ['pos_sales', 'view_orders'] })
    expect(await screen.findByRole('link', { name: /Dashboard/ })).toBeTruthy()
    await waitFor(() => expect(screen.queryByRole('link', { name: /Point of Sale/ })).toBeNull())

    localStorage.clear()
    document.body.innerHTML = ''
    show('/admin/learn', { role: 'admin', permissionCodes: [] })
    const pos = await screen.findByRole('link', { name: /Point of Sale \(POS\)/ })
    expect(pos.getAttribute('href')).toBe('/admin/learn/pos')
  })

  it('shows the platform group only and asks the server nothing', async () => {
    const sent = serve({})
    show('/super-admin/learn', { role: 'support-staff', permissionCodes: ['chat_support'] })
    expect(await screen.findByRole('heading', { name: 'Super Admin' })).toBeTruthy()
    expect(screen.getAllByRole('heading', { level: 2 })).toHaveLength(1)
    expect(screen.getByRole('link', { name: /Business Management/ }).getAttribute('href')).toBe('/super-admin/learn/sa-businesses')
    expect(sent).toEqual([])
  })
})

describe('the guide page', () => {
  it('draws stored text literally and refuses a script link', async () => {
    serve({
      'GET /admin/learn-guides/pos': () => [
        200,
        {
          data: {
            key: 'pos',
            title: '<img src=x onerror=alert(1)>',
            overview: '<b>bold</b>',
            videoUrl: 'javascript:alert(1)',
            tutorialUrl: 'https://tutorial.example/pos',
            screenshots: [{ url: 'https://img.example/a.png', label: '' }],
            cards: [{ title: '<script>x</script>', description: 'd' }],
          },
        },
      ],
    })
    show('/admin/learn/pos', { role: 'admin' })
    expect(await screen.findByRole('heading', { name: '<img src=x onerror=alert(1)>' })).toBeTruthy()
    expect(screen.getByTestId('guide-overview').textContent).toBe('<b>bold</b>')
    expect(document.querySelector('b')).toBeNull()
    expect(screen.getByText('<script>x</script>')).toBeTruthy()
    expect(screen.getByRole('button', { name: /Watch Video/ })).toHaveProperty('disabled', true)
    const tutorial = screen.getByRole('link', { name: /Interactive Tutorial/ })
    expect(tutorial.getAttribute('href')).toBe('https://tutorial.example/pos')
    expect(tutorial.getAttribute('rel')).toContain('noopener')
    expect(screen.getByRole('img', { name: 'Screenshot 1' }).getAttribute('src')).toBe('https://img.example/a.png')
    // Steps were not stored: the built-in ones show.
    expect(screen.getByText('Checkout & print receipt')).toBeTruthy()
  })

  it('encodes the key, falls back to the built-in guide, and reads "Guide not found." without either', async () => {
    const sent = serve({})
    show('/super-admin/learn/sa-settings', { role: 'super-admin' })
    expect(await screen.findByText('Guide not found.')).toBeTruthy()
    expect(screen.getByRole('link', { name: 'Back to Guides' }).getAttribute('href')).toBe('/super-admin/learn')

    document.body.innerHTML = ''
    show('/admin/learn/..%2F..%2Fuser%2Fprofile', { role: 'admin' })
    expect(await screen.findByText('Guide not found.')).toBeTruthy()
    expect(sent.at(-1)?.path).toBe('/admin/learn-guides/..%2F..%2Fuser%2Fprofile')

    document.body.innerHTML = ''
    show('/admin/learn/staff', { role: 'admin' })
    expect(await screen.findByRole('heading', { name: 'Staff Management' })).toBeTruthy()
    expect(screen.getByRole('button', { name: /Watch Video/ }).textContent).toContain('Coming Soon')
    expect(screen.getByText('Coming Soon', { selector: 'section span' })).toBeTruthy()
  })
})

describe('the guide manager', () => {
  const stored: LearnGuide[] = [
    { key: 'pos', videoUrl: 'https://v', screenshots: [{ url: 'https://i/1.png', label: '' }], cards: [], steps: [], requiredPermissions: [] },
    { key: 'loyalty-program', label: 'Loyalty Program', guideGroup: 'Core', cards: [], steps: [], screenshots: [] },
  ]

  it('badges the cards and saves an editor without its empty fields', async () => {
    const sent = serve({
      'GET /super-admin/learn-guides': () => [200, { data: stored }],
      'PUT /super-admin/learn-guides/tickets': (r) => [200, { data: { key: 'tickets', ...(r.body as object) } }],
    })
    show('/super-admin/learn-guides', { role: 'super-admin' })
    const pos = await screen.findByRole('article', { name: 'Point of Sale (POS)' })
    expect(within(pos).getByText('Customised')).toBeTruthy()
    expect(within(pos).getByText(/Video set · 1 screenshot · 0 cards · 0 steps/)).toBeTruthy()
    expect(within(screen.getByRole('article', { name: 'Loyalty Program' })).getByText('Custom')).toBeTruthy()
    expect(within(screen.getByRole('article', { name: 'Invoices & Orders' })).getByText('Default')).toBeTruthy()
    const tickets = screen.getByRole('article', { name: 'Ticket System' })
    expect(within(tickets).getByText('Empty')).toBeTruthy()
    await userEvent.click(within(tickets).getByRole('button', { name: 'Add Content' }))

    expect(screen.getByRole('heading', { name: 'Edit Guide — tickets' })).toBeTruthy()
    await userEvent.click(screen.getByRole('button', { name: 'Repair Tickets' }))
    await userEvent.click(screen.getByRole('button', { name: 'Refunds' }))
    expect(screen.getByText('Visible to: staff with Repair Tickets or Refunds permission (owners always see all guides).')).toBeTruthy()
    await userEvent.type(screen.getByLabelText('Title'), 'Repairs')
    await userEvent.type(screen.getByLabelText('Step 2 title'), 'Diagnose')
    for (let i = 0; i < 8; i++) await userEvent.click(screen.getByRole('button', { name: /Add Screenshot/ }))
    expect(screen.getByRole('button', { name: /Add Screenshot/ })).toHaveProperty('disabled', true)
    await userEvent.type(screen.getByLabelText('Screenshot 3 URL'), 'https://img.example/t.png')
    await userEvent.click(screen.getByRole('button', { name: 'Save Guide' }))

    expect(await screen.findByText('Guide saved successfully')).toBeTruthy()
    expect(sent.find((r) => r.method === 'PUT')?.body).toEqual({
      title: 'Repairs',
      screenshots: [{ url: 'https://img.example/t.png', label: '' }],
      cards: [],
      steps: [{ title: 'Diagnose', description: '' }],
      requiredPermissions: ['manage_tickets', 'process_refunds'],
    })
    expect(await screen.findByRole('article', { name: 'Ticket System' })).toBeTruthy()
    expect(within(screen.getByRole('article', { name: 'Ticket System' })).getByText('Customised')).toBeTruthy()
  })

  it('checks the custom guide dialog, creates it and opens its editor; a refusal shows the server text', async () => {
    const sent = serve({
      'GET /super-admin/learn-guides': () => [200, { data: stored }],
      'POST /super-admin/learn-guides': (r) => {
        const body = r.body as LearnGuide
        return body.key === 'loyalty-program'
          ? [409, { message: 'A guide with the key "loyalty-program" exists already' }]
          : [201, { data: { ...body, cards: [], steps: [], screenshots: [] } }]
      },
    })
    show('/super-admin/learn-guides', { role: 'super-admin' })
    await screen.findByRole('article', { name: 'Loyalty Program' })
    await userEvent.click(screen.getByRole('button', { name: /Add Custom Guide/ }))
    await userEvent.click(screen.getByRole('button', { name: 'Create Guide' }))
    expect(screen.getByText('Key is required')).toBeTruthy()
    await userEvent.type(screen.getByLabelText(/Guide Key/), 'Gift Cards!')
    expect(screen.getByLabelText(/Guide Key/)).toHaveProperty('value', 'gift-cards-')
    await userEvent.click(screen.getByRole('button', { name: 'Create Guide' }))
    expect(await screen.findByText('Label is required')).toBeTruthy()
    await userEvent.type(screen.getByLabelText(/Display Label/), ' Gift Cards ')
    await userEvent.click(screen.getByRole('button', { name: 'Create Guide' }))
    expect(await screen.findByText('Group is required')).toBeTruthy()
    await userEvent.selectOptions(screen.getByLabelText(/Group/), '+ New group…')
    await userEvent.type(screen.getByLabelText('New group'), 'Sales')
    await userEvent.click(screen.getByRole('button', { name: 'Create Guide' }))
    expect(await screen.findByText('Custom guide created')).toBeTruthy()
    expect(sent.filter((r) => r.method === 'POST').map((r) => r.body)).toEqual([{ key: 'gift-cards-', label: 'Gift Cards', guideGroup: 'Sales' }])
    expect(screen.getByRole('heading', { name: 'Edit Guide — gift-cards-' })).toBeTruthy()

    await userEvent.click(screen.getByRole('button', { name: 'Cancel' }))
    expect(await screen.findByRole('button', { name: 'Sales' })).toBeTruthy()
    await userEvent.click(screen.getByRole('button', { name: /Add Custom Guide/ }))
    await userEvent.type(screen.getByLabelText(/Guide Key/), 'loyalty-program')
    await userEvent.type(screen.getByLabelText(/Display Label/), 'Again')
    await userEvent.selectOptions(screen.getByLabelText(/Group/), 'Core')
    await userEvent.click(screen.getByRole('button', { name: 'Create Guide' }))
    expect(await screen.findByText('A guide with the key "loyalty-program" exists already')).toBeTruthy()
  })
})
