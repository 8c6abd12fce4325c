import { afterEach, describe, expect, it, vi } from 'vitest'
import { createAppStore } from '@app/store'
import { fakeServer, json } from '@core/auth/authTesting'
import { fetchLegalPages, saveLegalPage, selectLegalPages, setPrivacyContent } from './legalPagesSlice'
import { updatedText } from './LegalPagesPage'

afterEach(() => vi.unstubAllGlobals())

describe('legal pages slice', () => {
  it('reads the three texts at once, a failed one as an empty document', async () => {
    const store = createAppStore()
    fakeServer({
      'GET /super-admin/legal/terms': json(200, { data: { content: 'Be fair', updatedAt: '2025-01-05T09:00:00.000Z' } }),
      'GET /super-admin/legal/privacy': json(500, { message: 'boom' }),
      'GET /super-admin/legal/refund': json(200, { data: { content: 'No refunds', updatedAt: null } }),
    })
    await store.dispatch(fetchLegalPages())
    const state = selectLegalPages(store.getState())
    expect(state.terms).toEqual({ content: 'Be fair', updatedAt: '2025-01-05T09:00:00.000Z' })
    expect(state.privacy).toEqual({ content: '', updatedAt: null })
    expect(state.refund.content).toBe('No refunds')
    expect(state.loading).toBe(false)
  })

  it('stores a saved document and clears every saving flag when one save fails', async () => {
    const store = createAppStore()
    let release: (r: Response) => void = () => {}
    fakeServer({
      'PUT /super-admin/legal/terms': () => new Promise<Response>((resolve) => (release = resolve)),
      'PUT /super-admin/legal/privacy': json(422, { message: 'too long' }),
      'PUT /super-admin/legal/refund': json(200, { data: { content: 'New', updatedAt: '2025-02-01T00:00:00.000Z' } }),
    })
    const terms = store.dispatch(saveLegalPage({ type: 'terms', content: 'T' }))
    expect(selectLegalPages(store.getState()).savingTerms).toBe(true)
    const privacy = await store.dispatch(saveLegalPage({ type: 'privacy', content: 'P' }))
    expect(privacy.payload).toBe('Failed to save')
    const state = selectLegalPages(store.getState())
    expect([state.savingTerms, state.savingPrivacy, state.savingRefund]).toEqual([false, false, false])
    expect(state.error).toBe('Failed to save')
    release(json(200, { data: { content: 'T', updatedAt: null } }))
    await terms

    await store.dispatch(saveLegalPage({ type: 'refund', content: 'New' }))
    expect(selectLegalPages(store.getState()).refund).toEqual({ content: 'New', updatedAt: '2025-02-01T00:00:00.000Z' })
    store.dispatch(setPrivacyContent('Draft'))
    expect(selectLegalPages(store.getState()).privacy.content).toBe('Draft')
  })

  it.each([
    ['2025-01-05T12:00:00.000Z', 'Jan 5, 2025'],
    ['2024-12-31T12:00:00.000Z', 'Dec 31, 2024'],
    [null, ''],
  ])('shows %s as "%s"', (iso, text) => {
    expect(updatedText(iso)).toBe(text)
  })
})
