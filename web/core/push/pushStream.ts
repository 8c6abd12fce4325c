// The local API server's push stream: the messages Cloud Messaging would deliver to the signed-in user,
// used by the local Firebase back end when no Firebase project is configured.
import { apiFetch, apiUrl } from '@core/api'
import type { PushMessage } from '@core/firebase/backend'
import { readEventStream } from '@core/push/sseReader'
import { getAccessToken } from '@core/session'

export const PUSH_STREAM_PATH = '/push/stream'
const RETRY_FIRST_MS = 1_000
const RETRY_MAX_MS = 30_000
/** Pause before reopening a stream that the server ended normally (it ends each one after a while). */
const REOPEN_MS = 500

function pause(ms: number, signal: AbortSignal): Promise<void> {
  return new Promise((resolve) => {
    if (signal.aborted) return resolve()
    const done = () => {
      clearTimeout(timer)
      signal.removeEventListener('abort', done)
      resolve()
    }
    const timer = setTimeout(done, ms)
    signal.addEventListener('abort', done)
  })
}

/** The message of a "push" event's data, or null when it is not one. */
export function pushMessageOf(data: string): PushMessage | null {
  try {
    const value: unknown = JSON.parse(data)
    if (!value || typeof value !== 'object' || Array.isArray(value)) return null
    const record = value as Record<string, unknown>
    const message: PushMessage = {}
    const notification = record.notification
    if (notification && typeof notification === 'object') {
      const n = notification as Record<string, unknown>
      message.notification = {
        ...(typeof n.title === 'string' ? { title: n.title } : {}),
        ...(typeof n.body === 'string' ? { body: n.body } : {}),
      }
    }
    if (record.data && typeof record.data === 'object') {
      const fields: Record<string, string> = {}
      for (const [key, v] of Object.entries(record.data as Record<string, unknown>)) {
        if (typeof v === 'string') fields[key] = v
      }
      message.data = fields
    }
    return message
  } catch {
    return null
  }
}

export interface PushStreamHandlers {
  /** A push message ("push" events): what Cloud Messaging would deliver. */
  onMessage?: (message: PushMessage) => void
  /** A change of the document channel ("document" events), its data parsed. */
  onDocumentChange?: (change: unknown) => void
  /** The stream (re)opened: changes sent while it was closed were missed. */
  onOpen?: () => void
  /** The channel identity token to present when there is no session (a visitor). */
  identityToken?: () => string | null
}

/**
 * Keeps the push stream open and hands each event on; reopens it after a failure (waiting 1 s, doubling
 * up to 30 s) or after the server ends it. Without an access token or identity token it waits.
 * Returns the function that closes it.
 */
export function connectEventStream(handlers: PushStreamHandlers): () => void {
  const controller = new AbortController()
  const { signal } = controller

  async function open(): Promise<Response | null> {
    if (getAccessToken()) {
      return apiFetch(PUSH_STREAM_PATH, { headers: { Accept: 'text/event-stream' }, cache: 'no-store', signal })
    }
    const identity = handlers.identityToken?.()
    if (!identity) return null
    // A visitor's stream: no session to end when it is refused, so not through apiFetch.
    return fetch(apiUrl(PUSH_STREAM_PATH), {
      headers: { Accept: 'text/event-stream', 'X-Firebase-Identity': identity },
      cache: 'no-store',
      signal,
    })
  }

  async function run() {
    let retry = RETRY_FIRST_MS
    while (!signal.aborted) {
      let opened = false
      try {
        const response = await open()
        if (response?.ok && response.body) {
          opened = true
          retry = RETRY_FIRST_MS
          handlers.onOpen?.()
          await readEventStream(
            response.body,
            (event) => {
              if (event.event === 'push') {
                const message = pushMessageOf(event.data)
                if (message) handlers.onMessage?.(message)
              } else if (event.event === 'document' && handlers.onDocumentChange) {
                try {
                  handlers.onDocumentChange(JSON.parse(event.data))
                } catch {
                  // not JSON: skipped
                }
              }
            },
            signal,
          )
        } else {
          void response?.body?.cancel().catch(() => {})
        }
      } catch {
        // unreachable server or a dropped stream: retried below
      }
      if (signal.aborted) return
      await pause(opened ? REOPEN_MS : retry, signal)
      if (!opened) retry = Math.min(retry * 2, RETRY_MAX_MS)
    }
  }

  void run()
  return () => controller.abort()
}

/** The signed-in user's push messages only (see connectEventStream). */
export function connectPushStream(onMessage: (message: PushMessage) => void): () => void {
  return connectEventStream({ onMessage })
}
