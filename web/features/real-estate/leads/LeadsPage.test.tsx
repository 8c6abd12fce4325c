import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { MemoryRouter } from 'react-router'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import emailAccountsReducer from '@core/email/emailAccountsSlice'
import emailTemplatesReducer from '@core/email/emailTemplatesSlice'
import leasesReducer from '../leases/leasesSlice'
import LeadsPage from './LeadsPage'
import leadsReducer from './leadsSlice'
import type { Lead } from './leadRules'
import { json, mockFetch, type Call } from '../testApi'

vi.setConfig({ testTimeout: 30000 })

const rae: Lead = {
  id: 'l1',
  referenceNumber: 'LD-00002',
  name: 'Rae Renter',
  phone: '+12025550901',
  email: 'rae@example.com',
  source: 'Portal',
  interestType: 'rent',
  assignedAgent: { id: 's1', fullName: 'Avery Agent' },
  stage: 'New',
}
const lost: Lead = { id: 'l2', referenceNumber: 'LD-00001', name: 'Lou Lost', source: 'Walk-in', interestType: 'buy', stage: 'Lost' }

function mockServer({
  accounts = [{ id: 'm1', emailAddress: 'lettings@example.com', isActive: true, isDefault: true }],
  skippedRows = [] as Array<{ row: number; reason: string }>,
} = {}) {
  return mockFetch(({ method, path, body }: Call) => {
    if (path === '/admin/staff') return json(200, { data: [{ id: 's1', fullName: 'Avery Agent' }] })
    if (path === '/admin/email-accounts') return json(200, { data: accounts })
    if (path === '/admin/email-templates') return json(200, { data: [{ id: 't1', name: 'Welcome', subject: 'Hi {{leadName}}', body: 'Welcome aboard' }] })
    if (path === '/admin/real-estate/leads' && method === 'GET') return json(200, { data: [rae, lost], total: 2 })
    if (path.endsWith('/convert')) return json(200, { data: { lead: { ...lost, stage: 'Converted' }, customer: { id: 'c1', name: 'Lou Lost' } } })
    if (path.endsWith('/send-email')) return json(200, { data: { id: 'msg' } })
    if (path === '/admin/real-estate/leads/import') {
      const rows = (body as { rows: unknown[] }).rows
      return json(200, { imported: rows.length - skippedRows.length, skipped: skippedRows.length, skippedRows })
    }
    return json(404, { message: 'not here' })
  })
}

function renderPage(codes: { permissionCodes: string[]; businessPermissionCodes?: string[] }) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 1, name: 'Agent', role: 'staff', ...codes }))
  const store = createStoreWith({
    admin: { realEstateLeads: leadsReducer, realEstateLeases: leasesReducer, emailAccounts: emailAccountsReducer, emailTemplates: emailTemplatesReducer },
  })
  render(
    <Provider store={store}>
      <MemoryRouter>
        <LeadsPage />
      </MemoryRouter>
      <Toaster />
    </Provider>,
  )
}

const agency = { permissionCodes: ['manage_re_leads', 'manage_re_properties'] }
const plain = { permissionCodes: ['manage_re_leads'], businessPermissionCodes: ['manage_re_leads'] }

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

