import { screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { toast } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { mockServer, renderPage, type Routes } from '../testServer'
import FingerprintDevicesPage from './FingerprintDevicesPage'
import type { FingerprintDevice } from './deviceRules'

vi.setConfig({ testTimeout: 20000 })

const owner = { role: 'admin' as const, permissionCodes: [] }
const device: FingerprintDevice = {
  id: 'd1',
  ip: '192.168.1.201',
  port: 4370,
  deviceModel: 'FP-200',
  serialNumber: 'FP200-0042',
  isActive: true,
  lastSyncAt: null,
}

const routes = (extra: Routes = {}): Routes => ({
  'GET /admin/fingerprint-devices': [200, { data: [device] }],
  'GET /admin/staff': [200, { data: [{ id: 's3', fullName: 'Taylor Technician', email: 'taylor@x.test' }] }],
  'GET /admin/fingerprint-devices/d1/mappings': [200, { data: [] }],
  ...extra,
})

afterEach(() => {
  vi.restoreAllMocks()
  toast.dismiss()
  localStorage.clear()
})

describe('FingerprintDevicesPage', () => {
  it('shows only Access Denied to a user whose codes lack the device code', async () => {
    const calls = mockServer(routes())
    renderPage(<FingerprintDevicesPage />, { role: 'manager', permissionCodes: ['manage_attendance'] })
    expect(await screen.findByText('Access Denied')).toBeInTheDocument()
    expect(screen.queryByText('Fingerprint Devices')).not.toBeInTheDocument()
    expect(calls).toEqual([])
  })

  it('saves a device with port "abc" as 4370 and sends no empty texts, so a stored password stays', async () => {
    const calls = mockServer(routes({ 'GET /admin/fingerprint-devices': [200, { data: [] }], 'POST /admin/fingerprint-devices': [201, { data: {} }] }))
    renderPage(<FingerprintDevicesPage />, owner)
    expect(await screen.findByText('No fingerprint devices added yet')).toBeInTheDocument()
    const user = userEvent.setup()
    await user.click(screen.getAllByRole('button', { name: 'Add Device' })[0])
    const dialog = screen.getByRole('dialog', { name: 'Add Fingerprint Device' })
    expect(within(dialog).getByLabelText('IP Address *')).toHaveFocus()
    expect(within(dialog).getByRole('button', { name: 'Add Device' })).toBeDisabled()
    await user.type(within(dialog).getByLabelText('IP Address *'), ' 10.0.0.7 ')
    // A number field holds no letters; what it reports then is not a number.
    await user.clear(within(dialog).getByLabelText('Port'))
    await user.type(within(dialog).getByLabelText('Port'), 'abc')
    await user.type(within(dialog).getByLabelText('Device Model'), '  K40 ')
    await user.click(within(dialog).getByRole('button', { name: 'Add Device' }))
    expect(await screen.findByText('Device added')).toBeInTheDocument()
    expect(calls.find((c) => c.method === 'POST')?.body).toEqual({ ip: '10.0.0.7', port: 4370, deviceModel: 'K40' })
  })

  it('tests typed settings and a stored device, a refused answer reading "Request failed"', async () => {
    const calls = mockServer(
      routes({
        'POST /admin/fingerprint-devices/test-connection/raw': [200, { data: { ok: false, message: 'The device refused the password' } }],
        'POST /admin/fingerprint-devices/d1/test-connection': [500, { message: 'boom' }],
      }),
    )
    renderPage(<FingerprintDevicesPage />, owner)
    const card = await screen.findByRole('region', { name: '192.168.1.201:4370' })
    expect(within(card).getByText('FP-200 · FP200-0042')).toBeInTheDocument()
    expect(within(card).getByText('Never synced')).toBeInTheDocument()
    const user = userEvent.setup()
    await user.click(within(card).getByRole('button', { name: 'Test' }))
    expect(await within(card).findByText('Request failed')).toHaveClass('text-red-600')

    await user.click(within(card).getByRole('button', { name: 'Edit device' }))
    const dialog = screen.getByRole('dialog', { name: 'Edit Device' })
    expect(within(dialog).getByLabelText('Admin Password')).toHaveValue('')
    await user.type(within(dialog).getByLabelText('Admin Password'), 'wrong')
    await user.click(within(dialog).getByRole('button', { name: 'Test Connection' }))
    expect(await within(dialog).findByText('The device refused the password')).toBeInTheDocument()
    expect(calls.find((c) => c.path.endsWith('/raw'))?.body).toEqual({ ip: '192.168.1.201', port: 4370, password: 'wrong' })
  })

  it('shows a sync result with its errors, and a refused sync as the server text', async () => {
    let refuse = false
    mockServer(
      routes({
        'POST /admin/fingerprint-devices/d1/sync': () =>
          refuse
            ? [422, { message: 'No device answered at 192.168.1.201:4370' }]
            : [200, { data: { pulled: 12, newPunches: 8, attendanceWritten: 4, errors: ['Machine user #3 is not mapped to a staff member: 4 punches skipped'] } }],
      }),
    )
    renderPage(<FingerprintDevicesPage />, owner)
    const card = await screen.findByRole('region', { name: '192.168.1.201:4370' })
    const user = userEvent.setup()
    await user.click(within(card).getByRole('button', { name: 'Sync' }))
    const dialog = await screen.findByRole('dialog', { name: 'Sync Complete' })
    expect(within(dialog).getByText('192.168.1.201:4370 (FP-200)')).toBeInTheDocument()
    for (const [label, value] of [['Records pulled', '12'], ['New punches', '8'], ['Attendance rows', '4']])
      expect(within(dialog).getByText(label).previousSibling).toHaveTextContent(value)
    expect(within(dialog).getByText('Errors:')).toBeInTheDocument()
    expect(within(dialog).getByText('Machine user #3 is not mapped to a staff member: 4 punches skipped')).toBeInTheDocument()
    await user.click(within(dialog).getByRole('button', { name: 'Done' }))

    refuse = true
    await user.click(within(card).getByRole('button', { name: 'Sync' }))
    expect(await screen.findByText('No device answered at 192.168.1.201:4370')).toBeInTheDocument()
    expect(screen.queryByRole('dialog', { name: 'Sync Complete' })).not.toBeInTheDocument()
  })

  it('offers no sync for an inactive device and activates it', async () => {
    const calls = mockServer(
      routes({
        'GET /admin/fingerprint-devices': [200, { data: [{ ...device, isActive: false, lastSyncAt: '2027-03-04T13:05:00Z' }] }],
        'PATCH /admin/fingerprint-devices/d1': [200, { data: {} }],
      }),
    )
    renderPage(<FingerprintDevicesPage />, owner)
    const card = await screen.findByRole('region', { name: '192.168.1.201:4370' })
    expect(within(card).getByText('Inactive')).toBeInTheDocument()
    expect(within(card).getByText(/^Last sync: 04 Mar 2027, \d\d:\d\d$/)).toBeInTheDocument()
    expect(within(card).getByRole('button', { name: 'Sync' })).toBeDisabled()
    await userEvent.setup().click(within(card).getByRole('button', { name: 'Activate' }))
    expect(await screen.findByText('Device activated')).toBeInTheDocument()
    expect(calls.find((c) => c.method === 'PATCH')?.body).toEqual({ isActive: true })
  })

  it('maps a loaded device user to a staff member', async () => {
    const mappings: unknown[] = []
    const calls = mockServer(
      routes({
        'GET /admin/fingerprint-devices/d1/mappings': () => [200, { data: mappings }],
        'GET /admin/fingerprint-devices/d1/users': [200, { data: [{ userId: '3', name: 'Taylor T' }] }],
        'POST /admin/fingerprint-devices/d1/mappings': () => (
          mappings.push({ id: 'm1', machineUserId: '3', staffName: 'Taylor Technician', staffEmail: 'taylor@x.test' }), [201, { data: {} }]
        ),
      }),
    )
    renderPage(<FingerprintDevicesPage />, owner)
    const user = userEvent.setup()
    await user.click(within(await screen.findByRole('region', { name: '192.168.1.201:4370' })).getByRole('button', { name: 'Mappings' }))
    const dialog = screen.getByRole('dialog', { name: 'Staff Mappings — 192.168.1.201:4370' })
    expect(await within(dialog).findByText('No mappings yet. Add one to link device users to staff.')).toBeInTheDocument()

    // Before the users are loaded the number is typed.
    await user.click(within(dialog).getByRole('button', { name: 'Add Mapping' }))
    expect(screen.getByText('Load device users above to pick from a dropdown instead.')).toBeInTheDocument()
    await user.click(within(screen.getByRole('dialog', { name: 'Add Staff Mapping' })).getByRole('button', { name: 'Close' }))

    await user.click(await within(dialog).findByRole('button', { name: 'Load Device Users' }))
    expect(await within(dialog).findByText('Device Users (1)')).toBeInTheDocument()
    expect(within(dialog).getByText('#3 — Taylor T')).toBeInTheDocument()
    await user.click(within(dialog).getByRole('button', { name: 'Add Mapping' }))
    await user.click(screen.getByRole('combobox', { name: 'Machine User ID *' }))
    await user.click(await screen.findByRole('option', { name: '#3 — Taylor T' }))
    await user.click(screen.getByRole('combobox', { name: 'Staff Member *' }))
    await user.click(await screen.findByRole('option', { name: 'Taylor Technician — taylor@x.test' }))
    await user.click(screen.getByRole('button', { name: 'Save Mapping' }))
    expect(await screen.findByText('Mapping added')).toBeInTheDocument()
    expect(calls.find((c) => c.method === 'POST')?.body).toEqual({ machineUserId: '3', staffId: 's3' })
    await waitFor(() => expect(within(dialog).getByRole('cell', { name: '#3' })).toBeInTheDocument())
  })
})
