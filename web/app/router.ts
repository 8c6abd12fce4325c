import { createBrowserRouter } from 'react-router'
import { appRoutes } from '@app/routes'

export const appRouter = createBrowserRouter(appRoutes)
