import { StrictMode } from 'react'
import { createRoot } from 'react-dom/client'
import { Provider } from 'react-redux'
import './index.css'
import { startFirebase } from '@core/firebase/firebase'
import { appStore } from '@core/store'
import { ThemeProvider } from '@core/theme'
import { AppRoot } from '@core/AppRoot'

startFirebase()

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <Provider store={appStore}>
      <ThemeProvider>
        <AppRoot />
      </ThemeProvider>
    </Provider>
  </StrictMode>,
)
