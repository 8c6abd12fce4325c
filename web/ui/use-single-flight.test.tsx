import { act, render, screen } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { useSingleFlight, type GuardedAction, type SingleFlight } from './use-single-flight'

/** A button whose action the test holds open until it settles it. */
function Harness({ action, expose }: { action: GuardedAction; expose?: (flight: SingleFlight) => void }) {
  const flight = useSingleFlight()
  expose?.(flight)
  return (
    <button type="button" disabled={flight.busy} onClick={() => void flight.run(action).catch(() => {})}>
      Pay
    </button>
  )
}

function deferred() {
  let settle!: (ok: boolean) => void
  let fail!: (e: Error) => void
  const promise = new Promise<boolean>((resolve, reject) => {
    settle = resolve
    fail = reject
  })
  return { promise, settle, fail }
}

afterEach(() => vi.unstubAllGlobals())

describe('useSingleFlight', () => {
  it('starts one action for activations before the next render, reports busy, and takes the next one once settled', async () => {
    const runs: ReturnType<typeof deferred>[] = []
    const action = vi.fn(() => {
      runs.push(deferred())
      return runs.at(-1)!.promise
    })
    render(<Harness action={action} />)
    const button = screen.getByRole('button', { name: 'Pay' })
    act(() => {
      button.click()
      button.click()
      button.click()
    })
    expect(action).toHaveBeenCalledTimes(1)
    expect(button).toBeDisabled()

    await act(async () => runs[0].settle(false))
    expect(button).toBeEnabled()
    act(() => button.click())
    expect(action).toHaveBeenCalledTimes(2)
    await act(async () => runs[1].fail(new Error('offline')))
    // A throwing action releases the guard as well.
    expect(button).toBeEnabled()
    act(() => button.click())
    expect(action).toHaveBeenCalledTimes(3)
  })

  it('keeps the key for the same request until it succeeds; a different request or a success makes a new one', async () => {
    let flight!: SingleFlight
    render(<Harness action={async () => true} expose={(f) => (flight = f)} />)
    const keys: string[] = []
    const send = (request: string, ok: boolean) =>
      act(() =>
        flight.run(async (keyFor) => {
          keys.push(keyFor(request))
          return ok
        }),
      )
    await send('{"total":10}', false) // failed: no answer, or a refusal
    await send('{"total":10}', false) // the retry
    await send('{"total":12}', false) // the cart changed
    await send('{"total":12}', true) // the retry succeeds
    await send('{"total":12}', true) // the same sale again is a new sale

    expect(keys[0]).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/)
    expect(keys[1]).toBe(keys[0])
    expect(keys[2]).not.toBe(keys[0])
    expect(keys[3]).toBe(keys[2])
    expect(keys[4]).not.toBe(keys[3])
  })

  it('makes keys of the same form where randomUUID is missing (a page served without a secure context)', async () => {
    const real = globalThis.crypto
    vi.stubGlobal('crypto', { getRandomValues: <T extends ArrayBufferView>(a: T) => real.getRandomValues(a) })
    let flight!: SingleFlight
    render(<Harness action={async () => true} expose={(f) => (flight = f)} />)
    let key = ''
    await act(() =>
      flight.run(async (keyFor) => {
        key = keyFor('x')
        return true
      }),
    )
    expect(key).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/)
  })
})
