import type { Action, ActionReducerMapBuilder } from '@reduxjs/toolkit'

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Creator = { (...args: any[]): Action<string>; type: string }
/** The three action creators of an async thunk. */
interface AnyThunk {
  pending: Creator
  fulfilled: Creator
  rejected: Creator
}
type BooleanKey<S> = { [K in keyof S]: S[K] extends boolean ? K : never }[keyof S] & string

/** A thunk alone, or with the error text its rejection falls back to (the state then keeps `error`). */
export type BusyThunk = AnyThunk | readonly [AnyThunk, string]

/**
 * Keeps `flag` true while each thunk runs. A thunk given with a text also clears `error` when it starts
 * and sets it on rejection (the rejection's text, else the given one). With `settle: false` the fulfilled
 * case is left to the slice (it must then clear the flag itself).
 */
export function addBusyCases<S>(
  builder: ActionReducerMapBuilder<S>,
  flag: BooleanKey<S>,
  thunks: readonly BusyThunk[],
  { settle = true }: { settle?: boolean } = {},
): void {
  const set = (state: unknown, value: boolean) => {
    ;(state as Record<string, boolean>)[flag] = value
  }
  for (const entry of thunks) {
    const [thunk, text] = 'pending' in entry ? [entry, undefined] : entry
    const errors = text !== undefined
    builder.addCase(thunk.pending, (state) => {
      set(state, true)
      if (errors) (state as { error: string | null }).error = null
    })
    if (settle) builder.addCase(thunk.fulfilled, (state) => set(state, false))
    builder.addCase(thunk.rejected, (state, action) => {
      set(state, false)
      const payload = (action as { payload?: unknown }).payload
      if (errors) (state as { error: string | null }).error = typeof payload === 'string' ? payload : (text ?? null)
    })
  }
}
