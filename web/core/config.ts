// Build settings, fixed when the web application is built (Vite env). Nothing here is read at run time.

const env = import.meta.env

function withoutTrailingSlash(url: string): string {
  return url.replace(/\/+$/, '')
}

/** The local API server, for a page that has no web origin of its own (the desktop host's scheme). */
export const LOCAL_API_SERVER = 'http://127.0.0.1:8080'

/**
 * The API server's address: the one given at build time; else the page's own origin when it was loaded
 * over http(s) (the local server serves the app and the API together, on whatever port); else the local
 * server.
 */
export function resolveApiServerUrl(configured: string | undefined, location: Pick<Location, 'protocol' | 'origin'> | undefined): string {
  if (configured) return withoutTrailingSlash(configured)
  if (location && (location.protocol === 'http:' || location.protocol === 'https:')) return withoutTrailingSlash(location.origin)
  return LOCAL_API_SERVER
}

export const apiServerUrl = resolveApiServerUrl(env.VITE_API_URL, typeof window === 'undefined' ? undefined : window.location)

/** Host of the exchange-rate service; the local server's stand-in by default. */
export const ratesServiceUrl = withoutTrailingSlash(env.VITE_RATES_URL || apiServerUrl)

/** The Firebase web configuration. All empty by default: the local back end is used then. */
export const firebaseConfig = {
  apiKey: env.VITE_FIREBASE_API_KEY || '',
  authDomain: env.VITE_FIREBASE_AUTH_DOMAIN || '',
  projectId: env.VITE_FIREBASE_PROJECT_ID || '',
  storageBucket: env.VITE_FIREBASE_STORAGE_BUCKET || '',
  messagingSenderId: env.VITE_FIREBASE_MESSAGING_SENDER_ID || '',
  appId: env.VITE_FIREBASE_APP_ID || '',
  measurementId: env.VITE_FIREBASE_MEASUREMENT_ID || '',
}

/** The web-push public key passed when a push token is requested. */
export const fcmVapidKey: string = env.VITE_FIREBASE_VAPID_KEY || ''

/** True when a Firebase project is configured (an API key, a project and an app id); a build-time constant. */
export const firebaseConfigured: boolean = __FIREBASE_CONFIGURED__
