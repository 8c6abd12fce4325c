import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { createLearnGuide, fetchLearnGuides, selectLearnGuides, upsertLearnGuide } from './learnGuidesSlice'

afterEach(() => vi.restoreAllMocks())

const answers = (...list: Array<[number, unknown]>) => {
  const fetch = vi.spyOn(globalThis, 'fetch')
  for (const [status, body] of list) {
    fetch.mockResolvedValueOnce(new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } }))
  }
  return fetch
}

describe('learnGuides', () => {
  it('replaces a saved guide by key, appends new ones, and sends the content without its key', async () => {
    const fetch = answers(
      [200, { data: [{ key: 'pos', title: 'Old' }] }],
      [200, { data: { key: 'pos', title: 'New' } }],
      [200, { data: { key: 'orders', title: 'O' } }],
      [201, { data: { key: 'gift', label: 'Gift', guideGroup: 'Sales' } }],
    )
    const store = createAppStore()
    await store.dispatch(fetchLearnGuides())
    await store.dispatch(upsertLearnGuide({ key: 'pos', title: 'New' }))
    await store.dispatch(upsertLearnGuide({ key: 'orders', title: 'O' }))
    await store.dispatch(createLearnGuide({ key: 'gift', label: 'Gift', guideGroup: 'Sales' }))
    expect(selectLearnGuides(store.getState()).guides.map((g) => [g.key, g.title ?? g.label])).toEqual([
      ['pos', 'New'],
      ['orders', 'O'],
      ['gift', 'Gift'],
    ])
    const [url, init] = fetch.mock.calls[1]
    expect(String(url)).toMatch(/\/super-admin\/learn-guides\/pos$/)
    expect(JSON.parse(String(init?.body))).toEqual({ title: 'New' })
  })

  it.each([
    [{ error: 'Bad key', message: 'Invalid' }, 'Bad key'],
    [{ message: 'videoUrl must be an http(s) address' }, 'videoUrl must be an http(s) address'],
    [{}, 'Failed to save guide'],
  ])('rejects a save with %j as "%s"', async (body, text) => {
    answers([422, body])
    const store = createAppStore()
    const result = await store.dispatch(upsertLearnGuide({ key: 'pos' }))
    expect(result.payload).toBe(text)
    expect(selectLearnGuides(store.getState())).toMatchObject({ saving: false, error: text })
  })

  it('keeps the list and says "Failed to fetch guides" when the list fails', async () => {
    vi.spyOn(globalThis, 'fetch').mockRejectedValueOnce(new TypeError('offline'))
    const store = createAppStore()
    await store.dispatch(fetchLearnGuides())
    expect(selectLearnGuides(store.getState())).toMatchObject({ loading: false, error: 'Failed to fetch guides', guides: [] })
  })
})
