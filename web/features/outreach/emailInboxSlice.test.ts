import { afterEach, describe, expect, it, vi } from 'vitest'
import { createStoreWith } from '@core/store'
import emailInboxReducer, { clearActiveThread, fetchThreadMessages, fetchThreads, selectInbox, sendReply } from './emailInboxSlice'

afterEach(() => vi.restoreAllMocks())

const thread = { threadKey: 'a@x.com', counterpartName: 'A', counterpartEmail: 'a@x.com', lastSubject: 'Hi', lastSnippet: '', occurredAt: '', unreadCount: 2 }
const message = (id: string) => ({ id, direction: 'inbound', counterpartName: 'A', counterpartEmail: 'a@x.com', occurredAt: '', subject: 'Hi', bodyHtml: 'x' })

describe('email inbox slice', () => {
  it('clears the badge as soon as a thread opens, appends a reply, and rejects with the server message', async () => {
    let release: () => void = () => {}
    const paths: string[] = []
    vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
      const path = new URL(String(input)).pathname
      paths.push(`${init?.method ?? 'GET'} ${path}`)
      const reply = (status: number, body: unknown) => new Response(JSON.stringify(body), { status })
      if (path.endsWith('/threads')) return reply(200, { data: [thread] })
      if (path.endsWith('/reply')) {
        const sent = JSON.parse(String(init?.body))
        return sent.body === 'bad' ? reply(502, { message: 'The mail server did not answer' }) : reply(201, { data: { ...message('r'), direction: 'outbound' } })
      }
      await new Promise<void>((resolve) => (release = resolve))
      return reply(200, { data: [message('m1')] })
    })
    const store = createStoreWith({ admin: { emailInbox: emailInboxReducer } })
    await store.dispatch(fetchThreads())
    const opening = store.dispatch(fetchThreadMessages('a@x.com'))
    expect(selectInbox(store.getState()).threads[0].unreadCount).toBe(0)
    release()
    await opening
    expect(paths).toContain('GET /api/v1/admin/email-inbox/threads/a%40x.com')
    expect(selectInbox(store.getState()).activeThreadKey).toBe('a@x.com')

    await store.dispatch(sendReply({ threadKey: 'a@x.com', accountId: 'acc', subject: 'Re: Hi', body: 'ok' }))
    expect(selectInbox(store.getState()).messages.map((m) => m.id)).toEqual(['m1', 'r'])
    const refused = await store.dispatch(sendReply({ threadKey: 'a@x.com', accountId: 'acc', subject: 'Re: Hi', body: 'bad' }))
    expect(refused.payload).toBe('The mail server did not answer')
    expect(selectInbox(store.getState()).sending).toBe(false)

    store.dispatch(clearActiveThread())
    expect(selectInbox(store.getState())).toMatchObject({ activeThreadKey: null, messages: [] })
  })
})
