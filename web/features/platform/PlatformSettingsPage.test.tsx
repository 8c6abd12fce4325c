import { screen, waitFor } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { signIn } from '@core/testing'
import { answer, renderPage, serve } from '@core/pageTesting'
import PlatformSettingsPage from './PlatformSettingsPage'
import { builtInSettings, type PlatformSetting } from './platformSettingsRules'

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

function show(server: PlatformSetting[]) {
  signIn({ role: 'super-admin' })
  const sent = serve({
    'GET /super-admin/platform-settings': () => server,
    'PUT /super-admin/platform-settings': (r) => r.body,
  })
  renderPage(<PlatformSettingsPage />, createAppStore())
  return sent
}

describe('PlatformSettingsPage', () => {
  it("shows the server's values and sends back only the names it knows", async () => {
    const sent = show([
      { id: 'token_lifetime_minutes', settingName: 'token_lifetime_minutes', value: '90' },
      { id: 'legacy', settingName: 'legacy_switch', value: 'true' },
    ])
    expect(await screen.findByText('Current: 1.5 hrs (90 minutes)')).toBeTruthy()
    await userEvent.click(screen.getByRole('button', { name: '1 hour' }))
    expect(screen.getByTestId('lifetime-current').textContent).toBe('Current: 1 hr (60 minutes)')
    expect(screen.getByRole('button', { name: '1 hour' }).getAttribute('aria-pressed')).toBe('true')
    await userEvent.click(screen.getByRole('switch', { name: 'Maintenance Mode' }))
    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }))
    expect(await screen.findByText('Settings saved successfully')).toBeTruthy()
    const body = sent.find((r) => r.method === 'PUT')?.body as PlatformSetting[]
    expect(body.map((s) => s.settingName)).toEqual(builtInSettings.map((s) => s.settingName))
    expect(body.find((s) => s.settingName === 'token_lifetime_minutes')?.value).toBe('60')
    expect(body.find((s) => s.settingName === 'maintenance_mode')?.value).toBe('true')
  })

  it('refuses a lifetime of 0 and a script address before asking the server', async () => {
    const sent = show([])
    const field = await screen.findByLabelText(/Custom Value/)
    await userEvent.clear(field)
    await userEvent.type(field, '0')
    expect(screen.getByTestId('lifetime-current').textContent).toBe('Current: 7 days')
    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }))
    expect(await screen.findByText(/Failed to save settings: the token lifetime/)).toBeTruthy()
    await userEvent.clear(field)
    await userEvent.type(field, '480')
    await userEvent.type(screen.getByLabelText('Or paste a direct download URL'), 'javascript:alert(1)')
    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }))
    expect(await screen.findByText(/Failed to save settings: the APK address/)).toBeTruthy()
    expect(sent.some((r) => r.method === 'PUT')).toBe(false)
  })

  it('names the e-mail fields from their setting names and reports a refused save', async () => {
    signIn({ role: 'super-admin' })
    serve({
      'GET /super-admin/platform-settings': () => [],
      'PUT /super-admin/platform-settings': () => answer(422, { message: 'signup_email_subject must be one line' }),
    })
    renderPage(<PlatformSettingsPage />, createAppStore())
    await userEvent.click(await screen.findByRole('tab', { name: 'Email Templates' }))
    expect(await screen.findByLabelText('Signup EMAIL SUBJECT')).toBeTruthy()
    expect((screen.getByLabelText('Blocked EMAIL BODY') as HTMLElement).tagName).toBe('TEXTAREA')
    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }))
    await waitFor(() => expect(screen.getByText('Failed to save settings: signup_email_subject must be one line')).toBeTruthy())
  })
})
