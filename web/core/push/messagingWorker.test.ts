// The push service worker, run in a sandbox with a stand-in for the Firebase compat library, and the
// build step that ships the scripts it loads.
import { readFileSync } from 'node:fs'
import { resolve } from 'node:path'
import vm from 'node:vm'
import { describe, expect, it } from 'vitest'
import { messagingWorkerFiles, messagingWorkerScripts, type WebConfig } from './messagingWorkerFiles'

const workerSource = readFileSync(resolve(__dirname, '../../public/firebase-messaging-sw.js'), 'utf8')
const packageDir = resolve(__dirname, '../../node_modules/firebase')

const config: WebConfig = {
  apiKey: 'key',
  authDomain: 'demo.firebaseapp.com',
  projectId: 'demo',
  storageBucket: 'demo.appspot.com',
  messagingSenderId: '123',
  appId: '1:123:web:abc',
}

function runWorker(webConfig: WebConfig | null) {
  const imported: string[] = []
  const initialised: unknown[] = []
  const shown: { title: string; options: NotificationOptions }[] = []
  let onBackground: ((payload: unknown) => unknown) | null = null
  const self: Record<string, unknown> = {
    registration: {
      showNotification: (title: string, options: NotificationOptions) => {
        shown.push({ title, options })
        return Promise.resolve()
      },
    },
  }
  const firebase = {
    initializeApp: (c: unknown) => initialised.push(c),
    messaging: () => ({ onBackgroundMessage: (handler: (payload: unknown) => unknown) => (onBackground = handler) }),
  }
  const sandbox = {
    self,
    firebase,
    importScripts: (...urls: string[]) => {
      imported.push(...urls)
      if (urls.includes('/' + messagingWorkerScripts.config)) self.firebaseWebConfig = webConfig
    },
  }
  let error: unknown = null
  try {
    vm.runInNewContext(workerSource, sandbox)
  } catch (e) {
    error = e
  }
  return { imported, initialised, shown, error, background: (payload: unknown) => onBackground?.(payload) }
}

describe('the push service worker', () => {
  it('loads only scripts of its own origin, each one the build ships', () => {
    const shipped = Object.keys(messagingWorkerFiles(packageDir, config)).map((name) => '/' + name)
    const { imported } = runWorker(config)
    expect(imported.length).toBe(3)
    for (const url of imported) {
      expect(url).toMatch(/^\/[^/]/)
      expect(shipped).toContain(url)
    }
  })

  it('initialises Firebase with the web configuration and shows each background message', () => {
    const worker = runWorker(config)
    expect(worker.error).toBeNull()
    expect(worker.initialised).toEqual([config])
    worker.background({ notification: { title: 'Low stock', body: 'Three products' }, data: { type: 'stock' } })
    worker.background({ data: { type: 'permission_update' } })
    expect(worker.shown).toEqual([
      { title: 'Low stock', options: { body: 'Three products', icon: '/logo.png' } },
      { title: 'Notification', options: { body: '', icon: '/logo.png' } },
    ])
  })

  it('without a Firebase project loads no library and fails its registration', () => {
    const worker = runWorker(null)
    expect(worker.imported).toEqual(['/' + messagingWorkerScripts.config])
    expect(worker.initialised).toEqual([])
    expect(worker.error).toBeTruthy()
  })
})

describe('the shipped worker scripts', () => {
  it('are the installed firebase package\'s compat scripts and the configuration', () => {
    const files = messagingWorkerFiles(packageDir, config)
    const installed = readFileSync(`${packageDir}/firebase-messaging-compat.js`, 'utf8')
    expect(installed).toContain('sourceMappingURL')
    expect(files[messagingWorkerScripts.messaging]).toBe(installed.replace(/\n\/\/# sourceMappingURL=\S*\s*$/, '\n'))
    expect(files[messagingWorkerScripts.messaging]).not.toContain('sourceMappingURL')
    expect(files[messagingWorkerScripts.app].length).toBeGreaterThan(10_000)

    const read = (text: string) => {
      const self: Record<string, unknown> = {}
      vm.runInNewContext(text, { self })
      return self.firebaseWebConfig
    }
    expect(read(files[messagingWorkerScripts.config])).toEqual(config)
    expect(read(messagingWorkerFiles(packageDir, null)[messagingWorkerScripts.config])).toBeNull()
  })
})
