/// <reference types="vitest/config" />
import { defineConfig, loadEnv } from 'vite'
import react from '@vitejs/plugin-react'
import tailwindcss from '@tailwindcss/vite'
import { fileURLToPath } from 'node:url'
import { availableParallelism } from 'node:os'
import { messagingWorkerPlugin } from './core/push/messagingWorkerFiles'

export default defineConfig(({ mode }) => {
  const env = loadEnv(mode, fileURLToPath(new URL('.', import.meta.url)), 'VITE_')
  // Without a Firebase project the SDK is left out of the build altogether.
  const firebaseConfigured = Boolean(env.VITE_FIREBASE_API_KEY && env.VITE_FIREBASE_PROJECT_ID && env.VITE_FIREBASE_APP_ID)

  return {
    plugins: [
      react(),
      tailwindcss(),
      // The push service worker's Firebase scripts, served from our own files.
      messagingWorkerPlugin(
        fileURLToPath(new URL('./node_modules/firebase', import.meta.url)),
        firebaseConfigured
          ? {
              apiKey: env.VITE_FIREBASE_API_KEY ?? '',
              authDomain: env.VITE_FIREBASE_AUTH_DOMAIN ?? '',
              projectId: env.VITE_FIREBASE_PROJECT_ID ?? '',
              storageBucket: env.VITE_FIREBASE_STORAGE_BUCKET ?? '',
              messagingSenderId: env.VITE_FIREBASE_MESSAGING_SENDER_ID ?? '',
              appId: env.VITE_FIREBASE_APP_ID ?? '',
            }
          : null,
      ),
    ],
    define: { __FIREBASE_CONFIGURED__: JSON.stringify(firebaseConfigured) },
    resolve: {
      alias: {
        '@app': fileURLToPath(new URL('./app', import.meta.url)),
        '@core': fileURLToPath(new URL('./core', import.meta.url)),
        '@ui': fileURLToPath(new URL('./ui', import.meta.url)),
        '@features': fileURLToPath(new URL('./features', import.meta.url)),
      },
    },
    server: { host: '127.0.0.1', port: 5173, strictPort: true },
    build: { outDir: 'dist', emptyOutDir: true, chunkSizeWarningLimit: 2000 },
    test: {
      environment: 'jsdom',
      include: ['app/**/*.test.{ts,tsx}', 'core/**/*.test.{ts,tsx}', 'ui/**/*.test.{ts,tsx}', 'features/**/*.test.{ts,tsx}', 'tools/**/*.test.ts'],
      setupFiles: ['./test-setup.ts'],
      // Requests in the unit tests go to the local server's address, as in a build for the desktop.
      env: { VITE_API_URL: 'http://127.0.0.1:8080' },
      // One worker per core (vitest leaves one out, which halves a two-core machine).
      maxWorkers: availableParallelism(),
      minWorkers: 1,
      // The whole suite runs in parallel; a first render that loads many modules can take a while, and a
      // busy machine stretches every test alike: TEST_TIMEOUT_SCALE, by default 1 and 2 under CI.
      testTimeout: 20000 * (Number(process.env.TEST_TIMEOUT_SCALE) || (process.env.CI === 'true' ? 2 : 1)),
    },
  }
})
