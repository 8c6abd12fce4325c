import { screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import { render } from '@testing-library/react'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { Toaster } from 'sonner'
import { mockServer, type Routes } from '../testServer'
import PayrollPage from './PayrollPage'
import PayslipTemplatePage from './PayslipTemplatePage'
import payrollReducer from './payrollSlice'
import payslipTemplateReducer from './payslipTemplateSlice'
import type { User } from '@core/types'

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

const staff = [
  { id: 'ann', fullName: 'Ann Able', email: 'ann@x.test', employeeType: 'full_time' },
  { id: 'tia', fullName: 'Tia Trainee', email: 'tia@x.test', employeeType: 'training_nesting' },
]
const preview = {
  periodType: 'monthly',
  periodStart: '2025-03-01',
  periodEnd: '2025-03-31',
  employee: { name: 'Ann <b>Able</b>', email: 'ann@x.test', employeeId: 'EMP-1' },
  baseSalary: 26000,
  workingDays: 26,
  claimsTotal: 150,
  netPay: 25150,
}

function routes(extra: Routes = {}): Routes {
  return {
    'GET /admin/staff': [200, { data: staff }],
    'GET /admin/payroll/runs': [200, { data: [] }],
    'GET /admin/payroll/slips': [200, { data: [] }],
    'GET /admin/payslip-template': [200, { data: { config: null } }],
    'GET /admin/settings': [200, { data: { name: 'Shop', logoUrl: null } }],
    'POST /admin/payroll/preview': [200, { data: preview }],
    'POST /admin/payroll/run': [201, { data: { id: 's1' } }],
    ...extra,
  }
}

function renderWith(page: React.ReactElement, user: Partial<User> & Pick<User, 'role'>) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Me', businessName: 'Shop', ...user }))
  const store = createStoreWith({ admin: { payroll: payrollReducer, payslipTemplate: payslipTemplateReducer } })
  render(
    <Provider store={store}>
      <RouterProvider router={createMemoryRouter([{ path: '/', element: page }])} />
      <Toaster />
    </Provider>,
  )
  return store
}

async function pick(name: string, option: string | RegExp) {
  const user = userEvent.setup()
  await user.click(screen.getByRole('combobox', { name }))
  await user.click(await screen.findByRole('option', { name: option }))
}

describe('PayrollPage', () => {
  it('previews a month, clears the preview when the transport changes, and generates what was previewed', async () => {
    const calls = mockServer(routes())
    renderWith(<PayrollPage />, { role: 'admin', permissionCodes: [] })
    const user = userEvent.setup()
    const card = screen.getByRole('region', { name: 'Generate a Payslip' })
    const previewButton = within(card).getByRole('button', { name: 'Preview' })
    expect(previewButton).toBeDisabled()
    await waitFor(() => expect(calls.some((c) => c.path === '/admin/staff')).toBe(true))

    await pick('Employee', 'Ann Able')
    await user.type(within(card).getByLabelText('Transportation Deduction (optional)'), '40')
    await user.click(previewButton)
    const frame = await within(card).findByTitle('Payslip preview')
    const srcdoc = frame.getAttribute('srcdoc') ?? ''
    expect(srcdoc).toContain('Ann &lt;b&gt;Able&lt;/b&gt;')
    expect(srcdoc).toContain('March 2025')
    const sent = calls.find((c) => c.path === '/admin/payroll/preview')?.body as Record<string, unknown>
    expect(sent).toMatchObject({ employeeId: 'ann', periodType: 'monthly', transportDeduction: 40 })

    // A new transport figure makes the preview stale: it must be seen before it is generated.
    await user.type(within(card).getByLabelText('Transportation Deduction (optional)'), '5')
    expect(within(card).queryByTitle('Payslip preview')).toBeNull()
    expect(within(card).queryByRole('button', { name: 'Generate Payslip' })).toBeNull()

    await user.click(previewButton)
    await user.click(await within(card).findByRole('button', { name: 'Generate Payslip' }))
    await screen.findByText('Payslip generated')
    const run = calls.filter((c) => c.path === '/admin/payroll/run')
    expect(run).toHaveLength(1)
    expect(run[0].body).toEqual({ ...sent, transportDeduction: 405 })
    expect(within(card).queryByTitle('Payslip preview')).toBeNull()
  })

  it('shows the server\'s refusal of a preview under the buttons', async () => {
    mockServer(routes({ 'POST /admin/payroll/preview': [422, { message: 'periodEnd cannot be before periodStart' }] }))
    renderWith(<PayrollPage />, { role: 'admin', permissionCodes: [] })
    await pick('Employee', 'Ann Able')
    await userEvent.setup().click(screen.getByRole('button', { name: 'Preview' }))
    const shown = await screen.findAllByText('periodEnd cannot be before periodStart')
    const card = screen.getByRole('region', { name: 'Generate a Payslip' })
    expect(shown.filter((el) => card.contains(el))).toHaveLength(1)
    expect(within(card).queryByRole('button', { name: 'Generate Payslip' })).toBeNull()
  })

  it('offers a Training & Nesting employee disabled and explains why in the run dialog', async () => {
    const calls = mockServer(routes({ 'POST /admin/payroll/run': [409, { message: 'Every active employee already has a payslip for March 2025' }] }))
    renderWith(<PayrollPage />, { role: 'admin', permissionCodes: [] })
    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Bulk Monthly Run' }))
    const dialog = await screen.findByRole('dialog', { name: 'Run Payroll' })
    await user.click(within(dialog).getByRole('combobox', { name: 'Employee' }))
    expect(await screen.findByRole('option', { name: 'Tia Trainee (Training & Nesting)' })).toHaveAttribute('aria-disabled', 'true')
    await user.keyboard('{Escape}')
    expect(within(dialog).queryByLabelText('Transportation Deduction (optional)')).toBeNull()
    await user.click(within(dialog).getByRole('button', { name: 'Run Payroll' }))
    expect(await within(dialog).findByText('Every active employee already has a payslip for March 2025')).toBeInTheDocument()
    const body = calls.find((c) => c.path === '/admin/payroll/run')?.body as Record<string, unknown>
    expect(Object.keys(body).sort()).toEqual(['month', 'year'])
  })
})

