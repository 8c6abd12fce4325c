import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { Toaster } from 'sonner'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import ProjectsPage from './ProjectsPage'
import type { Project } from './projectsSlice'

vi.setConfig({ testTimeout: 30000 })

const shop: Project = {
  id: 'p1',
  name: 'Corner Shop',
  status: 'Active',
  category: 'ecommerce',
  accountCode: 'ACC-9',
  marketplace: 'Old channel',
  serviceCharge: 20,
  projectClient: { id: 'c1', name: 'Harbour Traders' },
  assignees: [{ id: 'u1', name: 'Ada' }],
  totalIncome: 100,
  totalExpense: 55,
  profit: 45,
  companyEarning: 9,
}
const logo: Project = {
  id: 'p2',
  name: 'Cafe Logo',
  status: 'Planning',
  category: 'graphic_design',
  incomeMode: 'fixed',
  estimatedBudget: 1000,
  endDate: '2027-06-30',
  totalIncome: 1000,
  totalExpense: 0,
  profit: 1000,
  companyEarning: 0,
}

interface Call {
  method: string
  path: string
  body: unknown
}

let clients = [{ id: 'c1', name: 'Harbour Traders', company: 'Harbour Co' }]

function mockServer(projects: Project[]) {
  const calls: Call[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const call = {
      method: init?.method ?? 'GET',
      path: url.pathname.replace('/api/v1', '') + url.search,
      body: init?.body ? JSON.parse(String(init.body)) : undefined,
    }
    calls.push(call)
    const json = (body: unknown) => new Response(JSON.stringify(body), { status: 200 })
    if (call.path === '/admin/project-clients' && call.method === 'POST') return json({ data: { id: 'c9', ...(call.body as object) } })
    if (call.method !== 'GET') return json({ data: {} })
    if (call.path === '/admin/project-clients') return json({ data: clients })
    if (call.path.startsWith('/admin/projects')) return json({ data: projects })
    if (call.path === '/admin/project-marketplaces') return json({ data: [{ id: 'm1', name: 'Own web shop' }] })
    if (call.path === '/admin/staff') return json({ data: [{ id: 'u1', fullName: 'Ada' }, { id: 'u2', fullName: 'Bo' }] })
    return json({ data: [] })
  })
  return calls
}

function renderPage(codes: string[] = [], role = 'admin') {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Me', role, permissionCodes: codes }))
  const router = createMemoryRouter(
    [
      { path: '/admin/projects', element: <><ProjectsPage /><Toaster /></> },
      { path: '/admin/projects/:id', element: <p>Detail page</p> },
    ],
    { initialEntries: ['/admin/projects'] },
  )
  render(
    <Provider store={createAppStore()}>
      <RouterProvider router={router} />
    </Provider>,
  )
  return router
}

const cardValue = (title: string) => within(screen.getByRole('region', { name: title })).getByTestId('card-value').textContent
const row = (name: string) => screen.getByRole('link', { name: new RegExp(name) }).closest('tr') as HTMLElement

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(new Date(2027, 2, 15, 12, 0, 0))
})
afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
  localStorage.clear()
})

