import { act, render, screen, within } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import type { ReactElement } from 'react'
import { Provider } from 'react-redux'
import { createMemoryRouter, RouterProvider } from 'react-router'
import { Toaster } from 'sonner'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import AnnouncementsPage from './AnnouncementsPage'
import CompanyDocumentsPage from './CompanyDocumentsPage'
import MyTrainingsPage from './MyTrainingsPage'
import { createAnnouncement, fetchAnnouncements, selectAnnouncements } from './announcementsSlice'
import { fetchCompanyDocuments, selectCompanyDocuments } from './employeeDocumentsSlice'
import { enroll, fetchMyTrainings, selectMyTrainings, unenroll } from './employeeTrainingsSlice'
import { uploadHrDocument } from './hrDocumentsSlice'
import { builtInCategories, canManage, categoryNames, seatsText, splitTrainings, trainingAction, type Training } from './noticeboardRules'
import { createTraining } from './trainingsSlice'

type Reply = [number, unknown]
interface Call {
  path: string
  method: string
  body: unknown
}

function answer(respond: (path: string, method: string) => Reply) {
  const calls: Call[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(String(input))
    const path = url.pathname.replace('/api/v1', '') + url.search
    const method = init?.method ?? 'GET'
    const raw = init?.body
    calls.push({ path, method, body: typeof raw === 'string' && raw ? JSON.parse(raw) : raw })
    const [status, body] = respond(path, method)
    return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })
  })
  return calls
}

async function show(page: ReactElement, user: Record<string, unknown>) {
  localStorage.setItem('pos_access_token', 'token')
  localStorage.setItem('pos_user', JSON.stringify({ id: 'me', name: 'Me', ...user }))
  const store = createAppStore()
  const router = createMemoryRouter([{ path: '/', element: page }])
  render(
    <Provider store={store}>
      <RouterProvider router={router} />
      <Toaster />
    </Provider>,
  )
  await act(async () => {
    await new Promise((r) => setTimeout(r, 0))
  })
  return store
}

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
})

const training = (id: string, extra: Partial<Training> = {}): Training => ({
  id,
  title: id,
  description: '',
  trainerName: '',
  scheduledDate: '2027-01-10',
  location: '',
  maxSeats: null,
  enrolledCount: 0,
  status: 'upcoming',
  ...extra,
})

describe('rules', () => {
  it.each([
    ['full, not enrolled', training('a', { maxSeats: 2, enrolledCount: 2 }), false, { label: 'Full', disabled: true }],
    ['full, enrolled', training('a', { maxSeats: 2, enrolledCount: 2 }), true, { label: 'Unenroll', disabled: false }],
    ['seats left', training('a', { maxSeats: 2, enrolledCount: 1 }), false, { label: 'Enroll', disabled: false }],
    ['no seat limit', training('a', { maxSeats: null, enrolledCount: 500 }), false, { label: 'Enroll', disabled: false }],
    ['zero seats counts as no limit', training('a', { maxSeats: 0, enrolledCount: 3 }), false, { label: 'Enroll', disabled: false }],
    ['ongoing', training('a', { status: 'ongoing' }), true, null],
    ['completed', training('a', { status: 'completed' }), false, null],
  ])('%s', (_, t, enrolled, action) => {
    expect(trainingAction(t, enrolled)).toEqual(action)
  })

  it('seats read with and without a limit; past trainings come last', () => {
    expect(seatsText(training('a', { maxSeats: 10, enrolledCount: 3 }))).toBe('3/10 enrolled')
    expect(seatsText(training('a', { maxSeats: null, enrolledCount: 3 }))).toBe('3 enrolled')
    const split = splitTrainings([training('c', { status: 'completed' }), training('u'), training('x', { status: 'cancelled' }), training('o', { status: 'ongoing' })])
    expect(split.active.map((t) => t.id)).toEqual(['u', 'o'])
    expect(split.past.map((t) => t.id)).toEqual(['c', 'x'])
  })

  it('categories fall back to the built-in six; managing takes the admin role or the code', () => {
    expect(categoryNames([])).toEqual(['Policy', 'Form', 'Handbook', 'Contract', 'Training Material', 'Other'])
    expect(categoryNames([{ name: 'Onboarding' }])).toEqual(['Onboarding'])
    expect(canManage({ role: 'admin', permissionCodes: [] }, 'manage_documents')).toBe(true)
    expect(canManage({ role: 'staff', permissionCodes: ['manage_documents'] }, 'manage_documents')).toBe(true)
    expect(canManage({ role: 'staff', permissionCodes: [] }, 'manage_documents')).toBe(false)
    expect(canManage({ role: 'manager', permissionCodes: ['manage_trainings'] }, 'manage_documents')).toBe(false)
  })
})

