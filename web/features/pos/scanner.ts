// The keyboard-wedge barcode scanner: a scanner types the code's characters quickly and ends with Enter.
import { useEffect, useRef } from 'react'

/** Keys further apart than this start a new code. */
export const SCAN_GAP_MS = 50
/** Shorter codes are dropped. */
export const MIN_CODE_LENGTH = 3

export interface ScanKey {
  key: string
  /** the tag name of the key's target ("INPUT", "DIV"...) */
  targetTag?: string
  /** milliseconds, e.g. event.timeStamp */
  time: number
}

export interface ScannerState {
  buffer: string
  lastTime: number | null
}

export const initialScanner: ScannerState = { buffer: '', lastTime: null }

const typingTags = new Set(['INPUT', 'TEXTAREA', 'SELECT'])

/** One key: the next state and, on Enter with a long enough code, the code to look up. */
export function scanStep(state: ScannerState, k: ScanKey): { state: ScannerState; code: string | null } {
  if (k.targetTag && typingTags.has(k.targetTag.toUpperCase())) return { state, code: null }
  let buffer = state.buffer
  if (state.lastTime !== null && k.time - state.lastTime > SCAN_GAP_MS) buffer = ''
  const lastTime = k.time
  if (k.key === 'Enter') {
    const code = buffer.trim()
    return { state: { buffer: '', lastTime }, code: code.length >= MIN_CODE_LENGTH ? code : null }
  }
  if (k.key.length === 1) buffer += k.key
  return { state: { buffer, lastTime }, code: null }
}

/**
 * Listens on the window's key-down events while mounted and hands each complete code to `onCode`. The
 * callback is read through a reference, so it always sees the page's current products.
 */
export function useBarcodeScanner(onCode: (code: string) => void): void {
  const onCodeRef = useRef(onCode)
  onCodeRef.current = onCode
  useEffect(() => {
    let state = initialScanner
    const listener = (event: KeyboardEvent) => {
      const target = event.target as HTMLElement | null
      // The event's own time: keys that queued while the page was busy keep the scanner's spacing.
      const result = scanStep(state, { key: event.key, targetTag: target?.tagName, time: event.timeStamp })
      state = result.state
      if (result.code) onCodeRef.current(result.code)
    }
    window.addEventListener('keydown', listener)
    return () => window.removeEventListener('keydown', listener)
  }, [])
}
