import { describe, expect, it } from 'vitest'
import * as XLSX from 'xlsx'
import { buildCsv } from '@ui/export/exportCsv'
import { bufferOf, csvBytes, workbookBytes } from '@ui/sheet-fixtures'
import {
  buildTemplateWorkbook,
  EMPTY_FILE_ISSUE,
  mapCustomerRecord,
  readCustomerWorkbook,
  serialToDate,
  TEMPLATE_HEADERS,
  UNREADABLE_FILE_ISSUE,
} from './customerImport'

const text = (s: string) => new TextEncoder().encode(s).buffer as ArrayBuffer
const book = (rows: unknown[][], bookType: XLSX.BookType = 'xlsx') => {
  const wb = XLSX.utils.book_new()
  XLSX.utils.book_append_sheet(wb, XLSX.utils.aoa_to_sheet(rows), 'Sheet1')
  return XLSX.write(wb, { type: 'array', bookType }) as ArrayBuffer
}

describe('mapping a sheet record to an import row', () => {
  it.each<[string, Record<string, unknown>, Record<string, string>]>([
    [
      'the template headers',
      { Name: 'Ann', Phone: '+14155550123', Email: 'ann@x.test', Address: '1 Road', Notes: 'VIP', 'Joined Date': '2024-01-15', 'Customer ID': 'C-1' },
      { name: 'Ann', phone: '+14155550123', email: 'ann@x.test', address: '1 Road', notes: 'VIP', joinedDate: '2024-01-15', customerId: 'C-1' },
    ],
    ['"Full Name" and "Mobile", keys and values trimmed', { ' Full Name ': '  Zara ', MOBILE: 3001234567 }, { name: 'Zara', phone: '3001234567' }],
    [
      'the other header names',
      { 'Customer Name': 'Bo', 'Email Address': 'bo@x.test', Note: 'hi', JoinedDate: '2023-12-31', 'External ID': 'E9' },
      { name: 'Bo', email: 'bo@x.test', notes: 'hi', joinedDate: '2023-12-31', customerId: 'E9' },
    ],
    ['"customer" and "customerid"', { customer: 'Cy', customerid: 77 }, { name: 'Cy', customerId: '77' }],
    ['empty and blank cells left out', { Name: 'Di', Phone: '', Email: '   ', Notes: '' }, { name: 'Di' }],
    ['the first filled header wins', { name: '', 'full name': 'Fallback', customer: 'Later' }, { name: 'Fallback' }],
    ['a day number in the date column', { Name: 'Ed', 'Joined Date': 45306 }, { name: 'Ed', joinedDate: '2024-01-15' }],
    ['a date value', { Name: 'Fy', 'joined date': new Date(2024, 2, 5) }, { name: 'Fy', joinedDate: '2024-03-05' }],
    ['unknown columns ignored', { Name: 'Gu', Age: 40, City: 'Rome' }, { name: 'Gu' }],
    ['no name', { Phone: '+14155550123' }, { phone: '+14155550123' }],
  ])('%s', (_what, record, expected) => {
    expect(mapCustomerRecord(record)).toEqual(expected)
  })

  it.each([
    [45306, '2024-01-15'],
    [61, '1900-03-01'],
    [2958465, '9999-12-31'],
    [0, null],
    [-5, null],
    [Number.NaN, null],
  ])('day number %s -> %s', (serial, date) => {
    expect(serialToDate(serial)).toBe(date)
  })
})

