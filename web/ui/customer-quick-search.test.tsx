import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { act, fireEvent, render, screen } from '@testing-library/react'
import { createCustomerInline, CustomerQuickSearch, customersOf, quickSearchPath, type Customer } from './customer-quick-search'

const json = (body: unknown, status = 200) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } })

describe('quick search requests', () => {
  it.each([
    ['ali', '/admin/customers?search=ali&limit=8'],
    ['+92 300', '/admin/customers?search=%2B92%20300&limit=8'],
    ['a&b=c', '/admin/customers?search=a%26b%3Dc&limit=8'],
  ])('%s -> %s', (text, path) => {
    expect(quickSearchPath(text)).toBe(path)
  })

  it.each([
    [{ data: [{ id: 1, name: 'A' }] }, ['A']],
    [{ data: { items: [{ id: 2, name: 'B' }] } }, ['B']],
    [{ data: null }, []],
    [null, []],
  ])('reads the list of %j', (body, names) => {
    expect(customersOf(body).map((c) => c.name)).toEqual(names)
  })
})

describe('createCustomerInline', () => {
  afterEach(() => vi.unstubAllGlobals())

  it('posts {name} or {name, phone} and resolves the new record', async () => {
    const fetchMock = vi.fn(async () => json({ data: { id: 'n1', name: 'New' } }, 201))
    vi.stubGlobal('fetch', fetchMock)
    await expect(createCustomerInline({ name: '  New ' })).resolves.toMatchObject({ id: 'n1' })
    await createCustomerInline({ name: 'New', phone: '+14155550101' })
    const bodies = fetchMock.mock.calls.map((call) => JSON.parse((call as unknown as [string, RequestInit])[1].body as string))
    expect(bodies).toEqual([{ name: 'New' }, { name: 'New', phone: '+14155550101' }])
  })

  it('rejects with the answer error, else message, else the fixed text', async () => {
    vi.stubGlobal('fetch', vi.fn(async () => json({ error: 'Nope', message: 'Other' }, 422)))
    await expect(createCustomerInline({ name: 'X' })).rejects.toThrow('Nope')
    vi.stubGlobal('fetch', vi.fn(async () => json({}, 500)))
    await expect(createCustomerInline({ name: 'X' })).rejects.toThrow('Failed to create customer')
    vi.stubGlobal('fetch', vi.fn(async () => Promise.reject(new TypeError('offline'))))
    await expect(createCustomerInline({ name: 'X' })).rejects.toThrow('Failed to create customer')
  })
})

describe('CustomerQuickSearch', () => {
  beforeEach(() => vi.useFakeTimers())
  afterEach(() => {
    vi.useRealTimers()
    vi.unstubAllGlobals()
  })

  const settle = async (ms: number) => {
    await act(async () => {
      await vi.advanceTimersByTimeAsync(ms)
    })
  }

  it('searches once after 300 ms of quiet and picks a result', async () => {
    const fetchMock = vi.fn(async () => json({ data: [{ id: 'c1', name: 'Ayesha Khan', phone: '+923001234567' }] }))
    vi.stubGlobal('fetch', fetchMock)
    const onChange = vi.fn()
    render(<CustomerQuickSearch value={null} onChange={onChange} />)
    const field = screen.getByPlaceholderText('Search by name or phone...')
    for (const text of ['a', 'ay', 'aye']) {
      fireEvent.change(field, { target: { value: text } })
      await settle(100)
    }
    expect(fetchMock).not.toHaveBeenCalled()
    await settle(200)
    expect(fetchMock).toHaveBeenCalledTimes(1)
    expect(String((fetchMock.mock.calls[0] as unknown[])[0])).toMatch(/\/api\/v1\/admin\/customers\?search=aye&limit=8$/)
    fireEvent.click(screen.getByRole('button', { name: /Ayesha Khan/ }))
    expect(onChange).toHaveBeenCalledWith(expect.objectContaining({ id: 'c1' }))
  })

  it('drops an answer that arrives after newer typing', async () => {
    let answerFirst: (r: Response) => void = () => {}
    const fetchMock = vi
      .fn()
      .mockImplementationOnce(() => new Promise<Response>((resolve) => (answerFirst = resolve)))
      .mockImplementationOnce(async () => json({ data: [{ id: 2, name: 'Second' }] }))
    vi.stubGlobal('fetch', fetchMock)
    render(<CustomerQuickSearch value={null} onChange={() => {}} />)
    const field = screen.getByRole('textbox')
    fireEvent.change(field, { target: { value: 'fir' } })
    await settle(300)
    fireEvent.change(field, { target: { value: 'sec' } })
    await settle(300)
    answerFirst(json({ data: [{ id: 1, name: 'First' }] }))
    await settle(0)
    expect(screen.getByRole('button', { name: 'Second' })).toBeInTheDocument()
    expect(screen.queryByRole('button', { name: 'First' })).not.toBeInTheDocument()
  })

  it('adds the typed text as a new customer and selects it', async () => {
    const fetchMock = vi.fn(async (_url: string, init?: RequestInit) =>
      init?.method === 'POST' ? json({ data: { id: 'new', name: 'Zara' } }, 201) : json({ data: [] }),
    )
    vi.stubGlobal('fetch', fetchMock)
    const onChange = vi.fn()
    render(<CustomerQuickSearch value={null} onChange={onChange} allowCreate />)
    fireEvent.change(screen.getByRole('textbox'), { target: { value: ' Zara ' } })
    await settle(300)
    fireEvent.click(screen.getByRole('button', { name: 'Add "Zara" as new customer' }))
    await settle(0)
    expect(onChange).toHaveBeenCalledWith(expect.objectContaining({ id: 'new', name: 'Zara' }))
    const post = fetchMock.mock.calls.find((call) => call[1]?.method === 'POST')
    expect(JSON.parse(post![1]!.body as string)).toEqual({ name: 'Zara' })
  })

  it('shows a picked customer with a clear button', () => {
    const onChange = vi.fn()
    const picked: Customer = { id: 1, name: 'John Carter', phone: '+14155550101' }
    render(<CustomerQuickSearch value={picked} onChange={onChange} />)
    expect(screen.getByText('John Carter')).toBeInTheDocument()
    expect(screen.getByText('+14155550101')).toBeInTheDocument()
    fireEvent.click(screen.getByRole('button', { name: 'Clear customer' }))
    expect(onChange).toHaveBeenCalledWith(null)
  })
})
