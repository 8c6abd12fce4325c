import { describe, expect, it } from 'vitest'
import { isValidPhone } from './phone'

describe('isValidPhone', () => {
  const cases: [string | null | undefined, boolean, string][] = [
    ['', true, 'empty'],
    [undefined, true, 'missing'],
    ['+923001234567', true, 'Pakistani mobile, same length as the example'],
    ['+92300123456', false, 'Pakistani mobile one digit short: not valid for the country'],
    ['+123', false, 'not a possible number'],
    ['hello', false, 'not a number'],
    ['+491512345678', true, 'German number one digit shorter than the example'],
    ['+436641234567', true, 'Austrian number one digit longer than the example'],
    ['+4930123456', false, 'valid German number three digits shorter than the example'],
    ['+80012345678', true, 'valid number of no country'],
  ]
  it.each(cases)('%s -> %s (%s)', (value, expected) => {
    expect(isValidPhone(value)).toBe(expected)
  })
})
