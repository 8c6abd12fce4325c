import { screen, waitFor, within } from '@testing-library/react'
import { createAppStore } from '@app/store'
import userEvent from '@testing-library/user-event'
import * as XLSX from 'xlsx'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { answer, serve } from '@core/pageTesting'
import { plOf, renderDetail } from '../detailPageTesting'

vi.setConfig({ testTimeout: 40000 })

const helpline = { id: 'h', name: 'Helpline', status: 'Active', category: 'call_center' }
const seo = { id: 's', name: 'Dental SEO', status: 'Active', category: 'seo' }
const calls = [
  { id: 'c1', entryDate: '2027-03-14', calls: 80, sale: 5, talkMinutes: 90.5, pauseMinutes: 0, dispoMinutes: 59.99, deadMinutes: 1, amount: 150, currency: 'USD', employee: { fullName: 'Maya Torres' } },
  { id: 'c2', entryDate: '2027-03-13', calls: 10, sale: 0, notes: 'Quiet day', employee: null },
]

function sheetFile(name: string, rows: unknown[][]): File {
  const book = XLSX.utils.book_new()
  XLSX.utils.book_append_sheet(book, XLSX.utils.aoa_to_sheet(rows), 'Sheet1')
  const bytes = XLSX.write(book, { type: 'array', bookType: 'xlsx' }) as ArrayBuffer
  return new File([bytes], name)
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(new Date(2027, 2, 15, 12, 0, 0))
})
afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
  localStorage.clear()
})