describe('slices', () => {
  it('enrolling twice counts once; leaving never goes below 0; a refusal changes nothing', async () => {
    const store = createAppStore()
    let enrolOk = true
    answer((path, method) => {
      if (path === '/admin/trainings') return [200, { data: [training('t1', { enrolledCount: 0 })] }]
      if (path === '/admin/trainings/my-enrollments') return [500, {}]
      if (method === 'POST') return enrolOk ? [201, { data: {} }] : [409, { message: 'This training is full' }]
      return [200, { data: {} }]
    })
    await store.dispatch(fetchMyTrainings())
    expect(selectMyTrainings(store.getState()).enrolledIds).toEqual([])
    await store.dispatch(enroll('t1'))
    await store.dispatch(enroll('t1'))
    const state = () => selectMyTrainings(store.getState())
    expect(state().enrolledIds).toEqual(['t1'])
    expect(state().trainings[0].enrolledCount).toBe(1)
    await store.dispatch(unenroll('t1'))
    await store.dispatch(unenroll('t1'))
    expect(state().trainings[0].enrolledCount).toBe(0)
    expect(state().enrolledIds).toEqual([])
    enrolOk = false
    const refused = await store.dispatch(enroll('t1'))
    expect(refused.payload).toBe('Failed to enroll')
    expect(state().trainings[0].enrolledCount).toBe(0)
    expect(state().enrollingId).toBeNull()
  })

  it('my enrolments name their trainings by trainingId', async () => {
    const store = createAppStore()
    answer((path) =>
      path === '/admin/trainings'
        ? [200, { data: [training('t1'), training('t2')] }]
        : [200, { data: [{ id: 'e1', trainingId: 't2' }] }],
    )
    await store.dispatch(fetchMyTrainings())
    expect(selectMyTrainings(store.getState()).enrolledIds).toEqual(['t2'])
  })

  it('company documents take the built-in categories when the business has none or the list fails', async () => {
    const store = createAppStore()
    let categories: Reply = [200, { data: [] }]
    answer((path) => (path === '/admin/hr-documents' ? [200, { data: [{ id: 'd' }] }] : categories))
    await store.dispatch(fetchCompanyDocuments())
    expect(selectCompanyDocuments(store.getState()).categories).toEqual(builtInCategories)
    categories = [200, { data: [{ id: 'c', name: 'Onboarding' }] }]
    await store.dispatch(fetchCompanyDocuments())
    expect(selectCompanyDocuments(store.getState()).categories).toEqual(['Onboarding'])
    categories = [500, {}]
    await store.dispatch(fetchCompanyDocuments())
    expect(selectCompanyDocuments(store.getState()).categories).toEqual(builtInCategories)
  })

  it('an upload saves the url, else the key; each refusal has its own text', async () => {
    const store = createAppStore()
    let upload: Reply = [200, { data: { url: 'http://h/api/v1/uploads/k.pdf', key: 'k.pdf' } }]
    let save: Reply = [201, { data: {} }]
    const calls = answer((path) => (path === '/upload' ? upload : save))
    const file = new File(['%PDF'], 'a.pdf', { type: 'application/pdf' })
    const form = { title: 'Handbook', description: '', category: 'Policy', file }
    await store.dispatch(uploadHrDocument(form))
    expect(calls[1].body).toEqual({ title: 'Handbook', description: '', category: 'Policy', fileUrl: 'http://h/api/v1/uploads/k.pdf' })
    upload = [200, { data: { key: 'k2.pdf' } }]
    await store.dispatch(uploadHrDocument(form))
    expect((calls[3].body as { fileUrl: string }).fileUrl).toBe('k2.pdf')
    upload = [413, { message: 'File too large' }]
    expect((await store.dispatch(uploadHrDocument(form))).payload).toBe('File too large')
    upload = [500, {}]
    expect((await store.dispatch(uploadHrDocument(form))).payload).toBe('Upload failed')
    upload = [200, { data: { key: 'k3.pdf' } }]
    save = [422, { message: 'fileUrl must be an uploaded file or an http(s) link' }]
    expect((await store.dispatch(uploadHrDocument(form))).payload).toBe('fileUrl must be an uploaded file or an http(s) link')
    save = [500, {}]
    expect((await store.dispatch(uploadHrDocument(form))).payload).toBe('Failed to save document')
  })

  it('a new announcement goes first; a training is sent with whole seats or none', async () => {
    const store = createAppStore()
    const calls = answer((_, method) =>
      method === 'GET' ? [200, { data: [{ id: 'old', title: 'Old' }] }] : [201, { data: { id: 'new', title: 'New' } }],
    )
    await store.dispatch(fetchAnnouncements())
    await store.dispatch(createAnnouncement({ title: 'New', content: 'x' }))
    expect(selectAnnouncements(store.getState()).items.map((a) => a.id)).toEqual(['new', 'old'])
    const form = { title: 'T', description: '', trainerName: '', scheduledDate: '', location: '', maxSeats: '12' }
    await store.dispatch(createTraining(form))
    expect((calls.at(-1)?.body as Record<string, unknown>).maxSeats).toBe(12)
    await store.dispatch(createTraining({ ...form, maxSeats: '' }))
    expect(calls.at(-1)?.body).not.toHaveProperty('maxSeats')
  })
})