describe('PayrollPage bulk run', () => {
  it('reloads the slips after a run and keeps those absent all period in view', async () => {
    let runs = 0
    const slip = { id: 's1', month: 11, year: 2026, periodType: 'monthly', periodStart: '2026-11-01', periodEnd: '2026-11-30',
      employee: { id: 'ann', name: 'Ann Able' }, status: 'Pending', netPay: 0, advancePendingBalance: 0 }
    const calls = mockServer(routes({
      'GET /admin/payroll/slips': () => [200, { data: runs > 0 ? [slip] : [] }],
      'POST /admin/payroll/run': () => {
        runs += 1
        return [201, { data: { runId: 'r1', generated: 1, absentAllPeriod: [{ id: 'ann', name: 'Ann Able' }] } }]
      },
    }))
    renderWith(<PayrollPage />, { role: 'admin', permissionCodes: [] })
    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Bulk Monthly Run' }))
    const dialog = await screen.findByRole('dialog', { name: 'Run Payroll' })
    await user.click(within(dialog).getByRole('button', { name: 'Run Payroll' }))
    const notice = await within(dialog).findByRole('status')
    expect(notice).toHaveTextContent('Absent for the whole period')
    expect(within(notice).getByText('Ann Able')).toBeInTheDocument()
    expect(within(dialog).getByRole('button', { name: 'Run Payroll' })).toBeDisabled()

    await user.click(within(dialog).getByRole('button', { name: 'Done' }))
    expect(screen.queryByRole('dialog', { name: 'Run Payroll' })).toBeNull()

    // The new slip is listed without a reload of the page, with its period on the card.
    const card = await screen.findByRole('article', { name: 'Payslip of Ann Able' })
    expect(within(card).getByText('November 2026')).toBeInTheDocument()
    expect(calls.filter((c) => c.path === '/admin/payroll/slips').length).toBeGreaterThanOrEqual(2)
  })
})

describe('PayslipTemplatePage', () => {
  it.each([
    ['an employee without payroll access', { role: 'cashier', permissionCodes: ['pos_sales'] }, true],
    ['a payroll clerk', { role: 'staff', permissionCodes: ['manage_payroll'] }, false],
    ['the owner', { role: 'admin', permissionCodes: ['pos_sales'] }, false],
  ] as const)('%s', async (_, user, restricted) => {
    mockServer(routes())
    renderWith(<PayslipTemplatePage />, user as unknown as User)
    if (restricted) {
      expect(screen.getByText('Access Restricted')).toBeInTheDocument()
      expect(screen.getByText('Payslip template management requires payroll access.')).toBeInTheDocument()
    } else {
      expect(await screen.findByRole('heading', { name: 'Payslip Template' })).toBeInTheDocument()
      expect(screen.queryByText('Access Restricted')).toBeNull()
    }
  })
})
