import { render, screen, waitFor } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { toast, Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import VendorProfileRoute from '@app/VendorProfileRoute'

vi.setConfig({ testTimeout: 20000 })

function mockServer(profile: unknown) {
  const posted: Record<string, unknown>[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const path = new URL(String(input)).pathname.replace('/api/v1', '')
    const method = init?.method ?? 'GET'
    const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
    if (path === '/admin/vendor/profile' && method === 'POST') {
      const body = JSON.parse(String(init?.body))
      posted.push(body)
      return json(201, { data: { ...body, status: 'active' } })
    }
    if (path === '/admin/vendor/profile') return json(200, { data: profile })
    if (path === '/admin/settings') return json(200, { data: { name: 'Factory', phone: '+12025550100', address: '1 Mill Rd', registrationNumber: 'CR-1', taxId: 'TX-1', nationalId: 'ID-1' } })
    if (path === '/upload') return json(200, { data: { key: 'abc123.pdf', url: 'http://host/api/v1/uploads/abc123.pdf' } })
    return json(200, { data: [] })
  })
  return posted
}

function renderPage() {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem(
    'pos_user',
    JSON.stringify({ id: 'me', name: 'Nora', role: 'admin', permissionCodes: [], businessPermissionCodes: ['access_vendor_seller', 'access_factory'], businessCategory: 'Manufacturing' }),
  )
  render(
    <Provider store={createAppStore()}>
      <RouterProvider router={createMemoryRouter([{ path: '/', element: <VendorProfileRoute /> }])} />
      <Toaster />
    </Provider>,
  )
}

afterEach(() => {
  vi.restoreAllMocks()
  toast.dismiss()
  localStorage.clear()
})

describe('VendorProfilePage', () => {
  it('pre-fills from the settings, an upload replaces the typed number, and going live sends the platform category', async () => {
    const posted = mockServer(null)
    renderPage()
    const user = userEvent.setup()
    await screen.findByText('Legal details were pre-filled from your Business Settings — review and confirm before going live.')
    expect(screen.getByText('Required documentation for Medicine Factory vendors')).toBeTruthy()
    const registration = screen.getByLabelText(/Business Registration Number/) as HTMLInputElement
    await waitFor(() => expect(registration.value).toBe('CR-1'))
    await user.upload(screen.getAllByLabelText('Upload document')[0], new File(['%PDF'], 'reg.pdf', { type: 'application/pdf' }))
    await screen.findByText('Document uploaded')
    expect(registration.value).toBe('abc123.pdf')

    await user.clear(screen.getByLabelText(/Tax ID/))
    await user.click(screen.getByRole('button', { name: 'Go Live on Marketplace' }))
    expect(await screen.findByText('Please fill in all Legal & Documentation fields to go live.')).toBeTruthy()
    expect(posted).toEqual([])

    await user.type(screen.getByLabelText(/Tax ID/), 'TX-2')
    await user.click(screen.getByRole('button', { name: 'Go Live on Marketplace' }))
    expect(await screen.findByText('Your vendor profile is now live on the marketplace!')).toBeTruthy()
    expect(posted[0]).toMatchObject({ vendorCategory: 'Manufacturing', registrationNumber: 'abc123.pdf', taxId: 'TX-2', ownerNationalId: 'ID-1', address: '1 Mill Rd' })
    expect(posted[0]).not.toHaveProperty('meta')
    expect(await screen.findByText('Live on Marketplace')).toBeTruthy()
  })

  it('a suspended profile shows the reason and cannot be submitted', async () => {
    mockServer({ status: 'suspended', suspensionReason: 'Expired licence', registrationNumber: 'R', taxId: 'T', ownerNationalId: 'N' })
    renderPage()
    expect(await screen.findByText('Reason: Expired licence')).toBeTruthy()
    expect(screen.getByRole('button', { name: 'Update Profile' })).toHaveProperty('disabled', true)
    expect(screen.getByText('Profile updates are disabled while suspended.')).toBeTruthy()
  })
})
