import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { toast, Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import type { User } from '@core/types'
import RolesPage from './RolesPage'
import StaffPage from './StaffPage'
import type { CustomRole, StaffMember } from './staffSlice'

vi.setConfig({ testTimeout: 20000 })

// An owner holds the business's codes, the staff page's own among them.
const owner: Partial<User> = { role: 'admin', permissionCodes: [], businessPermissionCodes: ['manage_staff', 'handle_deliveries'] }
const manager: Partial<User> = { role: 'manager', permissionCodes: ['manage_staff', 'pos_sales', 'view_orders'] }

const roles: CustomRole[] = [
  { id: 'r1', name: 'Cashier', description: 'Counter', permissionCodes: ['pos_sales', 'view_orders'] },
  { id: 'r2', name: 'Payroll Lead', description: null, permissionCodes: ['manage_payroll', 'pos_sales'] },
]
const staff: StaffMember[] = [
  {
    id: 's1', fullName: 'Casey Cashier', email: 'casey@x.test', phoneNumber: null, role: 'cashier', customRoleId: 'r1',
    permissionCodes: ['pos_sales', 'view_orders', 'manage_customers', 'view_products', 'made_up'], isActive: true,
    employeeId: 'EMP-002', employeeType: 'full_time',
  },
  {
    id: 's2', fullName: 'Morgan Manager', email: 'morgan@x.test', phoneNumber: null, role: 'manager', customRoleId: null,
    permissionCodes: [], isActive: false, employeeId: null, employeeType: null,
  },
]

interface Call {
  method: string
  path: string
  body: unknown
}

function mockServer() {
  const calls: Call[] = []
  const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const path = new URL(String(input)).pathname.replace('/api/v1', '')
    const method = init?.method ?? 'GET'
    calls.push({ method, path, body: typeof init?.body === 'string' && init.body ? JSON.parse(init.body) : undefined })
    if (path === '/admin/staff' && method === 'GET') return json(200, { data: staff })
    if (path === '/admin/custom-roles' && method === 'GET') return json(200, { data: roles })
    if (path === '/admin/custom-roles/r2' && method === 'PATCH') return json(200, { data: {} })
    if (path === '/admin/departments') return json(200, { data: [{ id: 'd1', name: 'Sales' }] })
    if (path === '/admin/branches') return json(200, { data: { main: { id: 'b0', name: 'Main' }, branches: [{ id: 'b2', name: 'Second Branch' }] } })
    if (path === '/admin/hrms/staff/s1' && method === 'GET') return json(200, { data: { designation: 'Senior Cashier', workingDaysPerWeek: 6 } })
    if (path === '/admin/hrms/staff/s1') return json(422, { message: 'workingDaysPerWeek must be a whole number from 1 to 7' })
    return json(404, { message: 'not here' })
  })
  return calls
}

function renderAt(page: 'staff' | 'roles', user: Partial<User>) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Me', ...user }))
  const router = createMemoryRouter([{ path: '/', element: page === 'staff' ? <StaffPage /> : <RolesPage /> }])
  return render(
    <Provider store={createAppStore()}>
      <RouterProvider router={router} />
      <Toaster />
    </Provider>,
  )
}

afterEach(() => {
  vi.restoreAllMocks()
  toast.dismiss()
  localStorage.clear()
})

async function openMenu(name: string, item: string) {
  const user = userEvent.setup()
  await user.click(screen.getByRole('button', { name: `Actions for ${name}` }))
  await user.click(await screen.findByRole('menuitem', { name: item }))
  return user
}

