import { screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it, vi } from 'vitest'
import AffiliateAdminPage from './AffiliateAdminPage'
import { answer, renderPage, serve } from '@core/pageTesting'
import { createAppStore } from '@app/store'

afterEach(() => vi.restoreAllMocks())

const applications = [
  { id: 'a1', name: 'Paige Pending', email: 'paige@partners.test', phone: null, status: 'Pending' },
  { id: 'a2', name: 'Rory Reject', email: 'rory@partners.test', phone: '+1202', status: 'Rejected' },
]

describe('AffiliateAdminPage', () => {
  it('refuses a 7-character password unsent and approves with 8', async () => {
    const sent = serve({
      'GET /super-admin/affiliate/applications': () => answer(200, { data: applications, total: 2 }),
      'POST /super-admin/affiliate/applications/a1/approve': () => ({ id: 'a1' }),
    })
    renderPage(<AffiliateAdminPage />, createAppStore())
    const row = (await screen.findByText('Paige Pending')).closest('tr') as HTMLElement
    expect(within(screen.getByText('Rory Reject').closest('tr') as HTMLElement).queryByRole('button')).toBeNull()
    expect(within(row).getByText('—')).toBeTruthy()
    await userEvent.click(within(row).getByRole('button', { name: 'Approve' }))
    const dialog = screen.getByRole('dialog', { name: 'Approve Affiliate — Paige Pending' })
    expect((within(dialog).getByLabelText('Login Email') as HTMLInputElement).value).toBe('paige@partners.test')
    await userEvent.type(within(dialog).getByLabelText('Set Password'), '1234567')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Approve & Create Account' }))
    expect(await screen.findByText('Email and an 8+ character password are required')).toBeTruthy()
    expect(sent.filter((r) => r.method === 'POST')).toEqual([])

    await userEvent.type(within(dialog).getByLabelText('Set Password'), '8')
    await userEvent.click(within(dialog).getByRole('button', { name: 'Approve & Create Account' }))
    expect(await screen.findByText('Affiliate approved and account created')).toBeTruthy()
    expect(sent.find((r) => r.method === 'POST')?.body).toEqual({
      email: 'paige@partners.test',
      password: '12345678',
      fullName: 'Paige Pending',
    })
    expect(within(row).getByText('Approved')).toBeTruthy()
  })

  it('offers actions on pending payouts only and toasts a refusal', async () => {
    serve({
      'GET /super-admin/affiliate/applications': () => answer(200, { data: [], total: 0 }),
      'GET /super-admin/affiliate/payout-requests': () => [
        { id: 'p1', affiliateUser: { fullName: 'Avery' }, amount: 19.6, status: 'pending', createdAt: '2026-01-01' },
        { id: 'p2', affiliateUser: null, amount: 9.8, status: 'paid', createdAt: '2025-12-01' },
      ],
      'POST /super-admin/affiliate/payout-requests/p1/mark-paid': () => answer(409, { message: 'already paid' }),
    })
    renderPage(<AffiliateAdminPage />, createAppStore())
    expect(await screen.findByText('No applications yet.')).toBeTruthy()
    await userEvent.click(screen.getByRole('tab', { name: 'Payouts' }))
    const pending = (await screen.findByText('$19.60')).closest('tr') as HTMLElement
    const paid = screen.getByText('$9.80').closest('tr') as HTMLElement
    expect(within(paid).getByText('—')).toBeTruthy()
    expect(within(paid).queryByRole('button')).toBeNull()
    await userEvent.click(within(pending).getByRole('button', { name: 'Mark Paid' }))
    expect(await screen.findByText('Failed to mark payout as paid')).toBeTruthy()
    expect(within(pending).getByText('pending')).toBeTruthy()
  })
})
