import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import emailAccountsReducer, {
  connectSmtpAccount,
  disconnectEmailAccount,
  fetchEmailAccounts,
  selectEmailAccounts,
  setDefaultEmailAccount,
  type EmailAccount,
} from './emailAccountsSlice'
import emailTemplatesReducer, {
  createEmailTemplate,
  deleteEmailTemplate,
  fetchEmailTemplates,
  selectEmailTemplates,
  updateEmailTemplate,
} from './emailTemplatesSlice'

afterEach(() => vi.restoreAllMocks())

type Answer = (method: string, path: string, body: unknown) => [number, unknown]
function mockFetch(answer: Answer) {
  const calls: { method: string; path: string; body: unknown }[] = []
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const path = new URL(String(input)).pathname.replace('/api/v1', '')
    const method = init?.method ?? 'GET'
    const body = typeof init?.body === 'string' && init.body !== '' ? JSON.parse(init.body) : undefined
    calls.push({ method, path, body })
    const [status, out] = answer(method, path, body)
    return new Response(JSON.stringify(out), { status, headers: { 'Content-Type': 'application/json' } })
  })
  return calls
}

const account = (id: string, over: Partial<EmailAccount> = {}): EmailAccount => ({
  id,
  emailAddress: `${id}@x.com`,
  displayName: '',
  provider: 'smtp',
  isActive: true,
  isDefault: false,
  lastError: null,
  signatureHtml: null,
  ...over,
})

const store = () => createStoreWith({ admin: { emailAccounts: emailAccountsReducer, emailTemplates: emailTemplatesReducer } })

describe('email accounts slice', () => {
  it('keeps a disconnected account listed, moves the default mark, and replaces a reconnected one', async () => {
    mockFetch((method, path) => {
      if (method === 'GET') return [200, { data: [account('a', { isDefault: true }), account('b')] }]
      if (path.endsWith('/set-default')) return [200, { data: account('b', { isDefault: true }) }]
      if (method === 'DELETE') return [200, { data: { id: 'a' } }]
      return [200, { data: account('b', { displayName: 'Again', isDefault: true }) }]
    })
    const s = store()
    await s.dispatch(fetchEmailAccounts())
    await s.dispatch(setDefaultEmailAccount('b'))
    expect(selectEmailAccounts(s.getState()).map((a) => a.isDefault)).toEqual([false, true])
    await s.dispatch(disconnectEmailAccount('a'))
    expect(selectEmailAccounts(s.getState())[0]).toMatchObject({ id: 'a', isActive: false })
    await s.dispatch(connectSmtpAccount({ emailAddress: 'b@x.com', smtpHost: 'h', smtpPort: 587, smtpSecure: false, smtpPassword: 'p' }))
    expect(selectEmailAccounts(s.getState()).map((a) => [a.id, a.displayName])).toEqual([['a', ''], ['b', 'Again']])
  })

  it('rejects a connection with the server message, else the fallback', async () => {
    let answer: [number, unknown] = [422, { message: 'Could not connect to x.invalid:587' }]
    mockFetch(() => answer)
    const s = store()
    const body = { emailAddress: 'b@x.com', smtpHost: 'x.invalid', smtpPort: 587, smtpSecure: false, smtpPassword: 'p' }
    expect((await s.dispatch(connectSmtpAccount(body))).payload).toBe('Could not connect to x.invalid:587')
    answer = [500, {}]
    expect((await s.dispatch(connectSmtpAccount(body))).payload).toBe('Failed to connect account')
    expect((await s.dispatch(fetchEmailAccounts())).payload).toBe('Failed to load email accounts')
  })
})

describe('email templates slice', () => {
  it('puts a new template first', async () => {
    mockFetch((method, _path, body) =>
      method === 'GET' ? [200, { data: [{ id: 'old', name: 'Old', subject: 's', body: 'b' }] }] : [201, { data: { id: 'new', ...(body as object) } }],
    )
    const s = store()
    await s.dispatch(fetchEmailTemplates())
    await s.dispatch(createEmailTemplate({ name: 'New', subject: 'Hi {{leadName}}', body: 'B' }))
    expect(selectEmailTemplates(s.getState()).map((t) => t.id)).toEqual(['new', 'old'])
  })

  it('replaces an edited template, drops a deleted one, and rejects with its own text, not the server message', async () => {
    let refuse = false
    const calls = mockFetch((method, path, body) => {
      if (refuse) return [422, { message: 'server words' }]
      if (method === 'GET') return [200, { data: [{ id: 'a', name: 'A', subject: 's', body: 'b' }, { id: 'b', name: 'B', subject: 's', body: 'b' }] }]
      if (method === 'PATCH') return [200, { data: { id: path.split('/').pop(), ...(body as object) } }]
      if (method === 'POST') return [201, {}]
      return [200, {}]
    })
    const s = store()
    await s.dispatch(fetchEmailTemplates())
    await s.dispatch(updateEmailTemplate({ id: 'a', name: 'A2', subject: 'S2', body: 'B2' }))
    expect(calls.at(-1)).toMatchObject({ method: 'PATCH', path: '/admin/email-templates/a', body: { name: 'A2', subject: 'S2', body: 'B2' } })
    await s.dispatch(deleteEmailTemplate('b'))
    expect(selectEmailTemplates(s.getState())).toEqual([{ id: 'a', name: 'A2', subject: 'S2', body: 'B2' }])

    // An answer without the template counts as a failure.
    expect((await s.dispatch(createEmailTemplate({ name: 'N', subject: 's', body: 'b' }))).payload).toBe('Failed to create template')
    refuse = true
    expect((await s.dispatch(updateEmailTemplate({ id: 'a', name: 'x', subject: 's', body: 'b' }))).payload).toBe('Failed to update template')
    expect((await s.dispatch(deleteEmailTemplate('a'))).payload).toBe('Failed to delete template')
    expect((await s.dispatch(fetchEmailTemplates())).payload).toBe('Failed to load templates')
    expect(selectEmailTemplates(s.getState()).map((t) => t.id)).toEqual(['a'])
  })
})