describe('LeadsPage', () => {
  it.each([
    ['an agency', agency, 'Capture and manage buyer/tenant leads through the pipeline', true],
    ['a plain business', plain, 'Capture and manage leads through your sales pipeline', false],
  ])('in %s shows the interest column and the viewing stage only where they belong', async (_what, codes, line, isAgency) => {
    mockServer()
    const user = userEvent.setup()
    renderPage(codes)
    expect(await screen.findByText('Rae Renter')).toBeInTheDocument()
    expect(screen.getByText(line)).toBeInTheDocument()
    expect(screen.queryByRole('columnheader', { name: 'Interest' }) !== null).toBe(isAgency)
    expect(screen.queryByText('Rent') !== null).toBe(isAgency)
    await user.click(screen.getByRole('combobox', { name: 'Stage of Rae Renter' }))
    const options = screen.getAllByRole('option').map((o) => o.textContent)
    expect(options.includes('Viewing Scheduled')).toBe(isAgency)
    expect(options).not.toContain('Converted')
  })

  it('shows a lost lead as a badge with no e-mail action, and converts it once however often it is pressed', async () => {
    const calls = mockServer()
    const user = userEvent.setup()
    renderPage(agency)
    const row = (await screen.findByText('Lou Lost')).closest('tr')!
    expect(within(row).getByText('Lost')).toBeInTheDocument()
    expect(within(row).queryByRole('combobox')).toBeNull()
    expect(within(row).queryByRole('button', { name: 'Send email' })).toBeNull()
    const convert = within(row).getByRole('button', { name: 'Convert to customer' })
    await user.dblClick(convert)
    expect(await screen.findByText('Converted to customer: Lou Lost')).toBeInTheDocument()
    expect(calls.filter((c) => c.path.endsWith('/convert'))).toHaveLength(1)
    await waitFor(() => expect(within(row).queryByRole('button', { name: 'Convert to customer' })).toBeNull())
  })

  it('e-mails a lead from the default account with a template', async () => {
    const calls = mockServer()
    const user = userEvent.setup()
    renderPage(agency)
    const row = (await screen.findByText('Rae Renter')).closest('tr')!
    await user.click(within(row).getByRole('button', { name: 'Send email' }))
    const dialog = await screen.findByRole('dialog', { name: 'Email Rae Renter' })
    expect(within(dialog).getByRole('button', { name: 'Send' })).toBeDisabled()
    await user.click(within(dialog).getByRole('combobox', { name: 'Use a Template (optional)' }))
    await user.click(screen.getByRole('option', { name: 'Welcome' }))
    expect(within(dialog).getByLabelText('Subject')).toHaveValue('Hi {{leadName}}')
    await user.click(within(dialog).getByRole('button', { name: 'Send' }))
    expect(await screen.findByText('Email sent')).toBeInTheDocument()
    expect(calls.find((c) => c.path.endsWith('/send-email'))?.body).toEqual({
      accountId: 'm1',
      subject: 'Hi {{leadName}}',
      body: 'Welcome aboard',
      cc: '',
      bcc: '',
    })
  })

  it('offers a link to connect a mailbox when none is active', async () => {
    mockServer({ accounts: [{ id: 'm1', emailAddress: 'off@example.com', isActive: false, isDefault: true }] })
    const user = userEvent.setup()
    renderPage(plain)
    const row = (await screen.findByText('Rae Renter')).closest('tr')!
    await user.click(within(row).getByRole('button', { name: 'Send email' }))
    const dialog = await screen.findByRole('dialog')
    expect(within(dialog).getByText('No email account connected yet.')).toBeInTheDocument()
    expect(within(dialog).getByRole('link', { name: 'Connect an email account first' })).toHaveAttribute('href', '/admin/email-accounts')
  })

  it.each([
    ['the named rows of a file, reporting the nameless one', 'Name,Email\nAna,ana@example.com\n,x@example.com\nBo,\n', 2, true],
    ['a single row with the singular texts', 'Full Name\nAna\n', 1, false],
  ])('imports %s', async (_what, csv, count, nameless) => {
    const calls = mockServer()
    const user = userEvent.setup()
    renderPage(plain)
    await screen.findByText('Rae Renter')
    await user.click(screen.getByRole('button', { name: 'Import' }))
    await user.upload(screen.getByTestId('lead-import-file'), new File([csv], 'leads.csv', { type: 'text/csv' }))
    const leads = count === 1 ? 'lead' : 'leads'
    expect(await screen.findByText(`${count} ${leads} ready to import`)).toBeInTheDocument()
    expect(screen.queryByText('1 issue found') !== null).toBe(nameless)
    expect(screen.queryByText('Row 3: "name" is required but missing') !== null).toBe(nameless)
    expect(screen.queryByText('Drop your file here or click to browse')).toBeNull()
    await user.click(screen.getByRole('button', { name: `Import ${count} ${count === 1 ? 'Lead' : 'Leads'}` }))
    expect(await screen.findByText(`${count} ${leads} imported`)).toBeInTheDocument()
    const sent = (calls.find((c) => c.path.endsWith('/import'))?.body as { rows: unknown[] }).rows
    expect(sent).toEqual(nameless ? [{ name: 'Ana', email: 'ana@example.com' }, { name: 'Bo' }] : [{ name: 'Ana' }])
  })

  it('names the rows the server skipped by their sheet rows, with the reasons', async () => {
    mockServer({ skippedRows: [{ row: 2, reason: 'a lead with this phone already exists' }] })
    const user = userEvent.setup()
    renderPage(plain)
    await screen.findByText('Rae Renter')
    await user.click(screen.getByRole('button', { name: 'Import' }))
    // the nameless sheet row 3 stays behind, so the second posted row is sheet row 4
    const csv = 'Name,Phone\nAna,+14155550100\n,+14155550101\nBo,+14155550102\n'
    await user.upload(screen.getByTestId('lead-import-file'), new File([csv], 'leads.csv', { type: 'text/csv' }))
    await user.click(await screen.findByRole('button', { name: 'Import 2 Leads' }))
    expect(await screen.findByText('1 lead imported · 1 skipped')).toBeInTheDocument()
    expect(screen.getByText('Row 4: a lead with this phone already exists')).toBeInTheDocument()
  })
})
