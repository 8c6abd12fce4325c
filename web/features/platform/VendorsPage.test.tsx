import { screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it, vi } from 'vitest'
import VendorsPage from './VendorsPage'
import { answer, renderPage, serve } from '@core/pageTesting'
import { createAppStore } from '@app/store'

afterEach(() => vi.restoreAllMocks())

const vendors = [
  {
    id: 'v1',
    business: { name: 'Volt Parts Wholesale', ownerName: 'Vera Volt', email: 'parts@demo.test', country: 'United States' },
    vendorCategory: 'Retail',
    status: 'active',
    suspensionReason: null,
    submittedAt: '2026-01-02T00:00:00.000Z',
    website: 'javascript:alert(1)',
    taxId: '52-7781203',
  },
  {
    id: 'v2',
    business: { name: 'Shady Spares', ownerName: 'Sid Shade', email: 'spares@demo.test' },
    status: 'suspended',
    suspensionReason: 'Counterfeit batteries',
    submittedAt: '2026-01-01T00:00:00.000Z',
    website: 'https://shady.example.com',
  },
]

describe('VendorsPage', () => {
  it('counts, filters and shows a suspended vendor with its reason and a safe website link', async () => {
    serve({ 'GET /super-admin/vendors': () => vendors })
    renderPage(<VendorsPage />, createAppStore())
    expect(await screen.findByText('1 suspended')).toBeTruthy()
    await userEvent.click(screen.getByRole('button', { name: 'Suspended' }))
    const list = screen.getByRole('list', { name: 'Vendors' })
    expect(within(list).queryByText('Volt Parts Wholesale')).toBeNull()
    await userEvent.click(within(list).getByText('Shady Spares'))
    const detail = screen.getByRole('region', { name: 'Vendor details' })
    expect(within(detail).getByText('Counterfeit batteries')).toBeTruthy()
    expect(within(detail).getByRole('link', { name: 'https://shady.example.com' }).getAttribute('target')).toBe('_blank')
    expect(within(detail).getByText('No legal documents on file')).toBeTruthy()
    // A typed address that is no web link is shown as text.
    await userEvent.click(screen.getByRole('button', { name: 'All' }))
    await userEvent.click(within(screen.getByRole('list', { name: 'Vendors' })).getByText('Volt Parts Wholesale'))
    expect(screen.getByText('javascript:alert(1)').closest('a')).toBeNull()
  })

  it('suspends without a reason when none is typed, and shows a failed suspension under the buttons', async () => {
    let fail = true
    const sent = serve({
      'GET /super-admin/vendors': () => vendors,
      'PATCH /super-admin/vendors/v1/status': () => (fail ? answer(500, { message: 'boom' }) : { id: 'v1' }),
    })
    renderPage(<VendorsPage />, createAppStore())
    await userEvent.click(await screen.findByText('Volt Parts Wholesale'))
    await userEvent.click(screen.getByRole('button', { name: 'Suspend Vendor' }))
    await userEvent.click(screen.getByRole('button', { name: 'Confirm Suspension' }))
    expect((await screen.findByRole('alert')).textContent).toBe('Failed to update vendor status')
    expect(screen.getByRole('button', { name: 'Confirm Suspension' })).toBeTruthy()

    fail = false
    await userEvent.click(screen.getByRole('button', { name: 'Confirm Suspension' }))
    expect(await screen.findByRole('button', { name: 'Unsuspend Vendor' })).toBeTruthy()
    expect(sent.filter((r) => r.method === 'PATCH').at(-1)?.body).toEqual({ status: 'suspended' })
    expect(screen.queryByText('Suspension Reason')).toBeNull()
    expect(screen.getByText('2 suspended')).toBeTruthy()
  })

  it('shows the empty text of the filter', async () => {
    serve({ 'GET /super-admin/vendors': () => [vendors[0]] })
    renderPage(<VendorsPage />, createAppStore())
    await screen.findByText('Volt Parts Wholesale')
    await userEvent.click(screen.getByRole('button', { name: 'Suspended' }))
    expect(screen.getByText('No vendors with status "suspended".')).toBeTruthy()
    expect(screen.queryByText(/suspended$/)).toBeNull()
  })
})
