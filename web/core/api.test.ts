import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { apiBaseUrl, apiFetch, activeBranchId, errorMessage, uploadFile } from '@core/api'
import { windowNav } from '@core/windowNav'

const fetchMock = vi.fn<typeof fetch>()

beforeEach(() => {
  fetchMock.mockReset()
  fetchMock.mockResolvedValue(new Response('{}', { status: 200 }))
  vi.stubGlobal('fetch', fetchMock)
  vi.spyOn(windowNav, 'assign').mockImplementation(() => {})
})

afterEach(() => {
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

function sent(): { url: string; headers: Headers; init: RequestInit } {
  const [url, init] = fetchMock.mock.calls[0]
  return { url: String(url), headers: new Headers(init?.headers), init: init ?? {} }
}

describe('apiFetch headers', () => {
  const mainBranch = JSON.stringify({ id: 1, name: 'Main', isMain: true, isSuperAdmin: false })
  const otherBranch = JSON.stringify({ id: 7, name: 'North', isMain: false, isSuperAdmin: false })
  const actingBusiness = JSON.stringify({ id: 42, name: 'Acme', isMain: false, isSuperAdmin: true, permissions: '[]' })

  it.each([
    { name: 'no token, no branch', store: {}, headers: undefined, expected: { 'content-type': 'application/json', authorization: null, 'x-branch-id': null } },
    { name: 'token sent unchanged', store: { pos_access_token: 'abc.DEF-123' }, headers: undefined, expected: { authorization: 'Bearer abc.DEF-123' } },
    { name: 'caller may replace the content type', store: {}, headers: { 'Content-Type': 'text/csv' }, expected: { 'content-type': 'text/csv' } },
    { name: 'caller headers go out with the rest', store: { pos_access_token: 't1' }, headers: { 'Idempotency-Key': 'k-1' }, expected: { 'idempotency-key': 'k-1', authorization: 'Bearer t1', 'content-type': 'application/json' } },
    { name: 'stored token replaces a caller Authorization', store: { pos_access_token: 't1' }, headers: { Authorization: 'Bearer other' }, expected: { authorization: 'Bearer t1' } },
    { name: 'caller Authorization kept without a token', store: {}, headers: { Authorization: 'Bearer other' }, expected: { authorization: 'Bearer other' } },
    { name: 'main branch sends no branch', store: { pos_active_branch: mainBranch }, headers: undefined, expected: { 'x-branch-id': null } },
    { name: 'non-main branch sends its id', store: { pos_active_branch: otherBranch }, headers: undefined, expected: { 'x-branch-id': '7' } },
    { name: 'acting as a business sends its id', store: { pos_active_branch: actingBusiness }, headers: undefined, expected: { 'x-branch-id': '42' } },
    { name: 'caller branch wins over the active one', store: { pos_active_branch: otherBranch }, headers: { 'X-Branch-Id': '99' }, expected: { 'x-branch-id': '99' } },
    { name: 'caller branch sent with the main business', store: { pos_active_branch: mainBranch }, headers: { 'X-Branch-Id': '99' }, expected: { 'x-branch-id': '99' } },
    { name: 'unreadable branch JSON sends none', store: { pos_active_branch: '{not json' }, headers: undefined, expected: { 'x-branch-id': null } },
    { name: 'branch without id sends none', store: { pos_active_branch: JSON.stringify({ name: 'X', isMain: false }) }, headers: undefined, expected: { 'x-branch-id': null } },
  ])('$name', async ({ store, headers, expected }) => {
    for (const [key, value] of Object.entries(store)) localStorage.setItem(key, value)
    await apiFetch('/admin/products', { headers: headers as Record<string, string> | undefined })
    const { headers: got } = sent()
    for (const [name, value] of Object.entries(expected)) expect(got.get(name)).toBe(value)
  })

  it('keeps the caller options and reaches the same URL with or without a leading "/"', async () => {
    await apiFetch('admin/products?limit=5', { method: 'POST', body: '{"a":1}' })
    await apiFetch('/admin/products?limit=5')
    const [first, second] = fetchMock.mock.calls
    expect(first[0]).toBe(`${apiBaseUrl}/admin/products?limit=5`)
    expect(second[0]).toBe(first[0])
    expect(first[1]).toMatchObject({ method: 'POST', body: '{"a":1}' })
  })

  it.each([
    ['PATCH', ''],
    ['post', ''],
    ['PUT', ''],
    ['DELETE', undefined],
    ['GET', undefined],
  ])('sends %s without a body as %j, so that it carries a length', async (method, body) => {
    await apiFetch('/notifications/read-all', { method })
    expect(fetchMock.mock.calls[0][1]?.body).toBe(body)
  })

  it('reads token and branch on every request', async () => {
    localStorage.setItem('pos_access_token', 'old')
    await apiFetch('/a')
    localStorage.setItem('pos_access_token', 'new')
    localStorage.setItem('pos_active_branch', JSON.stringify({ id: 3, name: 'B', isMain: false, isSuperAdmin: false }))
    await apiFetch('/a')
    const second = new Headers(fetchMock.mock.calls[1][1]?.headers)
    expect(second.get('authorization')).toBe('Bearer new')
    expect(second.get('x-branch-id')).toBe('3')
  })
})

describe('activeBranchId', () => {
  it.each([
    [null, null],
    ['', null],
    ['[broken', null],
    [JSON.stringify({ id: 5, isMain: true }), null],
    [JSON.stringify({ id: 5, isMain: false }), '5'],
    [JSON.stringify({ id: 'b-9', isMain: false }), 'b-9'],
  ])('%s -> %s', (stored, expected) => {
    if (stored !== null) localStorage.setItem('pos_active_branch', stored)
    expect(activeBranchId()).toBe(expected)
  })
})

describe('the 401 rule', () => {
  it('clears local storage, loads "/login" and still returns the response', async () => {
    localStorage.setItem('pos_access_token', 't')
    localStorage.setItem('pos_user', '{"id":1,"role":"admin"}')
    localStorage.setItem('app-theme', 'dark')
    const answer = new Response('{"message":"expired"}', { status: 401 })
    fetchMock.mockResolvedValue(answer)
    const response = await apiFetch('/notifications/unread-count')
    expect(response).toBe(answer)
    expect(localStorage.length).toBe(0)
    expect(windowNav.assign).toHaveBeenCalledWith('/login')
  })

  it.each([400, 403, 404, 422, 500])('returns a %i unchanged and keeps the session', async (status) => {
    localStorage.setItem('pos_access_token', 't')
    const answer = new Response('{}', { status })
    fetchMock.mockResolvedValue(answer)
    expect(await apiFetch('/x')).toBe(answer)
    expect(localStorage.getItem('pos_access_token')).toBe('t')
    expect(windowNav.assign).not.toHaveBeenCalled()
  })

  it('rejects with the browser error when the request cannot be sent', async () => {
    fetchMock.mockRejectedValue(new TypeError('Failed to fetch'))
    await expect(apiFetch('/x')).rejects.toThrow('Failed to fetch')
  })
})

describe('uploadFile', () => {
  it('posts one "file" field with only the Authorization header', async () => {
    localStorage.setItem('pos_access_token', 'tok')
    localStorage.setItem('pos_active_branch', JSON.stringify({ id: 7, name: 'B', isMain: false, isSuperAdmin: false }))
    const file = new File(['x'], 'a.png', { type: 'image/png' })
    await uploadFile('upload', file)
    const { url, headers, init } = sent()
    expect(url).toBe(`${apiBaseUrl}/upload`)
    expect(init.method).toBe('POST')
    expect([...headers.keys()]).toEqual(['authorization'])
    expect(headers.get('authorization')).toBe('Bearer tok')
    const body = init.body as FormData
    expect([...body.keys()]).toEqual(['file'])
    expect((body.get('file') as File).name).toBe('a.png')
  })

  it('does not end the sign-in on a 401', async () => {
    localStorage.setItem('pos_access_token', 'tok')
    fetchMock.mockResolvedValue(new Response('{}', { status: 401 }))
    expect((await uploadFile('/upload', new Blob(['x']))).status).toBe(401)
    expect(localStorage.getItem('pos_access_token')).toBe('tok')
    expect(windowNav.assign).not.toHaveBeenCalled()
  })
})

describe('errorMessage', () => {
  it.each([
    { body: undefined, expected: 'An error occurred' },
    { body: null, expected: 'An error occurred' },
    { body: 'plain text', expected: 'An error occurred' },
    { body: {}, expected: 'An error occurred' },
    { body: { message: 'Bad input' }, expected: 'Bad input' },
    { body: { message: '', error: 'hidden' }, expected: 'An error occurred' },
    { body: { message: '   ', error: 'hidden' }, expected: 'An error occurred' },
    { body: { message: null, error: '  Word  ' }, expected: 'Word' },
    { body: { detail: 'From detail' }, expected: 'From detail' },
    { body: { msg: 'From msg' }, expected: 'From msg' },
    { body: { message: 42 }, expected: 'An error occurred' },
  ])('$body -> $expected', ({ body, expected }) => {
    expect(errorMessage(body)).toBe(expected)
  })

  it('uses the caller fallback', () => {
    expect(errorMessage({ message: '' }, 'Failed to load customers')).toBe('Failed to load customers')
  })
})
