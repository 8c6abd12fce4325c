import { screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { renderPage, serve } from '@core/pageTesting'
import { createAppStore } from '@app/store'
import PlatformTeamPage from './PlatformTeamPage'

afterEach(() => vi.restoreAllMocks())

const team = [
  { id: 'm1', name: 'Ann Agent', email: 'ann@x.test', permissions: ['monitor_error_logs', 'chat_support', 'made_up', 'sa_dashboard'] },
  { id: 'm2', name: 'Vic Vendor', email: 'vic@x.test', permissions: ['sa_manage_vendors'] },
]

const chips = (name: string) => within(screen.getByRole('listitem', { name })).queryAllByTestId('permission-chip').map((c) => c.textContent)

describe('PlatformTeamPage', () => {
  it('shows one chip per held catalogue code, in catalogue order', async () => {
    serve({ 'GET /support/staff': () => team })
    renderPage(<PlatformTeamPage />, createAppStore())
    await screen.findByText('Ann Agent')
    expect(chips('Ann Agent')).toEqual(['Dashboard', 'Chat Support', 'Error Logs'])
    expect(chips('Vic Vendor')).toEqual([])
  })

  it('saves an edit without a password and fetches the list again', async () => {
    const sent = serve({
      'GET /support/staff': () => team,
      'PATCH /support/staff/m1': () => ({}),
      'PATCH /support/staff/m1/permissions': () => ({}),
    })
    renderPage(<PlatformTeamPage />, createAppStore())
    await userEvent.click(await screen.findByRole('button', { name: 'Edit Ann Agent' }))
    const dialog = screen.getByRole('dialog', { name: 'Edit Team Member' })
    expect(within(dialog).getByPlaceholderText('Leave blank to keep current')).toBeTruthy()
    await userEvent.clear(within(dialog).getByLabelText('Full Name'))
    await userEvent.type(within(dialog).getByLabelText('Full Name'), 'Ann Smith')
    await userEvent.click(within(dialog).getByRole('checkbox', { name: /Manage Team/ }))
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save Changes' }))
    await screen.findByText('Team member updated')
    const changes = sent.filter((r) => r.method === 'PATCH')
    expect(changes.map((r) => [r.path, r.body])).toEqual([
      ['/support/staff/m1', { name: 'Ann Smith', email: 'ann@x.test' }],
      ['/support/staff/m1/permissions', { permissions: ['monitor_error_logs', 'chat_support', 'made_up', 'sa_dashboard', 'sa_manage_team'] }],
    ])
    await waitFor(() => expect(sent.filter((r) => r.method === 'GET')).toHaveLength(2))
  })

  it('creates a member with the ticked codes and shows a refusal', async () => {
    const sent = serve({
      'GET /support/staff': () => [],
      'POST /support/staff': (r) =>
        (r.body as { email: string }).email === 'taken@x.test'
          ? new Response(JSON.stringify({ message: 'An account with this email already exists' }), { status: 409 })
          : {},
    })
    renderPage(<PlatformTeamPage />, createAppStore())
    expect(await screen.findByText('No team members yet')).toBeTruthy()
    await userEvent.click(screen.getByRole('button', { name: 'Add Team Member' }))
    const dialog = screen.getByRole('dialog', { name: 'Add New Team Member' })
    await userEvent.type(within(dialog).getByLabelText('Full Name'), 'Tia Types')
    await userEvent.type(within(dialog).getByLabelText('Email'), 'taken@x.test')
    await userEvent.type(within(dialog).getByPlaceholderText('Min 8 characters'), 'Secret-pass-1')
    await userEvent.click(within(dialog).getByRole('checkbox', { name: /Business Types/ }))
    await userEvent.click(within(dialog).getByRole('button', { name: 'Create Member' }))
    expect(await screen.findByText('An account with this email already exists')).toBeTruthy()
    expect(sent.find((r) => r.method === 'POST')?.body).toEqual({
      name: 'Tia Types',
      email: 'taken@x.test',
      password: 'Secret-pass-1',
      permissions: ['sa_manage_business_types'],
    })
    expect(screen.getByRole('dialog', { name: 'Add New Team Member' })).toBeTruthy()
  })
})
