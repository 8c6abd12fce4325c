import { render, screen, waitFor } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import ProfilePage from './ProfilePage'
import { displayName, hasEmploymentDetails, initialsOf, passwordProblem, profilePayload, roleLabel, shiftTimings } from './profileRules'
import type { UserProfile } from './profileSlice'

vi.setConfig({ testTimeout: 15000 })

const cashier: UserProfile = {
  id: 'u1',
  name: 'Casey Cashier',
  email: 'cashier@demo.tolvaro.test',
  role: 'employee',
  phoneNumber: null,
  address: null,
  bio: null,
  emergencyContact: null,
  profileImg: '',
  requireOtpOnLogin: false,
}

describe('profile rules', () => {
  it.each([
    ['alpha', 'A'],
    ['Alpha Beta Gamma', 'AB'],
    ['  casey   cashier ', 'CC'],
    ['', ''],
    [null, ''],
  ])('initials of %j are %j', (name, initials) => {
    expect(initialsOf(name)).toBe(initials)
  })

  it('names a nameless user "User" and labels the roles', () => {
    expect(displayName(null)).toBe('User')
    expect(displayName('  ')).toBe('User')
    expect(displayName('Dana')).toBe('Dana')
    expect([roleLabel('super-admin'), roleLabel('admin'), roleLabel('employee'), roleLabel('support-staff')]).toEqual([
      'Platform Admin',
      'Business Admin',
      'Staff',
      'Staff',
    ])
  })

  it('shows employment details for any HR field and writes the shift with a dash for a missing end', () => {
    expect(hasEmploymentDetails(cashier)).toBe(false)
    expect(hasEmploymentDetails({ ...cashier, emergencyContact: 'Kin' })).toBe(true)
    expect(hasEmploymentDetails({ ...cashier, reportsTo: { fullName: 'Morgan' } })).toBe(true)
    expect(shiftTimings({ ...cashier, shiftStartTime: '09:00' })).toBe('09:00 to —')
    expect(shiftTimings({ ...cashier, shiftEndTime: '17:00' })).toBe('— to 17:00')
    expect(shiftTimings(cashier)).toBeNull()
  })

  it('sends empty texts as null and the emergency contact as typed', () => {
    expect(profilePayload({ fullName: ' Casey ', phoneNumber: '', address: '  ', bio: ' Hi ', emergencyContact: ' Kin ' })).toEqual({
      fullName: 'Casey',
      phoneNumber: null,
      address: null,
      bio: 'Hi',
      emergencyContact: ' Kin ',
    })
  })

  it.each([
    ['', 'longenough', 'longenough', 'All fields are required'],
    ['old', 'short', 'short', 'New password must be at least 8 characters'],
    ['old', 'longenough', 'different1', 'Passwords do not match'],
    ['old', 'longenough', 'longenough', null],
  ])('password check %#', (current, next, confirm, problem) => {
    expect(passwordProblem(current, next, confirm)).toBe(problem)
  })
})

interface Call {
  method: string
  path: string
  body: unknown
}

function mockServer(initial: UserProfile = cashier) {
  let record = { ...initial }
  const calls: Call[] = []
  const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const method = init?.method ?? 'GET'
    const path = url.pathname.replace('/api/v1', '')
    const body = typeof init?.body === 'string' ? JSON.parse(init.body) : init?.body
    calls.push({ method, path, body })
    if (path === '/user/profile' && method === 'GET') return json(200, { data: record })
    if (path === '/user/profile' && method === 'PATCH') {
      const b = body as Record<string, unknown>
      if ('profileImg' in b) record = { ...record, profileImg: `http://127.0.0.1:8080/api/v1/uploads/${b.profileImg}` }
      else record = { ...record, ...b, name: (b.fullName as string) ?? record.name }
      return json(200, { data: record })
    }
    if (path === '/upload') return json(200, { data: { key: 'abcdef0123456789abcdef0123456789.png' } })
    if (path === '/user/change-password') {
      const b = body as { currentPassword: string }
      return b.currentPassword === 'right-one' ? json(200, { data: {} }) : json(400, { message: 'Current password is incorrect' })
    }
    return json(404, { message: 'not here' })
  })
  return { calls }
}

function renderPage(branch: { id: string; name: string; isMain: boolean } | null = null) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'u1', name: 'Casey Cashier', role: 'employee', permissionCodes: [] }))
  if (branch) localStorage.setItem('pos_active_branch', JSON.stringify({ ...branch, isSuperAdmin: false }))
  const store = createAppStore()
  render(
    <Provider store={store}>
      <ProfilePage />
      <Toaster />
    </Provider>,
  )
  return store
}

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