describe('ProjectsPage', () => {
  it('lists the period totals with the return, the cards by code, and filters by search and category', async () => {
    const calls = mockServer([shop, logo])
    renderPage(['manage_projects'], 'staff')
    expect(await screen.findByRole('link', { name: /Corner Shop/ })).toHaveAttribute('href', '/admin/projects/p1')
    expect(calls.map((c) => c.path)).toEqual(
      expect.arrayContaining(['/admin/projects?startDate=1970-01-01&endDate=2027-03-15', '/admin/project-marketplaces', '/admin/staff']),
    )
    expect(cardValue('Total Income')).toBe('$1.1k')
    expect(cardValue('Total Expenses (COGS)')).toBe('$55.00')
    expect(cardValue('Net Profit')).toBe('+$1k')
    expect(cardValue('Company Earning')).toBe('$9.00')
    expect(within(row('Corner Shop')).getByText('#ACC-9 · Harbour Traders · Old channel')).toBeInTheDocument()
    expect(within(row('Corner Shop')).getByText('81.8%')).toHaveClass('text-blue-600')
    expect(within(row('Cafe Logo')).getByText('—')).toBeInTheDocument() // profit without expense
    expect(within(row('Cafe Logo')).getByText('No client')).toBeInTheDocument()
    expect(screen.getByRole('columnheader', { name: 'COGS (Expenses)' })).toBeInTheDocument()

    const user = userEvent.setup()
    const categories = screen.getByRole('combobox', { name: 'Category' })
    expect(within(categories).getAllByRole('option').map((o) => o.textContent)).toEqual([
      'All categories',
      'E-commerce',
      'Graphic Design / Branding',
    ])
    await user.selectOptions(categories, 'graphic_design')
    expect(screen.queryByRole('link', { name: /Corner Shop/ })).toBeNull()
    await user.selectOptions(categories, 'all')
    await user.type(screen.getByPlaceholderText('Search projects by name, client, marketplace...'), 'harbour')
    await waitFor(() => expect(screen.queryByRole('link', { name: /Cafe Logo/ })).toBeNull())
    await user.type(screen.getByPlaceholderText('Search projects by name, client, marketplace...'), 'zzz')
    expect(await screen.findByText('No projects match your filters.')).toBeInTheDocument()

    await user.selectOptions(screen.getByLabelText('Period'), 'daily')
    await waitFor(() => expect(calls.map((c) => c.path)).toContain('/admin/projects?startDate=2027-03-15&endDate=2027-03-15'))
  })

  it('shows three cards and no earning column without the project code', async () => {
    mockServer([])
    renderPage(['manage_marketplaces'], 'staff')
    expect(await screen.findByText('No projects yet. Create one to start tracking.')).toBeInTheDocument()
    expect(screen.getAllByTestId('card-value')).toHaveLength(3)
    expect(screen.queryByRole('region', { name: 'Company Earning' })).toBeNull()
    expect(screen.queryByRole('columnheader', { name: 'Company Earning' })).toBeNull()
  })

  it('creates through both steps and saves a change with the emptied fields as null', async () => {
    const calls = mockServer([shop, logo])
    const router = renderPage()
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'New Project' }))
    let dialog = within(await screen.findByRole('dialog', { name: 'New Project' }))
    expect(dialog.getByRole('button', { name: 'Next' })).toBeDisabled()
    await user.type(dialog.getByLabelText('Project / Store Name *'), 'Fresh Store')
    await user.click(dialog.getByRole('button', { name: 'Next' }))
    expect(dialog.getByText('— the fields below are shown based on this category.', { exact: false })).toBeInTheDocument()
    expect(dialog.queryByText('Income Type')).toBeNull()
    await user.selectOptions(dialog.getByLabelText('Marketplace / Channel'), 'Own web shop')
    await user.type(dialog.getByLabelText('Service Charge %'), '15')
    await user.click(dialog.getByText('Select team members...'))
    await user.click(await screen.findByRole('option', { name: 'Bo' }))
    await user.click(dialog.getByRole('button', { name: 'Create Project' }))
    expect(await screen.findByText('Project created')).toBeInTheDocument()
    expect(calls.find((c) => c.method === 'POST')?.body).toEqual({
      name: 'Fresh Store',
      status: 'Active',
      marketplace: 'Own web shop',
      serviceCharge: 15,
      isMilestone: false,
      category: 'ecommerce',
      assigneeIds: ['u2'],
    })

    // The stored channel that left the list is still offered; clearing it and the charge sends nulls.
    await user.click(within(row('Corner Shop')).getByRole('button', { name: 'Actions for Corner Shop' }))
    await user.click(await screen.findByRole('menuitem', { name: 'Edit' }))
    dialog = within(await screen.findByRole('dialog', { name: 'Edit Project' }))
    expect(dialog.getByLabelText('Project / Store Name *')).toHaveValue('Corner Shop')
    await user.click(dialog.getByRole('button', { name: 'Next' }))
    expect(dialog.getByLabelText('Marketplace / Channel')).toHaveValue('Old channel')
    expect(dialog.getByLabelText('Service Charge %')).toHaveValue(20)
    await user.selectOptions(dialog.getByLabelText('Marketplace / Channel'), '')
    await user.clear(dialog.getByLabelText('Service Charge %'))
    await user.click(dialog.getByRole('button', { name: 'Save Changes' }))
    expect(await screen.findByText('Project updated')).toBeInTheDocument()
    const patch = calls.find((c) => c.method === 'PATCH')
    expect(patch?.path).toBe('/admin/projects/p1')
    expect(patch?.body).toMatchObject({ name: 'Corner Shop', marketplace: null, serviceCharge: null, endDate: null, incomeMode: '', assigneeIds: ['u1'] })
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull())

    // A fixed category: the income type, the project amount; a switch back resets the mode.
    await user.click(within(row('Cafe Logo')).getByRole('button', { name: 'Actions for Cafe Logo' }))
    await user.click(await screen.findByRole('menuitem', { name: 'Edit' }))
    dialog = within(await screen.findByRole('dialog', { name: 'Edit Project' }))
    await user.click(dialog.getByRole('button', { name: 'Next' }))
    expect(dialog.getByRole('checkbox', { name: 'Fixed Amount' })).toHaveAttribute('data-state', 'checked')
    expect(dialog.getByLabelText('Project Amount')).toHaveValue(1000)
    await user.click(dialog.getByRole('checkbox', { name: 'Milestone Based' }))
    expect(dialog.getByLabelText('Estimated Budget')).toBeInTheDocument()
    await user.click(dialog.getByRole('button', { name: 'Back' }))
    await user.selectOptions(dialog.getByLabelText('Category *'), 'video_editing')
    await user.click(dialog.getByRole('button', { name: 'Next' }))
    expect(dialog.getByRole('checkbox', { name: 'Fixed Amount' })).toHaveAttribute('data-state', 'checked')

    await user.click(dialog.getByRole('button', { name: 'Back' }))
    await user.click(dialog.getByRole('button', { name: 'Cancel' }))
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull())
    await user.click(within(row('Cafe Logo')).getByRole('button', { name: 'Actions for Cafe Logo' }))
    await user.click(await screen.findByRole('menuitem', { name: 'Open' }))
    await waitFor(() => expect(router.state.location.pathname).toBe('/admin/projects/p2'))
  })

  it('adds a client inline and selects it in the form', async () => {
    clients = [{ id: 'c1', name: 'Harbour Traders', company: 'Harbour Co' }]
    const calls = mockServer([])
    renderPage()
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'New Project' }))
    const form = within(await screen.findByRole('dialog', { name: 'New Project' }))
    await waitFor(() =>
      expect(within(form.getByLabelText('Client')).getAllByRole('option').map((o) => o.textContent)).toEqual([
        'No client',
        'Harbour Traders — Harbour Co',
      ]),
    )
    await user.click(form.getByRole('button', { name: 'Add new' }))
    const add = within(await screen.findByRole('dialog', { name: 'Add New Client' }))
    await user.type(add.getByLabelText('Client Name *'), 'Pine Co')
    const phone = document.querySelector<HTMLInputElement>('[role="dialog"] [data-slot="phone-input"] input[type="tel"]')!
    await user.type(phone, '300123')
    expect(add.getByRole('button', { name: 'Add Client' })).toBeDisabled()
    await user.type(phone, '4567')
    clients = [...clients, { id: 'c9', name: 'Pine Co', company: '' }]
    await user.click(add.getByRole('button', { name: 'Add Client' }))
    expect(await screen.findByText('Client added')).toBeInTheDocument()
    expect(calls.find((c) => c.method === 'POST')).toMatchObject({ path: '/admin/project-clients', body: { name: 'Pine Co', phone: '+923001234567' } })
    await waitFor(() => expect(form.getByLabelText('Client')).toHaveValue('c9'))
    expect(calls.filter((c) => c.path === '/admin/project-clients' && c.method === 'GET').length).toBeGreaterThanOrEqual(2)
  })

  it('deletes after asking', async () => {
    const calls = mockServer([shop])
    renderPage()
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Actions for Corner Shop' }))
    await user.click(await screen.findByRole('menuitem', { name: 'Delete' }))
    const dialog = within(await screen.findByRole('dialog', { name: 'Delete Project' }))
    expect(dialog.getByText('Corner Shop').tagName).toBe('STRONG')
    await user.click(dialog.getByRole('button', { name: 'Delete' }))
    expect(await screen.findByText('Project deleted')).toBeInTheDocument()
    expect(calls.filter((c) => c.method === 'DELETE').map((c) => c.path)).toEqual(['/admin/projects/p1'])
  })
})
