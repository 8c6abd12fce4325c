import { fireEvent, render, screen, waitFor, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { Provider } from 'react-redux'
import { MemoryRouter } from 'react-router'
import { toast, Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { KanbanBoard } from './KanbanBoard'

vi.setConfig({ testTimeout: 20000 })

interface Call {
  method: string
  path: string
  body: unknown
}

const board = [
  {
    id: 'todo',
    name: 'To Do',
    tasks: [{ id: 't1', title: 'Write copy', description: 'Landing page', priority: null, dueDate: '2027-01-05', assignedTo: { id: 'u1', fullName: 'Parker Manager' } }],
  },
  { id: 'review', name: 'In Review', tasks: [] },
]

function mockServer() {
  const calls: Call[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const call = { method: init?.method ?? 'GET', path: url.pathname.replace('/api/v1', ''), body: init?.body ? JSON.parse(String(init.body)) : undefined }
    calls.push(call)
    const json = (body: unknown) => new Response(JSON.stringify(body), { status: 200 })
    if (call.path === '/admin/staff') return json({ data: [{ id: 'u1', fullName: 'Parker Manager', role: 'staff' }, { id: 'c1', fullName: 'A Client', role: 'project-client' }] })
    if (call.path.endsWith('/kanban')) return json({ data: board })
    return json({ data: {} })
  })
  return calls
}

function renderBoard() {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Me', role: 'admin', permissionCodes: [] }))
  render(
    <Provider store={createAppStore()}>
      <MemoryRouter>
        <KanbanBoard projectId="p1" />
        <Toaster />
      </MemoryRouter>
    </Provider>,
  )
}

const writes = (calls: Call[]) => calls.filter((c) => c.method !== 'GET')

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

describe('KanbanBoard', () => {
  it('moves a card only when it is dropped on another column, sending the column alone', async () => {
    const calls = mockServer()
    renderBoard()
    const card = await screen.findByRole('listitem', { name: 'Task Write copy' })
    const todo = screen.getByRole('region', { name: 'Column To Do' })
    const review = screen.getByRole('region', { name: 'Column In Review' })

    fireEvent.dragStart(card, { dataTransfer: { setData: () => {}, effectAllowed: '' } })
    fireEvent.dragOver(todo)
    fireEvent.drop(todo)
    expect(writes(calls)).toEqual([])

    fireEvent.dragStart(card, { dataTransfer: { setData: () => {}, effectAllowed: '' } })
    fireEvent.dragOver(review)
    fireEvent.drop(review)
    await waitFor(() => expect(writes(calls)).toEqual([{ method: 'PATCH', path: '/admin/projects/p1/kanban/tasks/t1', body: { columnId: 'review' } }]))
    await waitFor(() => expect(calls.filter((c) => c.path.endsWith('/kanban')).length).toBe(2))
  })

  it('shows a task without priority as medium, opens it so, and clears an emptied assignee on save', async () => {
    const calls = mockServer()
    const success = vi.spyOn(toast, 'success')
    renderBoard()
    const card = await screen.findByRole('listitem', { name: 'Task Write copy' })
    expect(within(card).getByText('Medium')).toBeInTheDocument()

    const user = userEvent.setup()
    await user.click(within(card).getByRole('button', { name: 'Edit Write copy' }))
    const dialog = await screen.findByRole('dialog', { name: 'Edit Task' })
    expect(within(dialog).getByLabelText('Priority')).toHaveValue('medium')
    const assignee = within(dialog).getByLabelText('Assign To')
    expect(within(assignee).queryByRole('option', { name: 'A Client' })).toBeNull()
    await user.selectOptions(assignee, '')
    await user.clear(within(dialog).getByLabelText('Due Date'))
    await user.click(within(dialog).getByRole('button', { name: 'Save' }))

    await waitFor(() =>
      expect(writes(calls)).toEqual([
        {
          method: 'PATCH',
          path: '/admin/projects/p1/kanban/tasks/t1',
          body: { columnId: 'todo', title: 'Write copy', priority: 'medium', description: 'Landing page', dueDate: null, assignedToId: null },
        },
      ]),
    )
    await waitFor(() => expect(success).toHaveBeenCalledWith('Task updated'))
  })

  it('does nothing for a blank column name and adds a named one', async () => {
    const calls = mockServer()
    const success = vi.spyOn(toast, 'success')
    renderBoard()
    const user = userEvent.setup()
    await user.click(await screen.findByRole('button', { name: 'Add column' }))
    const dialog = await screen.findByRole('dialog', { name: 'Add Column' })
    await user.type(within(dialog).getByLabelText('Column Name'), '   ')
    await user.click(within(dialog).getByRole('button', { name: 'Add' }))
    expect(writes(calls)).toEqual([])
    await user.type(within(dialog).getByLabelText('Column Name'), 'Blocked{Enter}')
    await waitFor(() => expect(writes(calls)).toEqual([{ method: 'POST', path: '/admin/projects/p1/columns', body: { name: 'Blocked' } }]))
    await waitFor(() => expect(success).toHaveBeenCalledWith('Column added'))
  })
})
