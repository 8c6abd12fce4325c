import { afterEach, describe, expect, it, vi } from 'vitest'
import { isChunkLoadError, reloadOncePerPath } from '@core/ErrorBoundary'
import { windowNav } from '@core/windowNav'

afterEach(() => vi.restoreAllMocks())

describe('isChunkLoadError', () => {
  it.each([
    [new TypeError('Failed to fetch dynamically imported module: http://x/assets/a.js'), true],
    [new TypeError('Importing a module script failed.'), true],
    [new Error('error loading dynamically imported module: /assets/b.js'), true],
    [Object.assign(new Error('Loading chunk 7 failed'), { name: 'ChunkLoadError' }), true],
    [new Error('Cannot read properties of undefined'), false],
    ['Failed to fetch dynamically imported module', false],
    [null, false],
  ])('%s -> %s', (error, expected) => {
    expect(isChunkLoadError(error)).toBe(expected)
  })
})

describe('reloadOncePerPath', () => {
  it('reloads once for each path in a session', () => {
    const reload = vi.spyOn(windowNav, 'reload').mockImplementation(() => {})
    expect(reloadOncePerPath('/admin/pos')).toBe(true)
    expect(reloadOncePerPath('/admin/pos')).toBe(false)
    expect(reloadOncePerPath('/admin/orders')).toBe(true)
    expect(reload).toHaveBeenCalledTimes(2)
  })

  it('does not reload when it cannot remember having done so', () => {
    const reload = vi.spyOn(windowNav, 'reload').mockImplementation(() => {})
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError')
    })
    expect(reloadOncePerPath('/admin/pos')).toBe(false)
    expect(reload).not.toHaveBeenCalled()
  })
})
