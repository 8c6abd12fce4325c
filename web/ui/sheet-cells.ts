// Reading one spreadsheet cell as the value its column wants. A cell arrives as the file holds it: a
// number, a boolean or a date serial from a workbook, text from a CSV file or a text cell. The server reads
// synchronised sheets by the same rules (server/src/features/imports/sheet_cells.hpp); both are checked
// against sheetNumbers.cases.json.
//
// Numbers written as text:
//   1. trimmed; one currency sign before or after the figure, and a sign (-, +, −) in front, are allowed;
//   2. spaces, no-break spaces and apostrophes only group thousands ("1 234,5", "1'234.50");
//   3. with both "," and "." the one written last is the decimal mark ("1,234.50", "1.234,50");
//   4. a mark written more than once groups thousands ("1,234,567");
//   5. a single "," is the decimal mark when the file writes decimals so (a CSV separated by semicolons, as
//      spreadsheets in most of Europe save it) or when it cannot group thousands ("3,50", "1234,5"); only
//      "1,234" in a file of decimal points reads as a thousand and more;
//   6. a single "." is the decimal mark, except "1.234" in a file of decimal commas;
//   7. groups of thousands are three digits after a first group of one to three; exponent form ("1.5E3")
//      is read with a decimal point.
// Anything else ("abc", "12 kg", "1,2,3", "(5)") cannot be read: the caller reports it, never stores 0.

/** How a file writes its decimals: "point" (1,234.50) unless it is known to write "comma" (1.234,50). */
export type NumberConvention = 'point' | 'comma'

