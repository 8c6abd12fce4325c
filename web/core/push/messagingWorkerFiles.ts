// Build step (a Vite plugin) for the push service worker "/firebase-messaging-sw.js": the Firebase
// compatibility scripts it loads are taken from the installed firebase package and served from the
// application's own origin, beside a small script holding the Firebase web configuration. Nothing the
// worker runs comes from another site.
import { readFileSync } from 'node:fs'
import { join } from 'node:path'
import type { Plugin } from 'vite'

/** Where the worker finds its scripts, relative to the web root. */
export const messagingWorkerScripts = {
  app: 'firebase/firebase-app-compat.js',
  messaging: 'firebase/firebase-messaging-compat.js',
  config: 'firebase/firebase-config.js',
} as const

export interface WebConfig {
  apiKey: string
  authDomain: string
  projectId: string
  storageBucket: string
  messagingSenderId: string
  appId: string
}

/** The three files and their text. `config` is null without a Firebase project. */
export function messagingWorkerFiles(packageDir: string, config: WebConfig | null): Record<string, string> {
  // The packaged source-map comments point at maps that are not shipped.
  const library = (name: string) => readFileSync(join(packageDir, name), 'utf8').replace(/\n\/\/# sourceMappingURL=\S*\s*$/, '\n')
  return {
    [messagingWorkerScripts.app]: library('firebase-app-compat.js'),
    [messagingWorkerScripts.messaging]: library('firebase-messaging-compat.js'),
    [messagingWorkerScripts.config]: `self.firebaseWebConfig = ${JSON.stringify(config)};\n`,
  }
}

export function messagingWorkerPlugin(packageDir: string, config: WebConfig | null): Plugin {
  let files: Record<string, string> | null = null
  const load = () => (files ??= messagingWorkerFiles(packageDir, config))
  return {
    name: 'tolvaro-messaging-worker-files',
    configureServer(server) {
      server.middlewares.use((req, res, next) => {
        const path = (req.url ?? '').split('?')[0].replace(/^\//, '')
        const text = load()[path]
        if (text === undefined) return next()
        res.setHeader('Content-Type', 'text/javascript; charset=utf-8')
        res.end(text)
      })
    },
    generateBundle() {
      for (const [fileName, source] of Object.entries(load())) this.emitFile({ type: 'asset', fileName, source })
    },
  }
}
