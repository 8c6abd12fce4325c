// Start-up: the Firebase layer, then the store and the router (public pages first) under the theme; the
// areas' route table follows while the browser is idle.
import { StrictMode } from 'react'
import { createRoot } from 'react-dom/client'
import { Provider } from 'react-redux'
import '@core/index.css'
import { startFirebase } from '@core/firebase/firebase'
import { ThemeProvider } from '@core/theme'
import { AppRoot } from '@core/AppRoot'
import { appRouter, preloadRouteTable } from '@app/router'
import { appStore } from '@app/appStore'
import '@app/slots'

startFirebase()

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <Provider store={appStore}>
      <ThemeProvider>
        <AppRoot router={appRouter} />
      </ThemeProvider>
    </Provider>
  </StrictMode>,
)

preloadRouteTable()