describe('reading a file', () => {
  const pngBytes = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13]).buffer as ArrayBuffer

  it.each<[string, ArrayBuffer, string, { names: string[]; issues: string[] }]>([
    [
      'the template',
      XLSX.write(buildTemplateWorkbook(), { type: 'array', bookType: 'xlsx' }) as ArrayBuffer,
      'customers_import_template.xlsx',
      { names: ['John Doe', 'Jane Smith'], issues: [] },
    ],
    [
      'a nameless row in sheet row 5 is an issue; the others import',
      book([['Name', 'Phone'], ['A', '1'], ['B', '2'], ['C', '3'], ['', '4'], ['E', '5']]),
      'people.xlsx',
      { names: ['A', 'B', 'C', 'E'], issues: ['Row 5: "name" is required but missing'] },
    ],
    [
      'a blank row does not shift the row numbers after it',
      text('Name,Phone\nA,1\n,\n,3\nD,4\n'),
      'people.csv',
      { names: ['A', 'D'], issues: ['Row 4: "name" is required but missing'] },
    ],
    ['a legacy .xls workbook', book([['Customer Name'], ['Old Book']], 'biff8'), 'old.xls', { names: ['Old Book'], issues: [] }],
    ['headers only', book([['Name', 'Phone']]), 'empty.xlsx', { names: [], issues: [EMPTY_FILE_ISSUE] }],
    ['an empty CSV', text(''), 'empty.csv', { names: [], issues: [EMPTY_FILE_ISSUE] }],
    ['an image named .xlsx', pngBytes, 'photo.xlsx', { names: [], issues: [UNREADABLE_FILE_ISSUE] }],
    ['text named .xlsx', text('Name\nA\n'), 'fake.xlsx', { names: [], issues: [UNREADABLE_FILE_ISSUE] }],
    ['binary named .csv', pngBytes, 'photo.csv', { names: [], issues: [UNREADABLE_FILE_ISSUE] }],
    ['another kind of file', text('Name\nA\n'), 'notes.txt', { names: [], issues: [UNREADABLE_FILE_ISSUE] }],
  ])('%s', (_what, bytes, name, expected) => {
    const parsed = readCustomerWorkbook(bytes, name)
    expect(parsed.rows.map((row) => row.name)).toEqual(expected.names)
    expect(parsed.issues).toEqual(expected.issues)
  })

  it('keeps CSV cells as typed: a leading "+" and a date text survive', () => {
    const parsed = readCustomerWorkbook(text('Full Name,Mobile,Joined Date\nZara,+447700900123,2024-01-15\n'), 'a.csv')
    expect(parsed.rows).toEqual([{ name: 'Zara', phone: '+447700900123', joinedDate: '2024-01-15' }])
  })

  describe('the text of a CSV', () => {
    const utf8 = [...new TextEncoder().encode('Name,Notes\nFrançois Émile,Crème brûlée\n')]
    const bytes = (list: number[]) => new Uint8Array(list).buffer as ArrayBuffer

    it.each<[string, number[]]>([
      ['UTF-8', utf8],
      ['UTF-8 after a byte-order mark', [0xef, 0xbb, 0xbf, ...utf8]],
      // "ç" 0xE7, "É" 0xC9, "è" 0xE8, "û" 0xFB: what an older spreadsheet program saves.
      ['Windows-1252', [...new TextEncoder().encode('Name,Notes\nFran'), 0xe7, 0x6f, 0x69, 0x73, 0x20, 0xc9, ...new TextEncoder().encode('mile,Cr'), 0xe8, ...new TextEncoder().encode('me br'), 0xfb, ...new TextEncoder().encode('l'), 0xe9, 0x65, 0x0a]],
    ])('%s keeps its accents and the header its name', (_what, list) => {
      const parsed = readCustomerWorkbook(bytes(list), 'accents.csv')
      expect(parsed.issues).toEqual([])
      expect(parsed.rows).toEqual([{ name: 'François Émile', notes: 'Crème brûlée' }])
    })

    it('reads back the export of the customers page as it was written', () => {
      const headers = ['Name', 'Phone', 'Email', 'Address', 'Total Orders', 'Total Spent', 'Total Tickets', 'Joined Date']
      const rows = [
        ['François Émile', '+33612345678', 'fe@exemple.test', '3 rue de l’Église, Besançon', 2, 40.5, 0, '2024-01-15'],
        ['Zoë "Zo" Ångström', '', '', 'Line one\nLine two', 0, 0, 1, ''],
        ['=cmd', '-5', '', '', 0, 0, 0, ''],
      ]
      // The page downloads the CSV as a UTF-8 Blob; these are its bytes.
      const file = new TextEncoder().encode(buildCsv(headers, rows)).buffer as ArrayBuffer
      const parsed = readCustomerWorkbook(file, 'customers.csv')
      expect(parsed.issues).toEqual([])
      expect(parsed.rows).toEqual([
        { name: 'François Émile', phone: '+33612345678', email: 'fe@exemple.test', address: '3 rue de l’Église, Besançon', joinedDate: '2024-01-15' },
        { name: 'Zoë "Zo" Ångström', address: 'Line one\nLine two' },
        { name: '=cmd', phone: '-5' },
      ])
    })
  })

  it('writes the template sheet "Customers" with the seven headers and two samples', () => {
    const wb = buildTemplateWorkbook()
    expect(wb.SheetNames).toEqual(['Customers'])
    const rows = XLSX.utils.sheet_to_json<unknown[]>(wb.Sheets.Customers, { header: 1 })
    expect(rows[0]).toEqual(TEMPLATE_HEADERS)
    expect(TEMPLATE_HEADERS).toEqual(['Name', 'Phone', 'Email', 'Address', 'Notes', 'Joined Date', 'Customer ID'])
    expect(rows).toHaveLength(3)
  })

  describe('files written by spreadsheet programs', () => {
    const header = ['Name', 'Phone', 'Joined Date', 'Customer ID']
    it.each([
      {
        what: 'a workbook with phones and numbers typed as numbers and a real date',
        bytes: workbookBytes([header, ['Ann ☕', 4155550123, 45306, 90012], ['Zoë 😀', '+447911123456', '2024-02-20', 'C-2']], { references: true }),
        name: 'people.xlsx',
        rows: [
          { name: 'Ann ☕', phone: '4155550123', joinedDate: '2024-01-15', customerId: '90012' },
          { name: 'Zoë 😀', phone: '+447911123456', joinedDate: '2024-02-20', customerId: 'C-2' },
        ],
        issues: [],
      },
      {
        what: 'a CSV in which the spreadsheet wrote a long phone number in exponent form',
        bytes: csvBytes([header, ['Ann', 441555501234, '', ''], ['Bo', '+14155550123', '', '']], { separator: ';' }),
        name: 'people.csv',
        rows: [{ name: 'Bo', phone: '+14155550123' }],
        issues: ['Row 2: Phone "4.41556E+11" lost its digits to exponent form; format the column as text and type it again'],
      },
    ])('$what', ({ bytes, name, rows, issues }) => {
      const parsed = readCustomerWorkbook(bufferOf(bytes), name)
      expect(parsed.issues).toEqual(issues)
      expect(parsed.rows).toEqual(rows)
    })
  })
})