describe('ProfilePage', () => {
  it('shows a skeleton, then the record with a dash for the missing phone; edits save the trimmed fields', async () => {
    const server = mockServer()
    const store = renderPage()
    expect(screen.getByTestId('profile-skeleton')).toBeInTheDocument()
    await screen.findByRole('heading', { name: 'My Profile' })
    expect(screen.getByTestId('profile-initials')).toHaveTextContent('CC')
    expect(screen.getByText('Staff')).toBeInTheDocument()
    expect(screen.getByText('—')).toBeInTheDocument()
    expect(screen.queryByText('Employment Details')).not.toBeInTheDocument()

    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Edit Profile' }))
    const name = screen.getByLabelText('Full Name *')
    await user.clear(name)
    expect(screen.getByRole('button', { name: 'Save Changes' })).toBeDisabled()
    await user.type(name, '  Casey C  ')
    await user.type(screen.getByLabelText('Bio'), 'Counter')
    await user.click(screen.getByRole('button', { name: 'Save Changes' }))
    await screen.findByText('Profile updated successfully')
    const patch = server.calls.find((c) => c.method === 'PATCH' && c.path === '/user/profile')
    expect(patch?.body).toEqual({ fullName: 'Casey C', phoneNumber: null, address: null, bio: 'Counter', emergencyContact: '' })
    expect(store.getState().auth.user?.name).toBe('Casey C')
    await screen.findByRole('button', { name: 'Edit Profile' })
    expect(screen.getByText('Counter')).toBeInTheDocument()
  })

  it('refuses a 6 MB photo before any request and uploads a 1 MB one, saving its key', async () => {
    const server = mockServer()
    renderPage()
    await screen.findByRole('heading', { name: 'My Profile' })
    const user = userEvent.setup()
    const input = screen.getByTestId('profile-photo-input')
    await user.upload(input, new File([new Uint8Array(6 * 1024 * 1024)], 'big.png', { type: 'image/png' }))
    await screen.findByText('Image must be under 5 MB')
    expect(server.calls.some((c) => c.path === '/upload')).toBe(false)

    URL.createObjectURL = vi.fn(() => 'blob:preview')
    URL.revokeObjectURL = vi.fn()
    await user.upload(input, new File([new Uint8Array(1024 * 1024)], 'me.png', { type: 'image/png' }))
    await screen.findByText('Profile photo updated')
    const save = server.calls.find((c) => c.method === 'PATCH' && c.path === '/user/profile')
    expect(save?.body).toEqual({ profileImg: 'abcdef0123456789abcdef0123456789.png' })
    await waitFor(() => expect(screen.getByAltText('Profile photo')).toHaveAttribute('src', expect.stringContaining('/api/v1/uploads/abcdef')))
  })

  it('checks the password fields, shows the server refusal and empties the fields after a change', async () => {
    const server = mockServer()
    renderPage()
    await screen.findByRole('heading', { name: 'Change Password' })
    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Update Password' }))
    await screen.findByText('All fields are required')
    await user.type(screen.getByLabelText('Current Password'), 'wrong-one')
    await user.type(screen.getByLabelText('New Password'), 'brand-new-1')
    await user.type(screen.getByLabelText('Confirm New Password'), 'brand-new-1{Enter}')
    await screen.findByText('Current password is incorrect')
    expect(screen.getByLabelText('New Password')).toHaveValue('brand-new-1')

    await user.clear(screen.getByLabelText('Current Password'))
    await user.type(screen.getByLabelText('Current Password'), 'right-one')
    await user.click(screen.getByRole('button', { name: 'Update Password' }))
    await screen.findByText('Password changed successfully')
    expect(screen.getByLabelText('Current Password')).toHaveValue('')
    expect(server.calls.filter((c) => c.path === '/user/change-password').at(-1)?.body).toEqual({
      currentPassword: 'right-one',
      newPassword: 'brand-new-1',
    })
  })

  it('has no password card while a branch is active, and shows employment details with the shift', async () => {
    mockServer({ ...cashier, designation: 'Senior Cashier', shiftStartTime: '10:00', shiftEndTime: null, emergencyContact: 'Kin' })
    renderPage({ id: 'b2', name: 'Second Branch', isMain: false })
    await screen.findByText('Employment Details')
    expect(screen.getByText('10:00 to —')).toBeInTheDocument()
    expect(screen.queryByRole('heading', { name: 'Change Password' })).not.toBeInTheDocument()
    expect(screen.getByRole('button', { name: 'Edit Profile' })).toBeEnabled()
  })

  it('flips the code-on-sign-in switch through the server', async () => {
    const server = mockServer()
    renderPage()
    const toggle = await screen.findByRole('switch')
    expect(toggle).toHaveAttribute('aria-checked', 'false')
    await userEvent.setup().click(toggle)
    await waitFor(() => expect(toggle).toHaveAttribute('aria-checked', 'true'))
    expect(server.calls.find((c) => c.method === 'PATCH')?.body).toEqual({ requireOtpOnLogin: true })
  })
})