const CURRENCY_SIGNS = '$€£¥₹₨₩₽₺₦₱₫฿₪₴₸¢'
const GROUP_SPACES = /[ \u00a0\u202f']/
const MINUS = /^[-+\u2212]/

/** A cell's text, trimmed of ordinary and no-break spaces. */
const trimmed = (text: string) => text.replace(/^[\s\u00a0\u202f]+|[\s\u00a0\u202f]+$/g, '')

function stripCurrency(text: string): string {
  let s = text
  if (s && CURRENCY_SIGNS.includes(s[0])) s = trimmed(s.slice(1))
  else if (s && CURRENCY_SIGNS.includes(s[s.length - 1])) s = trimmed(s.slice(0, -1))
  return s
}

const count = (s: string, ch: string) => s.split(ch).length - 1

/** Digits grouped by `mark` in threes after a first group of one to three digits (not a lone "0"). */
function grouped(integer: string, mark: string): boolean {
  const parts = integer.split(mark)
  if (parts.length < 2) return false
  if (!/^[0-9]{1,3}$/.test(parts[0]) || (parts[0].length > 1 && parts[0][0] === '0')) return false
  if (parts[0] === '0') return false
  return parts.slice(1).every((p) => /^[0-9]{3}$/.test(p))
}

/** The number a text stands for, or null when it is not one. An empty text is null too. */
export function numberFromText(text: string, convention: NumberConvention = 'point'): number | null {
  let s = trimmed(text)
  let negative = false
  const takeSign = () => {
    if (MINUS.test(s)) {
      negative = s[0] !== '+'
      s = trimmed(s.slice(1))
      return true
    }
    return false
  }
  const signed = takeSign()
  s = stripCurrency(s)
  if (!signed) takeSign()
  if (s === '') return null

  if (/^[0-9]+(\.[0-9]+)?[eE][-+]?[0-9]+$/.test(s)) {
    const v = Number(s)
    return Number.isFinite(v) ? (negative ? -v : v) : null
  }
  if (!/^[0-9.,' \u00a0\u202f]+$/.test(s) || !/[0-9]/.test(s)) return null

  let integer: string
  let fraction = ''
  const spaced = GROUP_SPACES.test(s)
  const commas = count(s, ',')
  const dots = count(s, '.')
  let decimal: string | null = null
  let group: string | null = null
  if (spaced) {
    const spaces = new Set(s.match(/[ \u00a0\u202f']/g))
    if (spaces.size > 1) return null
    group = [...spaces][0]
    if (commas + dots > 1) return null
    decimal = commas ? ',' : dots ? '.' : null
  } else if (commas && dots) {
    decimal = s.lastIndexOf(',') > s.lastIndexOf('.') ? ',' : '.'
    group = decimal === ',' ? '.' : ','
    if (count(s, decimal) > 1) return null
  } else if (commas > 1 || dots > 1) {
    group = commas ? ',' : '.'
  } else if (commas === 1) {
    if (convention === 'point' && grouped(s, ',')) group = ','
    else decimal = ','
  } else if (dots === 1) {
    if (convention === 'comma' && grouped(s, '.')) group = '.'
    else decimal = '.'
  }

  if (decimal) {
    const at = s.lastIndexOf(decimal)
    integer = s.slice(0, at)
    fraction = s.slice(at + 1)
    if (!/^[0-9]+$/.test(fraction)) return null
  } else {
    integer = s
  }
  if (group && integer.includes(group)) {
    if (!grouped(integer, group)) return null
    integer = integer.split(group).join('')
  }
  if (!/^[0-9]*$/.test(integer) || (integer === '' && fraction === '')) return null
  const v = Number((integer || '0') + (fraction ? '.' + fraction : ''))
  if (!Number.isFinite(v)) return null
  return negative ? -v : v
}

/** A cell read for its column: a value, nothing (empty), or why it cannot be read. */
export type CellReading<T> = { value: T } | { empty: true } | { problem: string }

const EMPTY = { empty: true } as const

function isBlank(cell: unknown): boolean {
  return cell === null || cell === undefined || (typeof cell === 'string' && trimmed(cell) === '')
}

const shown = (cell: unknown) => `"${String(cell).trim().slice(0, 40)}"`

/** A number cell: a workbook's number as it is, text by the file's convention. */
export function readNumberCell(cell: unknown, convention: NumberConvention = 'point'): CellReading<number> {
  if (isBlank(cell)) return EMPTY
  if (typeof cell === 'number') return Number.isFinite(cell) ? { value: cell } : { problem: 'is not a number' }
  if (typeof cell === 'string') {
    const v = numberFromText(cell, convention)
    return v === null ? { problem: `${shown(cell)} is not a number` } : { value: v }
  }
  return { problem: `${shown(cell)} is not a number` }
}

/** Spreadsheet numbers keep 15 significant digits; a longer code typed as a number has lost its end. */
const DIGITS_KEPT = 1e15

/**
 * A code (barcode, SKU, phone, order number): the digits as typed. A workbook number is written out in
 * full, never in exponent form; text that a spreadsheet already wrote in exponent form ("4.00638E+12")
 * has lost its digits and is refused, as is a number too long for a spreadsheet to have kept.
 */
export function readCodeCell(cell: unknown): CellReading<string> {
  if (isBlank(cell)) return EMPTY
  if (typeof cell === 'number') {
    if (!Number.isFinite(cell)) return { problem: 'is not a code' }
    if (Math.abs(cell) >= DIGITS_KEPT) {
      return { problem: 'has more digits than a spreadsheet number keeps; format the column as text and type it again' }
    }
    return { value: Number.isInteger(cell) ? cell.toFixed(0) : String(cell) }
  }
  const text = trimmed(String(cell))
  if (/^[-+]?[0-9]+([.,][0-9]+)?[eE][-+]?[0-9]+$/.test(text)) {
    return { problem: `"${text}" lost its digits to exponent form; format the column as text and type it again` }
  }
  return { value: text }
}

/** A yes/no cell: "yes"/"no" in any case, or a workbook's TRUE/FALSE; anything else is no answer. */
export function readYesNoCell(cell: unknown): boolean | undefined {
  if (typeof cell === 'boolean') return cell
  const text = typeof cell === 'string' ? trimmed(cell).toLowerCase() : ''
  if (text === 'yes') return true
  if (text === 'no') return false
  return undefined
}