describe('pages', () => {
  it('staff read announcements without post or delete; a manager sees both', async () => {
    answer(() => [200, { data: [{ id: 'a', title: 'Closed Friday', content: 'Line one\nLine two', createdAt: '2026-03-02T10:00:00Z', postedBy: null }] }])
    await show(<AnnouncementsPage />, { role: 'staff', permissionCodes: ['manage_attendance'] })
    const card = await screen.findByRole('article', { name: 'Closed Friday' })
    expect(within(card).getByText(/Posted by —/)).toBeInTheDocument()
    expect(screen.getByText('Latest updates from management')).toBeInTheDocument()
    expect(screen.queryByRole('button', { name: /Post Announcement/ })).toBeNull()
    expect(screen.queryByRole('button', { name: /Delete/ })).toBeNull()
  })

  it('a manager posts only with both fields filled and sees the refusal text', async () => {
    answer((_, method) => (method === 'GET' ? [200, { data: [] }] : [422, { message: 'content is required' }]))
    await show(<AnnouncementsPage />, { role: 'manager', permissionCodes: ['manage_announcements'] })
    expect(await screen.findByText('Click "Post Announcement" to get started')).toBeInTheDocument()
    await userEvent.click(screen.getByRole('button', { name: /Post Announcement/ }))
    const dialog = screen.getByRole('dialog')
    const post = within(dialog).getByRole('button', { name: 'Post Announcement' })
    await userEvent.type(within(dialog).getByLabelText('Title *'), 'Hi')
    expect(post).toBeDisabled()
    await userEvent.type(within(dialog).getByLabelText('Content *'), '   ')
    expect(post).toBeDisabled()
    await userEvent.type(within(dialog).getByLabelText('Content *'), 'x')
    await userEvent.click(post)
    expect(await screen.findByText('content is required')).toBeInTheDocument()
    expect(screen.getByRole('dialog')).toBeInTheDocument()
  })

  it('staff documents without categories offer the built-in chips', async () => {
    answer((path) => (path === '/admin/hr-documents' ? [200, { data: [{ id: 'd', title: 'Handbook', description: '', category: 'Handbook', fileUrl: 'http://h/f.pdf', createdAt: '2026-01-05T00:00:00Z' }] }] : [200, { data: [] }]))
    await show(<CompanyDocumentsPage />, { role: 'staff' })
    const chips = await screen.findByRole('group', { name: 'Categories' })
    expect(within(chips).getAllByRole('button').map((b) => b.textContent)).toEqual(['All', ...builtInCategories])
    expect(screen.getByRole('link', { name: /Open/ })).toHaveAttribute('target', '_blank')
    await userEvent.click(within(chips).getByRole('button', { name: 'Policy' }))
    expect(screen.getByText('No documents available.')).toBeInTheDocument()
  })

  it('the staff trainings page shows Full, Unenroll and past trainings', async () => {
    answer((path) =>
      path === '/admin/trainings'
        ? [200, { data: [training('Full one', { maxSeats: 1, enrolledCount: 1 }), training('Mine', { maxSeats: 1, enrolledCount: 1 }), training('Done', { status: 'completed' })] }]
        : [200, { data: [{ id: 'e', trainingId: 'Mine' }] }],
    )
    await show(<MyTrainingsPage />, { role: 'staff' })
    const full = await screen.findByRole('article', { name: 'Full one' })
    expect(within(full).getByRole('button', { name: 'Full' })).toBeDisabled()
    const mine = screen.getByRole('article', { name: 'Mine' })
    expect(within(mine).getByRole('button', { name: 'Unenroll' })).toBeEnabled()
    expect(within(mine).getByText('Enrolled')).toBeInTheDocument()
    const past = screen.getByRole('region', { name: 'Past Trainings' })
    expect(within(within(past).getByRole('article', { name: 'Done' })).queryByRole('button')).toBeNull()
  })
})
