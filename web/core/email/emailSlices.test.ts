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
import emailTemplatesReducer, { createEmailTemplate, fetchEmailTemplates, selectEmailTemplates } from './emailTemplatesSlice'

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
})