describe('StaffPage', () => {
  it.each([
    ['an employee with an empty list', { role: 'staff', permissionCodes: [] }],
    ['a manager without manage_staff', { role: 'manager', permissionCodes: ['pos_sales'] }],
  ] as Array<[string, Partial<User>]>)('shows only Access Denied to %s', async (_name, user) => {
    const calls = mockServer()
    renderAt('staff', user)
    expect(await screen.findByText('Access Denied')).toBeInTheDocument()
    expect(screen.queryByText('Employee Management')).not.toBeInTheDocument()
    expect(calls).toEqual([])
  })

  it('lists members with their template, three permission labels and the rest counted', async () => {
    mockServer()
    renderAt('staff', owner)
    const casey = (await screen.findByText('Casey Cashier')).closest('tr')!
    expect(within(casey).getByText('EMP-002')).toBeInTheDocument()
    expect(within(casey).getByText('Cashier')).toBeInTheDocument()
    expect(within(casey).getByText('POS / Sales')).toBeInTheDocument()
    expect(within(casey).getByText('+2')).toBeInTheDocument()
    const morgan = screen.getByText('Morgan Manager').closest('tr')!
    expect(within(morgan).getByText('Employee')).toBeInTheDocument()
    expect(within(morgan).getByText('None')).toBeInTheDocument()
    expect(within(morgan).getByText('Inactive')).toBeInTheDocument()
  })

  it('a template chosen after the rider switch replaces the codes, rider access included', async () => {
    const calls = mockServer()
    renderAt('staff', owner)
    await screen.findByText('Casey Cashier')
    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Add Employee' }))
    await user.type(screen.getByLabelText('Full Name *'), 'Pat New')
    await user.type(screen.getByLabelText('Email *'), 'pat@x.test')
    await user.type(screen.getByLabelText('Password *'), 'short')
    await user.click(screen.getByRole('switch', { name: 'Rider Access' }))
    expect(screen.getByRole('switch', { name: 'Rider Access' })).toBeChecked()
    await user.click(screen.getByRole('combobox', { name: 'Role Template' }))
    await user.click(await screen.findByRole('option', { name: /Cashier \(2 perms\)/ }))
    expect(screen.getByRole('switch', { name: 'Rider Access' })).not.toBeChecked()
    await user.click(screen.getByRole('button', { name: 'Add Employee' }))
    await waitFor(() => expect(calls.some((c) => c.method === 'POST' && c.path === '/admin/staff')).toBe(true))
    const sent = calls.find((c) => c.method === 'POST' && c.path === '/admin/staff')!
    expect(sent.body).toMatchObject({ password: 'short', customRoleId: 'r1', permissionCodes: ['pos_sales', 'view_orders'] })
  })

  it('enables Reset Password at 8 characters', async () => {
    mockServer()
    renderAt('staff', owner)
    await screen.findByText('Casey Cashier')
    const user = await openMenu('Casey Cashier', 'Reset Password')
    expect(screen.getByText('Set a new password for Casey Cashier.')).toBeInTheDocument()
    const button = screen.getByRole('button', { name: 'Reset Password' })
    await user.type(screen.getByLabelText('New Password *'), '1234567')
    expect(button).toBeDisabled()
    await user.type(screen.getByLabelText('New Password *'), '8')
    expect(button).toBeEnabled()
  })

  it('offers every other member as manager and keeps the dialog open with the server refusal', async () => {
    const calls = mockServer()
    renderAt('staff', manager)
    await screen.findByText('Casey Cashier')
    const user = await openMenu('Casey Cashier', 'Manage HRMS')
    expect(await screen.findByDisplayValue('Senior Cashier')).toBeInTheDocument()
    // a manager without the codes sees no department, transport, commission or incentive block
    expect(screen.queryByText('Uses Company Transport')).not.toBeInTheDocument()
    expect(screen.queryByText('KPI Sales Target & Commission')).not.toBeInTheDocument()
    expect(screen.queryByRole('combobox', { name: 'Department' })).not.toBeInTheDocument()
    await user.click(screen.getByRole('combobox', { name: 'Reports To' }))
    const options = (await screen.findAllByRole('option')).map((o) => o.textContent)
    expect(options).toEqual(['No manager', 'Morgan Manager'])
    await user.keyboard('{Escape}')
    await user.clear(screen.getByLabelText('Designation'))
    await user.click(screen.getByRole('button', { name: 'Save Profile' }))
    expect(await screen.findByText('workingDaysPerWeek must be a whole number from 1 to 7')).toBeInTheDocument()
    expect(screen.getByRole('dialog')).toBeInTheDocument()
    const saved = calls.find((c) => c.method === 'PATCH' && c.path === '/admin/hrms/staff/s1')!
    expect(saved.body).toEqual({ workingDaysPerWeek: 6 })
  })

  it('shows an owner whose business holds their codes every block of the profile', async () => {
    mockServer()
    const codes = ['manage_departments', 'manage_transport', 'manage_commissions', 'manage_kpi_incentives']
    renderAt('staff', { ...owner, businessPermissionCodes: [...(owner.businessPermissionCodes ?? []), ...codes] })
    await screen.findByText('Casey Cashier')
    await openMenu('Casey Cashier', 'Manage HRMS')
    expect(await screen.findByText('Uses Company Transport')).toBeInTheDocument()
    expect(screen.getByText('KPI Sales Target & Commission')).toBeInTheDocument()
    expect(screen.getByText('KPI Incentive & Attendance/Adherence Incentive')).toBeInTheDocument()
    expect(screen.getByRole('combobox', { name: 'Department' })).toBeInTheDocument()
  })
})

describe('RolesPage', () => {
  it('a manager editing a role sees only codes they hold and saves the others back', async () => {
    const calls = mockServer()
    renderAt('roles', manager)
    const card = await screen.findByRole('article', { name: 'Payroll Lead' })
    expect(within(card).getByText('2 permissions')).toBeInTheDocument()
    expect(within(card).getByText('Payroll')).toBeInTheDocument()
    const user = userEvent.setup()
    await user.click(within(card).getByRole('button', { name: 'Edit Payroll Lead' }))
    const dialog = await screen.findByRole('dialog')
    expect(within(dialog).queryByRole('switch', { name: 'Payroll' })).not.toBeInTheDocument()
    expect(within(dialog).getByText('1 selected')).toBeInTheDocument()
    await user.click(within(dialog).getByRole('switch', { name: 'View Orders' }))
    await user.click(within(dialog).getByRole('button', { name: 'Save Changes' }))
    await waitFor(() => expect(calls.some((c) => c.method === 'PATCH')).toBe(true))
    expect(calls.find((c) => c.method === 'PATCH')!.body).toEqual({
      name: 'Payroll Lead',
      permissionCodes: ['pos_sales', 'view_orders', 'manage_payroll'],
    })
  })
})
