import { createBrowserRouter } from 'react-router'
import { appRoutes } from '@core/routes'

export const appRouter = createBrowserRouter(appRoutes)
