// The router starts with the public pages alone. The areas' route table (and the menu catalogue it names)
// loads with the first path beyond them, or once the first page is on screen, and is patched in then.
import { createBrowserRouter } from 'react-router'
import { routeTableReady, setRouteTableLoader } from '@core/routing/builtRoutes'
import { afterFirstPage } from '@core/routing/layouts'
import { baseRoutes } from '@core/routing/routeTable'

const loadTable = () => import('@app/routes')
setRouteTableLoader(loadTable)

let patched = false

export const appRouter = createBrowserRouter(baseRoutes(), {
  async patchRoutesOnNavigation({ patch }) {
    if (patched) return
    const { appAreaRoutes } = await loadTable()
    if (patched) return
    patched = true
    patch(null, appAreaRoutes)
  },
})

/** Loads the route table once the first page is on screen, so that signing in does not wait for it. */
export function preloadRouteTable(): void {
  afterFirstPage(() => {
    const start = () => void routeTableReady().catch(() => undefined)
    if (typeof requestIdleCallback === 'function') requestIdleCallback(start, { timeout: 2000 })
    else setTimeout(start, 200)
  })
}
