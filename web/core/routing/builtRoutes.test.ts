import { afterEach, describe, expect, it, vi } from 'vitest'
import { builtOr, isBuiltPath, routeTableReady, setBuiltRoutes, setRouteTableLoader } from '@core/routing/builtRoutes'

afterEach(() => {
  setBuiltRoutes(null)
  setRouteTableLoader(null)
})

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

describe('routeTableReady', () => {
  it('loads the table once, however many ask, and the landing rules see its pages after', async () => {
    const load = vi.fn(async () => setBuiltRoutes(['/admin']))
    setRouteTableLoader(load)
    await Promise.all([routeTableReady(), routeTableReady()])
    await routeTableReady()
    expect(load).toHaveBeenCalledTimes(1)
    expect(builtOr('/admin/nowhere', '/admin')).toBe('/admin')
  })

  it('tries a failed load again on the next call', async () => {
    const load = vi.fn().mockRejectedValueOnce(new Error('offline')).mockImplementation(async () => setBuiltRoutes(['/admin']))
    setRouteTableLoader(load)
    await expect(routeTableReady()).rejects.toThrow('offline')
    await routeTableReady()
    expect(load).toHaveBeenCalledTimes(2)
    expect(isBuiltPath('/admin')).toBe(true)
  })

  it('resolves at once with no loader (rules tested on their own)', async () => {
    await expect(routeTableReady()).resolves.toBeUndefined()
  })
})
