import { screen, waitFor, within } from '@testing-library/react'
import { createAppStore } from '@app/store'
import userEvent from '@testing-library/user-event'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { answer, serve } from '@core/pageTesting'
import { plOf, renderDetail } from '../detailPageTesting'
import type { ProjectMilestone } from '../projectsSlice'

vi.setConfig({ testTimeout: 40000 })

const site = { id: 'w', name: 'Clinic Site', status: 'Active', category: 'web_development', isMilestone: true }

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

function studio(initial: ProjectMilestone[]) {
  let milestones = initial
  const sent = serve({
    'GET /admin/projects/w/pl': () => plOf(site),
    'GET /admin/projects/w2/pl': () => plOf({ ...site, id: 'w2', status: 'Cancelled' }),
    'GET /admin/projects/w/milestones': () => milestones,
    'GET /admin/projects/w2/milestones': () => milestones,
    'PATCH /admin/projects/w/milestones/m2': (s) => {
      const status = (s.body as { status: string }).status
      milestones = milestones.map((m) => (m.id === 'm2' ? { ...m, status } : m))
      return { id: 'm2' }
    },
    'PATCH /admin/projects/w/milestones/m3': () => answer(403, { message: 'No' }),
    'POST /admin/projects/w/milestones': (s) => {
      milestones = [...milestones, { id: 'm9', ...(s.body as { title: string; status: string }) }]
      return { id: 'm9' }
    },
  })
  return sent
}

const steps: ProjectMilestone[] = [
  { id: 'm1', title: 'Discovery', status: 'Completed', amount: 1500, currency: 'USD', amountInUSD: 1500 },
  { id: 'm2', title: 'Design', status: 'Pending', amount: 1000, currency: 'EUR', amountInUSD: 1160, dueDate: '2027-04-01' },
  { id: 'm3', title: 'Launch', status: 'Blocked' },
]

describe('MilestonesTab', () => {
  it('moves a milestone through its status cycle and follows with progress and schedule', async () => {
    const sent = studio(steps)
    renderDetail(createAppStore, '/admin/projects/w?tab=milestones', ['manage_projects', 'manage_milestones'], 'staff')
    expect(await screen.findByTestId('milestone-progress')).toHaveTextContent('1/3 completed · 33%')
    expect(screen.getByTestId('payment-schedule')).toHaveTextContent('$1,500.00 / $2,660.00 collected')
    const design = screen.getByRole('listitem', { name: 'Design' })
    expect(within(design).getByText('€1,000.00 (EUR)')).toBeInTheDocument()
    // An unknown status shows as "Pending".
    expect(within(screen.getByRole('listitem', { name: 'Launch' })).getByText('Pending')).toBeInTheDocument()

    const user = userEvent.setup()
    await user.click(within(design).getByRole('button', { name: 'Change status of Design' }))
    await waitFor(() => expect(within(screen.getByRole('listitem', { name: 'Design' })).getByText('In Progress')).toBeInTheDocument())
    expect(sent.find((s) => s.method === 'PATCH')?.body).toEqual({ status: 'In Progress' })
    await user.click(within(screen.getByRole('listitem', { name: 'Design' })).getByRole('button', { name: 'Change status of Design' }))
    await waitFor(() => expect(screen.getByTestId('milestone-progress')).toHaveTextContent('2/3 completed · 67%'))
    expect(screen.getByTestId('payment-schedule')).toHaveTextContent('$2,660.00 / $2,660.00 collected')
    expect(sent.filter((s) => s.method === 'GET' && s.path.endsWith('/milestones')).length).toBe(3)

    // A refused change toasts and changes nothing.
    await user.click(screen.getByRole('button', { name: 'Change status of Launch' }))
    expect(await screen.findByText('Failed to update')).toBeInTheDocument()
    expect(screen.getByTestId('milestone-progress')).toHaveTextContent('2/3 completed · 67%')

    await user.click(screen.getByRole('button', { name: 'Add Milestone' }))
    const dialog = within(await screen.findByRole('dialog'))
    expect(dialog.getByRole('button', { name: 'Add' })).toBeDisabled()
    await user.type(dialog.getByLabelText(/Title/), '  Handover ')
    await user.click(dialog.getByRole('button', { name: 'Add' }))
    expect(await screen.findByText('Milestone added')).toBeInTheDocument()
    expect(sent.find((s) => s.method === 'POST')?.body).toEqual({ title: 'Handover', description: '', dueDate: '', status: 'Pending' })
    expect(await screen.findByRole('listitem', { name: 'Handover' })).toBeInTheDocument()
    expect(screen.getByTestId('milestone-progress')).toHaveTextContent('2/4 completed · 50%')
  })

  it('offers the tab only with the code on a milestone project, and disables writes when closed', async () => {
    studio(steps)
    const { unmount } = renderDetail(createAppStore, '/admin/projects/w?tab=milestones', ['manage_projects'], 'staff')
    expect(await screen.findByRole('tab', { name: 'Overview' })).toHaveAttribute('aria-selected', 'true')
    expect(screen.queryByRole('tab', { name: 'Milestones' })).toBeNull()
    unmount()

    renderDetail(createAppStore, '/admin/projects/w2?tab=milestones')
    expect(await screen.findByText('Discovery')).toBeInTheDocument()
    expect(screen.getByRole('button', { name: 'Add Milestone' })).toBeDisabled()
    expect(screen.getByRole('button', { name: 'Change status of Design' })).toBeDisabled()
    expect(screen.getByRole('button', { name: 'Delete Design' })).toBeDisabled()
  })

  it('says so when there are none', async () => {
    studio([])
    renderDetail(createAppStore, '/admin/projects/w?tab=milestones')
    expect(await screen.findByText('No milestones yet. Add one to start tracking project progress.')).toBeInTheDocument()
    expect(screen.queryByTestId('milestone-progress')).toBeNull()
  })
})
