import { screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { toast } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { mockServer, type Routes } from '../testServer'
import ClaimCategoriesPage from './ClaimCategoriesPage'
import ClaimsPage from './ClaimsPage'
import FinesPage from './FinesPage'
import SalaryAdvancesPage from './SalaryAdvancesPage'
import { renderHrPage } from './testPage'

vi.setConfig({ testTimeout: 20000 })

const owner = { role: 'admin' as const, permissionCodes: [] }
const employee = { role: 'staff' as const, permissionCodes: ['view_products'] }
const staff = [200, { data: [{ id: 'u1', fullName: 'Ann Able', email: 'a@x.test' }] }] as [number, unknown]

afterEach(() => {
  vi.restoreAllMocks()
  toast.dismiss()
  localStorage.clear()
})

async function pick(name: string, option: string | RegExp) {
  const user = userEvent.setup()
  await user.click(screen.getByRole('combobox', { name }))
  await user.click(await screen.findByRole('option', { name: option }))
}

const claim = { id: 'c1', title: 'Taxi', description: 'To the client', amount: 12.5, status: 'Pending', user: { name: 'Ann Able' }, createdAt: '2027-01-10T10:00:00Z' }

describe('ClaimsPage', () => {
  const routes = (extra: Routes = {}): Routes => ({
    'GET /admin/claims': [200, { data: [claim], total: 1, statusCounts: { Pending: 1, Approved: 2, Rejected: 0 }, approvedAmount: 75 }],
    ...extra,
  })

  it.each([
    ['the owner reviews', owner, ['Staff', 'Title', 'Amount', 'Status', 'Date', 'Actions'], false],
    ['an employee submits', employee, ['Title', 'Amount', 'Status', 'Date'], true],
  ])('%s', async (_, user, headers, submits) => {
    mockServer(routes())
    renderHrPage(<ClaimsPage />, user)
    expect(await screen.findByText('Taxi')).toBeInTheDocument()
    expect(screen.getAllByRole('columnheader').map((h) => h.textContent)).toEqual(headers)
    expect(!!screen.queryByRole('button', { name: 'Submit Claim' })).toBe(submits)
    expect(within(screen.getByRole('group', { name: 'Total Approved' })).getByText('$75.00')).toBeInTheDocument()
    expect(within(screen.getByRole('group', { name: 'Approved' })).getByText('2')).toBeInTheDocument()
  })

  it('toasts a refused list and says no claims were found', async () => {
    mockServer({ 'GET /admin/claims': [403, { message: 'Access denied' }] })
    renderHrPage(<ClaimsPage />, employee)
    expect(await screen.findByText('Failed to load claims')).toBeInTheDocument()
    expect(screen.getByText('No claims found.')).toBeInTheDocument()
  })

  it('an employee files a claim and the list reloads at page 1 with the filter', async () => {
    const calls = mockServer(routes({ 'POST /admin/claims': [201, { data: { id: 'c2' } }] }))
    renderHrPage(<ClaimsPage />, employee)
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Pending' }))
    await user.click(screen.getByRole('button', { name: 'Submit Claim' }))
    const dialog = await screen.findByRole('dialog')
    const send = within(dialog).getByRole('button', { name: 'Submit Claim' })
    expect(send).toBeDisabled()
    await user.type(within(dialog).getByLabelText('Title *'), 'Train')
    await user.type(within(dialog).getByLabelText('Amount *'), '40.5')
    expect(send).toBeEnabled()
    await user.click(send)
    expect(await screen.findByText('Claim submitted')).toBeInTheDocument()
    const post = calls.find((c) => c.method === 'POST')!
    expect(post.body).toEqual({ title: 'Train', description: '', amount: 40.5, receiptUrl: '' })
    await waitFor(() => expect(calls.filter((c) => c.method === 'GET').length).toBe(3))
    expect(calls.at(-1)!.query.toString()).toBe('status=Pending&page=1&limit=10')
  })

  it('the owner approves with a note', async () => {
    const calls = mockServer(routes({ 'PATCH /admin/claims/c1/approve': [200, { data: {} }] }))
    renderHrPage(<ClaimsPage />, owner)
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Review' }))
    const dialog = await screen.findByRole('dialog', { name: 'Review Claim — Taxi' })
    expect(within(dialog).getByText('$12.50')).toBeInTheDocument()
    await user.type(within(dialog).getByLabelText('Notes (optional)'), 'Fine')
    await user.click(within(dialog).getByRole('button', { name: 'Approve' }))
    expect(await screen.findByText('Claim approved')).toBeInTheDocument()
    expect(calls.find((c) => c.method === 'PATCH')!.body).toEqual({ adminNotes: 'Fine' })
  })
})

describe('ClaimCategoriesPage', () => {
  it('adds a category typed with amount "abc" as 0 at the end of the list', async () => {
    const calls = mockServer({
      'GET /admin/claim-categories': [200, { data: [{ id: 'k1', name: 'Meal', description: null, amount: 15 }] }],
      'POST /admin/claim-categories': (call) => [201, { data: { id: 'k2', ...(call.body as object) } }],
    })
    renderHrPage(<ClaimCategoriesPage />, { role: 'manager', permissionCodes: ['manage_claims'] })
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Add Category' }))
    const dialog = await screen.findByRole('dialog')
    await user.type(within(dialog).getByLabelText('Name *'), 'Fuel')
    // A number field takes no letters; what the browser hands over then is the empty text.
    await user.type(within(dialog).getByLabelText(/Default Amount/), 'abc')
    await user.click(within(dialog).getByRole('button', { name: 'Add Category' }))
    expect(await screen.findByText('Category added')).toBeInTheDocument()
    expect(calls.find((c) => c.method === 'POST')!.body).toEqual({ name: 'Fuel', description: '', amount: 0 })
    const rows = screen.getAllByRole('row').slice(1)
    expect(within(rows[1]).getByText('Fuel')).toBeInTheDocument()
    expect(within(rows[1]).getByText('$0.00')).toBeInTheDocument()
    expect(calls.filter((c) => c.method === 'GET')).toHaveLength(1)
  })

  it('offers no changes to a user without "manage_claims"', async () => {
    mockServer({ 'GET /admin/claim-categories': [200, { data: [{ id: 'k1', name: 'Meal', amount: 15 }] }] })
    renderHrPage(<ClaimCategoriesPage />, employee)
    expect(await screen.findByText('Meal')).toBeInTheDocument()
    expect(screen.queryByRole('button', { name: 'Add Category' })).toBeNull()
    expect(screen.queryByRole('columnheader', { name: 'Actions' })).toBeNull()
  })
})

describe('SalaryAdvancesPage', () => {
  const advances = [
    { id: 'a1', employeeId: 'u1', employee: { name: 'Ann Able' }, amount: 300, advanceDate: '2027-01-05', repaymentMode: 'one_time', installmentAmount: null, pendingBalance: 300, status: 'Active' },
    { id: 'a2', employeeId: 'u1', employee: { name: 'Ann Able' }, amount: 600, advanceDate: '2027-01-02', repaymentMode: 'installments', installmentAmount: 100, pendingBalance: 400, status: 'Cleared', notes: 'Laptop' },
  ]

  it('shows each advance and its repayment', async () => {
    mockServer({ 'GET /admin/salary-advances': [200, { data: advances }], 'GET /admin/staff': staff })
    renderHrPage(<SalaryAdvancesPage />, owner)
    expect(await screen.findByText('Given 05 Jan 2027 · One-time deduction')).toBeInTheDocument()
    expect(screen.getAllByRole('listitem', { name: 'Advance for Ann Able' })).toHaveLength(2)
    expect(screen.getByText('Given 02 Jan 2027 · Installments of $100.00')).toBeInTheDocument()
    expect(screen.getByText('$400.00 pending')).toBeInTheDocument()
  })

  it('an instalment advance needs its instalment; a one-time one never sends it', async () => {
    const calls = mockServer({ 'GET /admin/salary-advances': [200, { data: [] }], 'GET /admin/staff': staff, 'POST /admin/salary-advances': [201, { data: {} }] })
    renderHrPage(<SalaryAdvancesPage />, owner)
    expect(await screen.findByText('No salary advances recorded yet.')).toBeInTheDocument()
    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Add Advance' }))
    const dialog = await screen.findByRole('dialog')
    await pick('Employee *', 'Ann Able')
    await user.type(within(dialog).getByLabelText('Amount *'), '250')
    await pick('Repayment Mode *', 'Installments (fixed amount each payroll)')
    const add = within(dialog).getByRole('button', { name: 'Add Advance' })
    expect(add).toBeDisabled()
    await user.type(within(dialog).getByLabelText('Installment Amount (per payroll run) *'), '50')
    expect(add).toBeEnabled()
    await pick('Repayment Mode *', 'One-time (full amount from next payroll)')
    await user.click(add)
    expect(await screen.findByText('Salary advance added')).toBeInTheDocument()
    const body = calls.find((c) => c.method === 'POST')!.body as Record<string, unknown>
    expect(body).toMatchObject({ employeeId: 'u1', amount: 250, repaymentMode: 'one_time' })
    expect(body).not.toHaveProperty('installmentAmount')
    expect(body).not.toHaveProperty('notes')
  })

  it.each([
    ['one-time', 'Edit Ann Able', 0, ['Status', 'Notes']],
    ['instalment', 'Edit Ann Able', 1, ['Installment Amount', 'Status', 'Notes']],
  ])('the edit dialog of a %s advance', async (_, button, index, labels) => {
    mockServer({ 'GET /admin/salary-advances': [200, { data: advances }], 'GET /admin/staff': staff })
    renderHrPage(<SalaryAdvancesPage />, owner)
    const user = userEvent.setup()
    await user.click((await screen.findAllByRole('button', { name: button }))[index])
    const dialog = await screen.findByRole('dialog', { name: 'Edit Advance — Ann Able' })
    const shown = ['Installment Amount', 'Status', 'Notes'].filter((l) => within(dialog).queryByText(l))
    expect(shown).toEqual(labels)
  })
})

describe('FinesPage', () => {
  it('names how each fine is collected and refuses a blank reason', async () => {
    mockServer({
      'GET /admin/fines': [
        200,
        {
          data: [
            { id: 'f1', employeeId: 'u1', employee: { name: 'Ann Able' }, amount: 10, fineDate: '2027-01-03', reason: 'Lost key', deductionMethod: 'manual', status: 'Applied' },
            { id: 'f2', employeeId: 'u1', employee: { name: 'Ann Able' }, amount: 20, fineDate: '2027-01-04', reason: 'Late', deductionMethod: 'salary', status: 'Pending' },
          ],
        },
      ],
      'GET /admin/staff': staff,
    })
    renderHrPage(<FinesPage />, owner)
    expect(await screen.findByText('03 Jan 2027 · Collected by hand')).toBeInTheDocument()
    expect(screen.getByText('04 Jan 2027 · Deducted from salary')).toBeInTheDocument()
    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Apply Fine' }))
    const dialog = await screen.findByRole('dialog')
    await pick('Employee *', 'Ann Able')
    await user.type(within(dialog).getByLabelText('Amount *'), '5')
    await user.type(within(dialog).getByLabelText('Reason *'), '   ')
    expect(within(dialog).getByRole('button', { name: 'Apply Fine' })).toBeDisabled()
  })
})
