// The product import on files as spreadsheet programs write them (made with SheetJS, see sheet-fixtures).
import { describe, expect, it } from 'vitest'
import { csvBytes, fileOf, workbookBytes, type FixtureRows } from '@ui/sheet-fixtures'
import { NO_VALID_ROWS, readProductFile } from './productImport'

const HEADER = ['Name', 'SKU', 'Barcode', 'Price', 'Cost', 'Stock', 'TaxIncluded']
const PRICES = { D2: '#,##0.00', D3: '#,##0.00', E2: '#,##0.00', E3: '#,##0.00' }
const catalogue: FixtureRows = [
  HEADER,
  ['Emoji ☕ mug 😀', 'MUG-1', 4006381333931, 1234.5, 600.25, 12, true],
  ['Flag 🇵🇰', 'FLG-1', '4006381333948', 2500, 1200, 3, 'no'],
]

describe('product files written by spreadsheet programs', () => {
  it.each([
    { what: 'a workbook', file: fileOf(workbookBytes(catalogue, { formats: PRICES }), 'catalogue.xlsx') },
    { what: 'a workbook whose emoji are character references', file: fileOf(workbookBytes(catalogue, { formats: PRICES, references: true }), 'refs.xlsx') },
    { what: 'a legacy .xls workbook', file: fileOf(workbookBytes(catalogue, { formats: PRICES, bookType: 'biff8' }), 'old.xls') },
  ])('$what imports the values, not the shown text', async ({ file }) => {
    const parsed = await readProductFile(file)
    expect(parsed.issues).toEqual([])
    expect(parsed.rows).toEqual([
      { row: 2, name: 'Emoji ☕ mug 😀', sku: 'MUG-1', barcode: '4006381333931', price: 1234.5, cost: 600.25, stock: 12, isTaxExcluded: false },
      { row: 3, name: 'Flag 🇵🇰', sku: 'FLG-1', barcode: '4006381333948', price: 2500, cost: 1200, stock: 3, isTaxExcluded: true },
    ])
  })

  it.each([
    { what: 'commas', separator: ',' as const },
    { what: 'semicolons', separator: ';' as const },
  ])('a CSV saved as shown with $what reads grouped prices whole', async ({ separator }) => {
    // Barcodes typed as text, so that the CSV keeps their digits.
    const rows = catalogue.map((r, i) => (i === 0 ? r : [r[0], r[1], String(r[2]), ...r.slice(3)]))
    const parsed = await readProductFile(fileOf(csvBytes(rows, { separator, formats: PRICES }), 'saved.csv'))
    expect(parsed.issues).toEqual([])
    expect(parsed.rows.map((r) => [r.barcode, r.price, r.cost])).toEqual([
      ['4006381333931', 1234.5, 600.25],
      ['4006381333948', 2500, 1200],
    ])
  })

  it('a CSV of semicolons and decimal commas, as a German or French spreadsheet saves it', async () => {
    const rows: FixtureRows = [
      ['Name', 'Price', 'Cost', 'MinSellingPrice', 'Stock'],
      ['Kaffee', '3,50', '1,20', '2,25', '1234,5'],
      ['Tee', '1.234,50', '0,99', '', '2'],
    ]
    const parsed = await readProductFile(fileOf(csvBytes(rows, { separator: ';', bom: true, lineEnd: '\r\n' }), 'preise.csv'))
    expect(parsed.issues).toEqual([])
    expect(parsed.rows).toEqual([
      { row: 2, name: 'Kaffee', price: 3.5, cost: 1.2, minSellingPrice: 2.25, stock: 1234.5 },
      { row: 3, name: 'Tee', price: 1234.5, cost: 0.99, stock: 2 },
    ])
  })

  it('keeps a quoted separator, a line break and a quote inside their cells', async () => {
    const rows: FixtureRows = [
      ['Name', 'Description', 'Price'],
      ['Shirt, large', 'Cotton\nwashed "soft"', '10'],
      ['Cap', '', '4.5'],
    ]
    const parsed = await readProductFile(fileOf(csvBytes(rows, { lineEnd: '\r\n', bom: true }), 'shirts.csv'))
    expect(parsed.issues).toEqual([])
    expect(parsed.rows).toEqual([
      { row: 2, name: 'Shirt, large', description: 'Cotton\nwashed "soft"', price: 10 },
      { row: 3, name: 'Cap', price: 4.5 },
    ])
  })

  it.each([
    {
      what: 'an unreadable price in a CSV',
      file: fileOf(csvBytes([['Name', 'Price'], ['Mug', 'abc'], ['Cup', '2']]), 'bad.csv'),
      issues: ['Row 2: Price "abc" is not a number'],
    },
    {
      what: 'an unreadable price and stock in a workbook',
      file: fileOf(workbookBytes([['Name', 'Price', 'Stock'], ['Mug', 'abc', '12 kg'], ['Cup', 2, 1]]), 'bad.xlsx'),
      issues: ['Row 2: Price "abc" is not a number', 'Row 2: Stock "12 kg" is not a number'],
    },
    {
      what: 'a barcode a spreadsheet wrote in exponent form',
      file: fileOf(csvBytes([['Name', 'Barcode', 'Price'], ['Mug', 4006381333931, 1], ['Cup', '', 2]]), 'exp.csv'),
      issues: ['Row 2: Barcode "4.00638E+12" lost its digits to exponent form; format the column as text and type it again'],
    },
    {
      what: 'a barcode no label can draw',
      file: fileOf(csvBytes([['Name', 'Barcode', 'Price'], ['Café', 'CAFÉ-01', 1], ['Cup', 'CUP-01', 2]]), 'accents.csv'),
      issues: [expect.stringMatching(/^Row 2: Barcode "CAFÉ-01" holds "É", which a barcode cannot carry/)],
    },
  ])('reports $what by row and sends only the readable rows', async ({ file, issues }) => {
    const parsed = await readProductFile(file)
    expect(parsed.issues).toEqual(issues)
    expect(parsed.rows).toEqual([{ row: 3, name: 'Cup', price: 2, ...(file.name === 'bad.xlsx' ? { stock: 1 } : {}), ...(file.name === 'accents.csv' ? { barcode: 'CUP-01' } : {}) }])
  })

  it('a file whose every row is unreadable sends nothing', async () => {
    const parsed = await readProductFile(fileOf(csvBytes([['Name', 'Price'], ['Mug', 'n/a']]), 'none.csv'))
    expect(parsed.rows).toEqual([])
    expect(parsed.issues).toEqual(['Row 2: Price "n/a" is not a number', NO_VALID_ROWS])
  })

  it('keeps a barcode typed under a format of zeros with its leading zero', async () => {
    const parsed = await readProductFile(
      fileOf(workbookBytes([['Name', 'Barcode'], ['Bolt', 12345678905]], { formats: { B2: '000000000000' } }), 'upc.xlsx'),
    )
    expect(parsed.rows).toEqual([{ row: 2, name: 'Bolt', barcode: '012345678905' }])
  })
})
