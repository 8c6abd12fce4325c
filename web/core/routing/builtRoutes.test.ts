import { afterEach, describe, expect, it } from 'vitest'
import { builtOr, isBuiltPath, setBuiltRoutes } from '@core/routing/builtRoutes'

afterEach(() => setBuiltRoutes(null))

describe('isBuiltPath', () => {
  it.each([
    ['/admin/orders', true],
    ['/admin/orders/', true],
    ['/admin/orders?status=paid', true],
    ['/admin/order', false],
    ['/admin/orders/7', false],
    ['/admin', true],
    ['/sign/abc', true],
    ['/sign', false],
    ['/sign/abc/more', false],
    ['/admin/files/a/b/c', true],
    ['/admin/files', true],
    ['/staff', false],
  ])('%s -> %s', (path, built) => {
    setBuiltRoutes(['/admin', '/admin/orders', '/sign/:token', '/admin/files/*'])
    expect(isBuiltPath(path)).toBe(built)
  })

  it('counts every path as built until a table is registered, and nothing after an empty one', () => {
    expect(isBuiltPath('/anything')).toBe(true)
    setBuiltRoutes([])
    expect(isBuiltPath('/anything')).toBe(false)
    expect(builtOr('/anything', '/home')).toBe('/home')
  })
})
