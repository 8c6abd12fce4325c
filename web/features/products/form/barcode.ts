// Barcode numbers for new products: 12 random digits and the EAN-13 check digit.

/** A source of numbers in [0, 1), as Math.random gives. */
export type RandomSource = () => number

/** The EAN-13 check digit of 12 digits: weights 1, 3, 1, 3… from the left. */
export function eanCheckDigit(digits: string): number {
  let sum = 0
  for (let i = 0; i < digits.length; i++) sum += Number(digits[i]) * (i % 2 === 0 ? 1 : 3)
  return (10 - (sum % 10)) % 10
}

/** A 13-digit EAN-13 number; the first digit may be 0. No check against existing products is made. */
export function generateBarcode(random: RandomSource = Math.random): string {
  let digits = ''
  for (let i = 0; i < 12; i++) digits += String(Math.min(9, Math.floor(random() * 10)))
  return digits + String(eanCheckDigit(digits))
}

/**
 * Why a barcode text cannot be drawn, or null when it can. Labels draw Code 128, which carries the
 * printable ASCII characters only: an accented letter, another script or an emoji would be drawn as a
 * different code (the drawing library reads some Latin-1 letters as control codes) or not at all.
 */
export function barcodeProblem(value: string): string | null {
  for (const ch of value) {
    const code = ch.codePointAt(0) ?? 0
    if (code < 0x20 || code > 0x7e) {
      const shown = code < 0x20 ? 'a control character' : `"${ch}"`
      return `holds ${shown}, which a barcode cannot carry; use letters without accents, digits and the signs of a keyboard`
    }
  }
  return null
}
