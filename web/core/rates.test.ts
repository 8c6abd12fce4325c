import { afterEach, describe, expect, it, vi } from 'vitest'
import { fetchUsdRates, usdRatesUrl } from '@core/rates'

afterEach(() => {
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

describe('fetchUsdRates', () => {
  it('reads rates with a plain GET to the rate service', async () => {
    const fetchMock = vi.fn<typeof fetch>().mockResolvedValue(new Response('{"rates":{"EUR":0.9,"PKR":280}}'))
    vi.stubGlobal('fetch', fetchMock)
    localStorage.setItem('pos_access_token', 'secret')
    expect(await fetchUsdRates()).toEqual({ EUR: 0.9, PKR: 280 })
    expect(fetchMock).toHaveBeenCalledWith(usdRatesUrl)
    expect(usdRatesUrl).toMatch(/\/v6\/latest\/USD$/)
  })

  it.each([
    ['a non-ok answer', () => Promise.resolve(new Response('{"rates":{}}', { status: 503 }))],
    ['a body without rates', () => Promise.resolve(new Response('{"result":"error"}'))],
    ['a network failure', () => Promise.reject(new TypeError('Failed to fetch'))],
  ])('gives null and logs on %s', async (_name, answer) => {
    vi.stubGlobal('fetch', vi.fn(answer))
    const log = vi.spyOn(console, 'error').mockImplementation(() => {})
    expect(await fetchUsdRates()).toBeNull()
    expect(log).toHaveBeenCalledWith('Currency conversion error:', expect.anything())
  })
})