describe('EntriesTab', () => {
  it('shows call-center entries and imports a sheet, its dates read as dates', async () => {
    let imported = 0
    const sent = serve({
      'GET /admin/projects/h/pl': () => plOf(helpline, { callCenterEntries: calls }),
      'POST /admin/projects/h/call-center-entries/bulk': (s) => {
        imported += 1
        return imported === 1 ? { imported: (s.body as { entries: unknown[] }).entries.length } : answer(422, { message: 'Entry 1: no' })
      },
      'PATCH /admin/projects/h/call-center-entries/c1': () => ({ id: 'c1' }),
    })
    renderDetail(createAppStore, '/admin/projects/h?tab=sales', ['manage_projects', 'manage_project_sales', 'access_bulk_operations'], 'staff')
    expect(await screen.findByRole('heading', { name: 'Call Center Entries' })).toBeInTheDocument()
    expect(screen.getByRole('tab', { name: 'Call Center Entries' })).toHaveAttribute('aria-selected', 'true')
    const first = screen.getByRole('row', { name: /2027-03-14/ })
    for (const text of ['Maya Torres', '01:30:30', '00:00:00', '00:59:59', '00:01:00', '$150.00']) expect(within(first).getByText(text)).toBeInTheDocument()
    const second = screen.getByRole('row', { name: /2027-03-13/ })
    expect(within(second).getAllByText('—')).toHaveLength(2) // no employee, no amount

    const user = userEvent.setup()
    const input = screen.getByLabelText('Import file') as HTMLInputElement
    const file = sheetFile('calls.xlsx', [
      ['Date', 'Calls', 'Talk', 'Amount', 'Employee'],
      [46174, '12', 30, 150, 'Maya Torres'],
      ['', '3', 1, '', ''],
      ['3/4/2026', 'x', '', '', ''],
    ])
    await user.upload(input, file)
    expect(await screen.findByText('1 entries imported')).toBeInTheDocument()
    // The row whose calls read "x" is left out and named, not imported with 0 calls.
    expect(screen.getByText('1 row was not imported')).toBeInTheDocument()
    expect(screen.getByText('Row 4: Calls "x" is not a number')).toBeInTheDocument()
    const body = sent.find((s) => s.method === 'POST')?.body as { entries: Record<string, unknown>[] }
    expect(body.entries.map((e) => e.entryDate)).toEqual(['2026-06-01'])
    expect(body.entries[0]).toMatchObject({ calls: 12, talkMinutes: 30, amount: 150, employeeName: 'Maya Torres' })
    expect(input.value).toBe('')

    // The same file again: the server refuses it, the toast says so, the input is cleared again.
    await user.upload(input, file)
    expect(await screen.findByText('Import failed')).toBeInTheDocument()
    expect(input.value).toBe('')

    // An edit of the talk time; emptied optional fields go as null.
    await user.click(within(first).getByRole('button', { name: /Edit/ }))
    const dialog = within(await screen.findByRole('dialog', { name: 'Edit Entry' }))
    await user.clear(dialog.getByLabelText('Talk (minutes)'))
    await user.type(dialog.getByLabelText('Talk (minutes)'), '45')
    await user.clear(dialog.getByLabelText('Amount (optional)'))
    await user.click(dialog.getByRole('button', { name: 'Save Changes' }))
    expect(await screen.findByText('Entry updated')).toBeInTheDocument()
    expect(sent.find((s) => s.method === 'PATCH')?.body).toMatchObject({ talkMinutes: 45, amount: null, currency: 'USD', notes: null })
  })

  it('adds a call-center entry dated today, and hides the import without the code', async () => {
    const sent = serve({
      'GET /admin/projects/h/pl': () => plOf(helpline),
      'POST /admin/projects/h/call-center-entries': () => ({ id: 'n' }),
    })
    renderDetail(createAppStore, '/admin/projects/h?tab=sales', ['manage_projects', 'manage_project_sales'], 'staff')
    expect(await screen.findByText('No call center entries yet.')).toBeInTheDocument()
    expect(screen.queryByRole('button', { name: 'Import' })).toBeNull()
    expect(screen.queryByRole('button', { name: 'Template' })).toBeNull()
    const user = userEvent.setup()
    await user.click(screen.getByRole('button', { name: 'Add Entry' }))
    const dialog = within(await screen.findByRole('dialog', { name: 'Add Call Center Entry' }))
    expect(dialog.getByLabelText('Date *')).toHaveValue('2027-03-15')
    await user.type(dialog.getByLabelText('Calls'), '7')
    await user.click(dialog.getByRole('button', { name: 'Add Entry' }))
    expect(await screen.findByText('Entry added')).toBeInTheDocument()
    expect(sent.find((s) => s.method === 'POST')?.body).toEqual({
      entryDate: '2027-03-15',
      calls: 7,
      sale: 0,
      talkMinutes: 0,
      pauseMinutes: 0,
      dispoMinutes: 0,
      deadMinutes: 0,
      timeMinutes: 0,
    })
  })

  it('shows category entries with their extra fields and clears emptied ones on an edit', async () => {
    const sent = serve({
      'GET /admin/projects/s/pl': () =>
        plOf(seo, {
          categoryEntries: [
            { id: 'e1', title: 'June retainer', amount: 800, currency: 'USD', entryDate: '2027-03-10', status: 'Paid', extraFields: { keywords: 'dentist', currentRanking: '9' } },
          ],
        }),
      'PATCH /admin/projects/s/category-entries/e1': () => ({ id: 'e1' }),
      'DELETE /admin/projects/s/category-entries/e1': () => answer(500, { message: 'down' }),
    })
    renderDetail(createAppStore, '/admin/projects/s?tab=sales')
    expect(await screen.findByRole('heading', { name: 'SEO Entries' })).toBeInTheDocument()
    expect(screen.getByRole('tab', { name: 'Entries' })).toBeInTheDocument()
    const headers = screen.getAllByRole('columnheader').map((h) => h.textContent)
    expect(headers).toEqual(['Date', 'Title', 'Employee', 'Keyword(s)', 'Current Ranking', 'Target Ranking', 'Amount', 'Status', 'Actions'])
    const row = screen.getByRole('row', { name: /June retainer/ })
    for (const text of ['dentist', '9', '$800.00', 'Paid']) expect(within(row).getByText(text)).toBeInTheDocument()

    const user = userEvent.setup()
    await user.click(within(row).getByRole('button', { name: 'Edit June retainer' }))
    const dialog = within(await screen.findByRole('dialog', { name: 'Edit Entry' }))
    await user.clear(dialog.getByLabelText('Keyword(s)'))
    await user.clear(dialog.getByLabelText('Current Ranking'))
    await user.click(dialog.getByRole('button', { name: 'Save Changes' }))
    await screen.findAllByText('Entry updated')
    expect(sent.filter((s) => s.method === 'PATCH')).toHaveLength(1)
    expect(sent.find((s) => s.method === 'PATCH')?.body).toMatchObject({ extraFields: {}, status: 'Paid', notes: null })

    await user.click(within(row).getByRole('button', { name: 'Delete June retainer' }))
    const ask = within(await screen.findByRole('dialog', { name: 'Delete Entry' }))
    expect(ask.getByText('Delete this entry?')).toBeInTheDocument()
    await user.click(ask.getByRole('button', { name: 'Delete' }))
    expect(await screen.findByText('Failed to delete')).toBeInTheDocument()
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull())
  })
})
