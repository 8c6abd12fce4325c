// Start-up: the Firebase layer, then the store and the route table of the app mounted under the theme.
import { StrictMode } from 'react'
import { createRoot } from 'react-dom/client'
import { Provider } from 'react-redux'
import '@core/index.css'
import { startFirebase } from '@core/firebase/firebase'
import { ThemeProvider } from '@core/theme'
import { AppRoot } from '@core/AppRoot'
import { appRouter } from '@app/router'
import { appStore } from '@app/appStore'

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
