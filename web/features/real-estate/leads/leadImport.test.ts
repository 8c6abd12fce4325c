import { describe, expect, it } from 'vitest'
import * as XLSX from 'xlsx'
import { EMPTY_FILE_ISSUE, UNREADABLE_FILE_ISSUE } from '@ui/spreadsheet-import'
import { bufferOf, csvBytes, workbookBytes } from '@ui/sheet-fixtures'
import { buildLeadTemplate, mapLeadRecord, MAX_FILE_BYTES, readLeadFile, readLeadWorkbook, TEMPLATE_FILE_NAME } from './leadImport'

const text = (s: string) => new TextEncoder().encode(s).buffer as ArrayBuffer
const book = (rows: unknown[][]) => {
  const wb = XLSX.utils.book_new()
  XLSX.utils.book_append_sheet(wb, XLSX.utils.aoa_to_sheet(rows), 'Sheet1')
  return XLSX.write(wb, { type: 'array', bookType: 'xlsx' }) as ArrayBuffer
}

describe('mapping a sheet record to a lead row', () => {
  it.each([
    [{ ' Full Name ': 'Ana', Mobile: '+12025550100', Note: 'Call back' }, { name: 'Ana', phone: '+12025550100', notes: 'Call back' }],
    [{ 'LEAD NAME': 'Bo', 'Email Address': 'bo@example.com', Source: 'Fair' }, { name: 'Bo', email: 'bo@example.com', source: 'Fair' }],
    [{ Name: '', Contact: 'Cy', 'Phone Number': ' 555 ' }, { name: 'Cy', phone: '555' }],
    [{ Company: 'Acme', Notes: '' }, {}],
  ])('%j reads as %j', (record, row) => {
    expect(mapLeadRecord(record)).toEqual(row)
  })

  it('reads only the listed headers, so a "__proto__" column changes nothing', () => {
    const parsed = readLeadWorkbook(text('name,__proto__,constructor\nAna,{"polluted":1},x\n'), 'crafted.csv')
    expect(parsed.rows).toEqual([{ name: 'Ana' }])
    expect(({} as Record<string, unknown>).polluted).toBeUndefined()
  })
})

describe('reading a lead file', () => {
  it('reports a nameless row by its sheet line and keeps the others', () => {
    const parsed = readLeadWorkbook(book([['Name', 'Email'], ['Ana', 'ana@example.com'], ['', 'nobody@example.com'], ['Bo', '']]), 'leads.xlsx')
    expect(parsed.rows).toEqual([{ name: 'Ana', email: 'ana@example.com' }, { name: 'Bo' }])
    expect(parsed.issues).toEqual(['Row 3: "name" is required but missing'])
  })

  it.each([
    ['an empty sheet', book([['Name', 'Phone']]), 'leads.xlsx', EMPTY_FILE_ISSUE],
    ['a file that is not a spreadsheet', text('hello'), 'leads.xlsx', UNREADABLE_FILE_ISSUE],
    ['another kind of file', text('Name\nAna'), 'leads.txt', UNREADABLE_FILE_ISSUE],
  ])('gives one issue for %s', (_what, data, name, issue) => {
    expect(readLeadWorkbook(data, name)).toEqual({ rows: [], issues: [issue] })
  })

  it('refuses a file over 5 MB without reading it', async () => {
    const big = new File([new Uint8Array(MAX_FILE_BYTES + 1)], 'big.csv')
    expect(await readLeadFile(big)).toEqual({ rows: [], issues: [UNREADABLE_FILE_ISSUE] })
  })

  it('offers a template sheet "Leads" with the headers and two examples', () => {
    const wb = buildLeadTemplate()
    expect(TEMPLATE_FILE_NAME).toBe('leads_import_template.xlsx')
    expect(wb.SheetNames).toEqual(['Leads'])
    const rows = XLSX.utils.sheet_to_json<string[]>(wb.Sheets.Leads, { header: 1 })
    expect(rows[0]).toEqual(['Name', 'Phone', 'Email', 'Source', 'Notes'])
    expect(rows.slice(1).map((r) => r[3])).toEqual(['Website', 'Referral'])
  })

  it.each([
    {
      what: 'a workbook: a phone typed as a number keeps its digits, emoji written as references come back',
      bytes: workbookBytes([['Name', 'Phone', 'Notes'], ['Ana', 923001234567, 'Call 📞 after 5']], { references: true }),
      name: 'leads.xlsx',
      rows: [{ name: 'Ana', phone: '923001234567', notes: 'Call 📞 after 5' }],
      issues: [],
    },
    {
      what: 'a CSV the spreadsheet saved with the phone in exponent form',
      bytes: csvBytes([['Name', 'Phone'], ['Ana', 923001234567], ['Bo', '+923001234568']], { bom: true, lineEnd: '\r\n' }),
      name: 'leads.csv',
      rows: [{ name: 'Bo', phone: '+923001234568' }],
      issues: ['Row 2: Phone "9.23001E+11" lost its digits to exponent form; format the column as text and type it again'],
    },
  ])('$what', ({ bytes, name, rows, issues }) => {
    const parsed = readLeadWorkbook(bufferOf(bytes), name)
    expect(parsed.issues).toEqual(issues)
    expect(parsed.rows).toEqual(rows)
  })
})
