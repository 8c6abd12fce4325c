import { describe, expect, it } from 'vitest'
import { eanCheckDigit, generateBarcode } from './barcode'

/** A source that yields the given digits in turn (each as the middle of its tenth). */
function digitsSource(digits: string) {
  let at = 0
  return () => (Number(digits[at++ % digits.length]) + 0.5) / 10
}

/** A small seeded generator (mulberry32). */
function seeded(seed: number) {
  let a = seed >>> 0
  return () => {
    a = (a + 0x6d2b79f5) >>> 0
    let t = a
    t = Math.imul(t ^ (t >>> 15), t | 1)
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61)
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296
  }
}

function validEan13(code: string): boolean {
  if (!/^\d{13}$/.test(code)) return false
  let sum = 0
  for (let i = 0; i < 13; i++) sum += Number(code[i]) * (i % 2 === 0 ? 1 : 3)
  return sum % 10 === 0
}

describe('generateBarcode', () => {
  it.each([
    ['400638133393', '4006381333931'],
    ['012345678901', '0123456789012'],
    ['000000000000', '0000000000000'],
    ['999999999999', '9999999999994'],
  ])('draws %s and appends its check digit: %s', (digits, expected) => {
    expect(generateBarcode(digitsSource(digits))).toBe(expected)
  })

  it('keeps all 13 digits when a draw starts with 0, also at the edges of the source', () => {
    expect(generateBarcode(() => 0)).toBe('0000000000000')
    expect(generateBarcode(() => 0.9999999999)).toMatch(/^9{12}\d$/)
  })

  it('gives a valid EAN-13 number on every draw of a seeded source', () => {
    const random = seeded(20261216)
    const seenFirst = new Set<string>()
    for (let i = 0; i < 500; i++) {
      const code = generateBarcode(random)
      expect(validEan13(code), code).toBe(true)
      seenFirst.add(code[0])
    }
    expect(seenFirst.has('0')).toBe(true)
  })

  it('computes the check digit with weights 1 and 3 from the left', () => {
    expect(eanCheckDigit('400638133393')).toBe(1)
    expect(eanCheckDigit('590123412345')).toBe(7)
  })
})
