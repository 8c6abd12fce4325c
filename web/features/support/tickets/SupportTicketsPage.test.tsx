import { render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { fakeServer, json } from '@core/auth/authTesting'
import SupportTicketsPage from './SupportTicketsPage'

afterEach(() => vi.unstubAllGlobals())

const tickets = [
  {
    id: 't1',
    ticketRef: 'SUP-00003',
    title: 'Printer <b>jams</b>',
    description: 'Paper feed',
    status: 'open',
    priority: 'high',
    imageUrl: null,
    conversationId: 'c1',
    conversationType: 'admin',
    assignedToId: 'm1',
    assignedToName: 'Sky Support',
    createdByName: 'Olga Operator',
    insertedDate: '2026-06-01T10:00:00.000Z',
  },
  {
    id: 't2',
    ticketRef: 'SUP-00002',
    title: 'Scanner',
    description: null,
    status: 'resolved',
    priority: 'medium',
    imageUrl: 'http://127.0.0.1/api/v1/uploads/shot.png',
    conversationId: 's1',
    conversationType: 'guest',
    assignedToId: null,
    assignedToName: null,
    createdByName: 'Olga Operator',
    insertedDate: '2026-05-30T10:00:00.000Z',
  },
]
const team = [{ id: 'm1', name: 'Sky Support', email: 'sky@x.test', permissions: ['chat_support'] }]

function show(extra: Record<string, Response | (() => Response)> = {}) {
  const server = fakeServer({
    'GET /support/tickets': json(200, { data: tickets }),
    'GET /support/staff': json(200, { data: team }),
    ...extra,
  })
  render(
    <Provider store={createAppStore()}>
      <SupportTicketsPage />
      <Toaster />
    </Provider>,
  )
  return server
}

const refs = () => within(screen.getByRole('list', { name: 'Tickets' })).getAllByRole('listitem').map((li) => li.getAttribute('aria-label'))

describe('SupportTicketsPage', () => {
  it('lists the tickets as text and filters them by status and priority together', async () => {
    show()
    expect(await screen.findByText('Printer <b>jams</b>')).toBeTruthy()
    expect(screen.getByText('2 total tickets')).toBeTruthy()
    const first = screen.getByRole('listitem', { name: 'SUP-00003' })
    expect(within(first).getByText('From Business Chat')).toBeTruthy()
    expect(within(first).getByText('Sky Support')).toBeTruthy()
    expect(within(screen.getByRole('listitem', { name: 'SUP-00002' })).getByText('From Guest Chat')).toBeTruthy()
    expect(within(screen.getByRole('listitem', { name: 'SUP-00002' })).getByText('Resolved')).toBeTruthy()

    const priority = screen.getByRole('group', { name: 'Priority' })
    await userEvent.click(within(priority).getByRole('button', { name: 'High' }))
    expect(refs()).toEqual(['SUP-00003'])
    await userEvent.click(within(screen.getByRole('group', { name: 'Status' })).getByRole('button', { name: 'Resolved' }))
    expect(screen.getByText('No tickets found')).toBeTruthy()
    expect(screen.getByText('Tickets are created from the Chat Support page')).toBeTruthy()
    await userEvent.click(within(priority).getByRole('button', { name: 'All Priorities' }))
    expect(refs()).toEqual(['SUP-00002'])
  })

  it('edits a ticket, taking a new screenshot, and sends empty texts as null', async () => {
    let uploads = 0
    const { sent } = show({
      'POST /upload': () => (++uploads === 1 ? json(500, { message: 'disk full' }) : json(200, { data: { key: 'k.png', url: 'http://127.0.0.1/api/v1/uploads/k.png' } })),
      'PATCH /support/tickets/t1': () => json(200, { data: { ...tickets[0], description: null, status: 'resolved', imageUrl: 'http://127.0.0.1/api/v1/uploads/k.png' } }),
    })
    await userEvent.click(within(await screen.findByRole('listitem', { name: 'SUP-00003' })).getByRole('button', { name: 'Edit ticket' }))
    const dialog = screen.getByRole('dialog', { name: 'Edit Ticket' })
    await userEvent.clear(within(dialog).getByLabelText('Issue'))
    await userEvent.selectOptions(within(dialog).getByLabelText('Status'), 'resolved')
    await userEvent.selectOptions(within(dialog).getByLabelText('Assign To'), '')
    const picker = within(dialog).getByLabelText('Choose image')
    await userEvent.upload(picker, new File(['x'], 'shot.png', { type: 'image/png' }))
    expect(await screen.findByText('Image upload failed')).toBeTruthy()
    await userEvent.upload(picker, new File(['x'], 'shot.png', { type: 'image/png' }))
    expect(((await within(dialog).findByAltText('Ticket screenshot')) as HTMLImageElement).src).toBe('http://127.0.0.1/api/v1/uploads/k.png')

    await userEvent.click(within(dialog).getByRole('button', { name: 'Save Changes' }))
    expect(await screen.findByText('Ticket updated')).toBeTruthy()
    expect(sent.find((r) => r.method === 'PATCH')?.body).toEqual({
      title: 'Printer <b>jams</b>',
      description: null,
      status: 'resolved',
      priority: 'high',
      imageUrl: 'http://127.0.0.1/api/v1/uploads/k.png',
      assignedToId: null,
      assignedToName: null,
    })
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull())
    expect(within(screen.getByRole('listitem', { name: 'SUP-00003' })).getByText('Resolved')).toBeTruthy()
  })

  it('toasts a refused edit and keeps the dialog open', async () => {
    show({ 'PATCH /support/tickets/t2': json(422, { message: 'Title is required' }) })
    await userEvent.click(within(await screen.findByRole('listitem', { name: 'SUP-00002' })).getByRole('button', { name: 'Edit ticket' }))
    const dialog = screen.getByRole('dialog', { name: 'Edit Ticket' })
    await userEvent.click(within(dialog).getByRole('button', { name: 'Remove image' }))
    expect(within(dialog).getByRole('button', { name: 'Upload image' })).toBeTruthy()
    await userEvent.click(within(dialog).getByRole('button', { name: 'Save Changes' }))
    expect(await screen.findByText('Failed to update ticket')).toBeTruthy()
    expect(screen.getByRole('dialog', { name: 'Edit Ticket' })).toBeTruthy()
  })

  it('deletes a ticket after the confirmation', async () => {
    const { sent } = show({ 'DELETE /support/tickets/t2': json(200, { data: { id: 't2' } }) })
    await userEvent.click(within(await screen.findByRole('listitem', { name: 'SUP-00002' })).getByRole('button', { name: 'Delete ticket' }))
    const dialog = screen.getByRole('dialog', { name: 'Delete Ticket' })
    expect(within(dialog).getByText('This will permanently remove the ticket. This action cannot be undone.')).toBeTruthy()
    await userEvent.click(within(dialog).getByRole('button', { name: 'Delete' }))
    expect(await screen.findByText('Ticket deleted')).toBeTruthy()
    expect(refs()).toEqual(['SUP-00003'])
    expect(sent.some((r) => r.method === 'DELETE' && r.path === '/support/tickets/t2')).toBe(true)
  })
})
