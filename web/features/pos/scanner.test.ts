import { describe, expect, it } from 'vitest'
import { initialScanner, scanStep, type ScanKey } from './scanner'

/** Feeds keys ("k@t" = key k at time t ms, "k@t!" = typed into an input); returns the codes looked up. */
function run(keys: string[]): string[] {
  let state = initialScanner
  const codes: string[] = []
  for (const entry of keys) {
    const input = entry.endsWith('!')
    const body = input ? entry.slice(0, -1) : entry
    const at = body.lastIndexOf('@')
    const k: ScanKey = { key: body.slice(0, at), time: Number(body.slice(at + 1)), targetTag: input ? 'INPUT' : 'BODY' }
    const out = scanStep(state, k)
    state = out.state
    if (out.code) codes.push(out.code)
  }
  return codes
}

describe('barcode scanner', () => {
  it.each([
    ['fast keys then Enter', ['4@0', '0@10', '0@20', '1@30', 'Enter@40'], ['4001']],
    ['a gap of exactly 50 ms keeps the code', ['1@0', '2@50', '3@100', 'Enter@150'], ['123']],
    ['a gap over 50 ms starts a new code', ['9@0', '9@10', '1@70', '2@80', '3@90', 'Enter@100'], ['123']],
    ['Enter after a pause finds nothing', ['1@0', '2@10', '3@20', 'Enter@100'], []],
    ['"AB" then Enter looks nothing up', ['A@0', 'B@10', 'Enter@20'], []],
    ['the buffer empties after a short code', ['A@0', 'B@10', 'Enter@20', 'C@30', 'D@40', 'E@50', 'Enter@60'], ['CDE']],
    ['keys in an input never reach the buffer', ['1@0!', '2@10!', '3@20!', 'Enter@30'], []],
    ['keys in an input do not break a code', ['1@0', 'x@10!', '2@20', '3@30', 'Enter@40'], ['123']],
    ['named keys are ignored', ['Shift@0', 'A@5', 'B@10', 'C@15', 'Enter@20'], ['ABC']],
    ['blanks are trimmed', [' @0', 'A@5', 'B@10', ' @12', 'Enter@15'], []],
    ['two codes in a row', ['1@0', '2@10', '3@20', 'Enter@30', '4@200', '5@210', '6@220', 'Enter@230'], ['123', '456']],
  ])('%s', (_name, keys, codes) => {
    expect(run(keys)).toEqual(codes)
  })
})
