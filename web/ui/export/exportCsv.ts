// CSV export: one text built in the page and downloaded through a temporary link. The file starts with a
// UTF-8 byte-order mark, without which Excel reads the text in the machine's legacy code page ("Ã©" for
// "é") or asks for an import.

/** Characters that make a spreadsheet read a cell as a formula when they lead it. */
const FORMULA_LEAD = /^[=+\-@\t\r]/
/** A negative number written as text ("-12.50"): a number to a spreadsheet, not a formula. */
const NEGATIVE_NUMBER = /^-[0-9]+(\.[0-9]+)?$/
const BOM = '\ufeff'

/**
 * One cell as CSV text. Text that a spreadsheet would run as a formula gets a leading "'"; numbers,
 * and negative numbers written as text, are written as they are (a negative number is not a formula).
 */
export function csvCell(value: unknown): string {
  if (value === null || value === undefined) return ''
  let text = String(value)
  if (typeof value === 'string' && FORMULA_LEAD.test(text) && !NEGATIVE_NUMBER.test(text)) text = "'" + text
  if (/[",\n\r]/.test(text)) return '"' + text.replace(/"/g, '""') + '"'
  return text
}

export function buildCsv(headers: ReadonlyArray<unknown>, rows: ReadonlyArray<ReadonlyArray<unknown>>): string {
  return [headers, ...rows].map((line) => line.map(csvCell).join(',')).join('\r\n')
}

export function csvFileName(fileName: string): string {
  return fileName.toLowerCase().endsWith('.csv') ? fileName : fileName + '.csv'
}

/**
 * Rows of objects as CSV: the keys of the first row make the header, each row's values follow in that
 * order (a missing one empty); lines end with a line feed. Nothing for an empty list.
 */
export function objectsCsv(rows: ReadonlyArray<Record<string, unknown>>): string {
  if (rows.length === 0) return ''
  const keys = Object.keys(rows[0])
  return [keys.map(csvCell).join(','), ...rows.map((row) => keys.map((k) => csvCell(row[k])).join(','))].join('\n')
}

export function downloadObjectsCsv(rows: ReadonlyArray<Record<string, unknown>>, fileName: string): void {
  if (rows.length === 0) return
  saveText(BOM + objectsCsv(rows), fileName, 'text/csv')
}

function saveText(text: string, fileName: string, type: string): void {
  const blob = new Blob([text], { type })
  const url = URL.createObjectURL(blob)
  const link = document.createElement('a')
  link.href = url
  link.download = fileName
  link.style.display = 'none'
  document.body.appendChild(link)
  link.click()
  link.remove()
  URL.revokeObjectURL(url)
}

export function exportCsv(
  fileName: string,
  headers: ReadonlyArray<unknown>,
  rows: ReadonlyArray<ReadonlyArray<unknown>>,
): void {
  saveText(BOM + buildCsv(headers, rows), csvFileName(fileName), 'text/csv;charset=utf-8;')
}
