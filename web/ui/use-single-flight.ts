// One request at a time for actions that move money or stock, each sent under an idempotency key.
//
// Every such action of a page goes through useSingleFlight: "Complete Sale", collecting and refunding an
// invoice, and likewise taking a ticket's payment, an instalment, a payroll run, a session's checkout or a
// marketplace order. Two things make a double activation harmless:
//   - in the page, a ref set in the very call that starts the action: a second click, or Enter pressed
//     again, before React has re-rendered the disabled button finds the ref set and starts nothing;
//   - over the network, the `Idempotency-Key` header: the server answers a request it has already
//     recorded under that key with the recorded answer instead of recording it again.
//
//   const sale = useSingleFlight()
//   <Button disabled={sale.busy} onClick={() => void sale.run(async (keyFor) => {
//     const result = await dispatch(checkout({ request, idempotencyKey: keyFor(JSON.stringify(request)) }))
//     return checkout.fulfilled.match(result)
//   })}>
//
// keyFor(request) gives the key of the user's current attempt: the key of the previous run when that
// run sent the same request (the same path and body) and did not succeed, which is a retry, perhaps of a
// request whose answer was lost; a new key when the request differs (the cart, the amount or the method
// changed) or the previous attempt succeeded.
import * as React from 'react'

/** The Idempotency-Key for the request about to be sent; the same text gives the same key until a run succeeds. */
export type KeyFor = (request: string) => string

/** Resolves true when the request succeeded (the attempt is over), false when it may be tried again. */
export type GuardedAction = (keyFor: KeyFor) => Promise<boolean>

export interface SingleFlight {
  /**
   * Starts the action unless one started here is still running. Resolves with the action's answer, or
   * false at once when refused. A throwing action counts as failed: the ref is cleared and the error
   * passes on.
   */
  run: (action: GuardedAction) => Promise<boolean>
  /** From the first activation until the action settles; for the button's look, not as the guard. */
  busy: boolean
}

/** A random key; crypto.randomUUID exists only in secure contexts, getRandomValues everywhere. */
export function newIdempotencyKey(): string {
  if (typeof crypto.randomUUID === 'function') return crypto.randomUUID()
  const b = crypto.getRandomValues(new Uint8Array(16))
  b[6] = (b[6] & 0x0f) | 0x40
  b[8] = (b[8] & 0x3f) | 0x80
  const hex = [...b].map((x) => x.toString(16).padStart(2, '0')).join('')
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`
}

export function useSingleFlight(): SingleFlight {
  const running = React.useRef(false)
  const attempt = React.useRef<{ request: string; key: string } | null>(null)
  const mounted = React.useRef(true)
  const [busy, setBusy] = React.useState(false)

  React.useEffect(() => {
    mounted.current = true
    return () => {
      mounted.current = false
    }
  }, [])

  const run = React.useCallback(async (action: GuardedAction): Promise<boolean> => {
    if (running.current) return false
    running.current = true
    setBusy(true)
    const keyFor: KeyFor = (request) => {
      if (attempt.current?.request !== request) attempt.current = { request, key: newIdempotencyKey() }
      return attempt.current.key
    }
    try {
      const done = await action(keyFor)
      if (done) attempt.current = null
      return done
    } finally {
      running.current = false
      if (mounted.current) setBusy(false)
    }
  }, [])

  return { run, busy }
}
