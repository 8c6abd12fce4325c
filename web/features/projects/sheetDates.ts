// Dates of spreadsheet cells as the projects' imports read them. The server holds the same reading
// (server/src/features/projects/sheet_dates.hpp); both are checked against sheetDates.cases.json.
//   1. an empty cell gives "";
//   2. a number is a day serial: that many days after 1899-12-30, the fraction (time of day) dropped;
//   3. text is trimmed; "YYYY-MM-DD" stays as it is, "M/D/YYYY" (one or two digits) is month first;
//   4. "12 Jun", "12 June 2026", "Jun 12", "Jun 12, 2026": a day and a month named by at least three
//      letters whose first three name it (any case), with its year or else `defaultYear`; with no year
//      and no default year (0) it falls through;
//   5. the general reading: "YYYY-MM-DD" followed by a time ("T…" or " …"), kept as the written calendar
//      date whatever the zone, and "YYYY/M/D".
// Anything else, and any date that is not in the calendar (2026-02-30), gives "". The browser's own date
// parsing is never used: it differs between engines and shifts dates across time zones.

const MONTHS = ['jan', 'feb', 'mar', 'apr', 'may', 'jun', 'jul', 'aug', 'sep', 'oct', 'nov', 'dec']

function leapYear(y: number): boolean {
  return (y % 4 === 0 && y % 100 !== 0) || y % 400 === 0
}

function dateText(y: number, m: number, d: number): string {
  const days = [31, leapYear(y) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > days[m - 1]) return ''
  return `${String(y).padStart(4, '0')}-${String(m).padStart(2, '0')}-${String(d).padStart(2, '0')}`
}

// Digits only, minLen to maxLen of them; -1 otherwise.
function digits(s: string, minLen: number, maxLen: number): number {
  if (s.length < minLen || s.length > maxLen || !/^[0-9]+$/.test(s)) return -1
  return Number(s)
}

function yearFirst(s: string, sep: string, exact: boolean): string {
  const p = s.split(sep)
  if (p.length !== 3) return ''
  const least = exact ? 2 : 1
  const y = digits(p[0], 4, 4)
  const m = digits(p[1], least, 2)
  const d = digits(p[2], least, 2)
  return y < 0 || m < 0 || d < 0 ? '' : dateText(y, m, d)
}

function monthOf(word: string): number {
  if (word.length < 3 || !/^[A-Za-z]+$/.test(word)) return 0
  return MONTHS.indexOf(word.slice(0, 3).toLowerCase()) + 1
}

function dayAndMonth(text: string, defaultYear: number): string | null {
  const words = text.split(' ').filter(Boolean)
  if (words.length < 2 || words.length > 3) return null
  const dayOf = (w: string) => digits(w.endsWith(',') ? w.slice(0, -1) : w, 1, 2)
  let day: number
  let month: number
  if (monthOf(words[0])) {
    month = monthOf(words[0])
    day = dayOf(words[1])
  } else {
    day = dayOf(words[0])
    month = monthOf(words[1])
  }
  if (day < 0 || !month) return null
  const year = words.length === 3 ? digits(words[2], 4, 4) : defaultYear
  if (year <= 0) return null
  return dateText(year, month, day)
}

function fromSerial(serial: number): string {
  if (!Number.isFinite(serial) || Math.abs(serial) > 3e6) return ''
  const d = new Date(Date.UTC(1899, 11, 30) + Math.floor(serial) * 86_400_000)
  return dateText(d.getUTCFullYear(), d.getUTCMonth() + 1, d.getUTCDate())
}

export function readSheetDate(cell: unknown, defaultYear: number): string {
  if (typeof cell === 'number') return fromSerial(cell)
  if (typeof cell !== 'string') return ''
  const text = cell.trim()
  if (!text || text.length > 64) return ''
  if (text.length === 10 && text[4] === '-' && text[7] === '-') return yearFirst(text, '-', true)
  const slashes = text.split('/')
  if (slashes.length === 3 && slashes[2].length === 4) {
    const m = digits(slashes[0], 1, 2)
    const d = digits(slashes[1], 1, 2)
    const y = digits(slashes[2], 4, 4)
    return m < 0 || d < 0 || y < 0 ? '' : dateText(y, m, d)
  }
  const named = dayAndMonth(text, defaultYear)
  if (named !== null) return named
  if (text.length > 10 && text[4] === '-' && text[7] === '-' && (text[10] === 'T' || text[10] === ' ')) {
    return yearFirst(text.slice(0, 10), '-', true)
  }
  return yearFirst(text, '/', false)
}

// The year of a "YYYY-MM-DD" date, 0 for anything else.
export function yearOf(date: string): number {
  return /^[0-9]{4}-/.test(date) ? Number(date.slice(0, 4)) : 0
}
