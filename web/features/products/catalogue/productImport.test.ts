import { describe, expect, it } from 'vitest'
import * as XLSX from 'xlsx'
import {
  EMPTY_FILE,
  NO_VALID_ROWS,
  exportLine,
  importOutcome,
  outcomeLines,
  readProductFile,
  TEMPLATE_COLUMNS,
} from './productImport'
import type { Product } from './productTypes'

const csv = (text: string, name = 'products.csv') => new File([text], name, { type: 'text/csv' })

const parse = (file: File) => readProductFile(file)

describe('product import rows', () => {
  it.each([
    {
      what: 'capital headers',
      text: 'NAME,PRICE\nCable,4.5\n',
      rows: [{ row: 2, name: 'Cable', price: 4.5 }],
    },
    {
      what: 'columns in any order, unknown ones ignored',
      text: 'Stock,Colour,Name,SKU\n3,red,Mouse,M-1\n',
      rows: [{ row: 2, name: 'Mouse', sku: 'M-1', stock: 3 }],
    },
    {
      what: 'a quoted value with a comma stays in its cell',
      text: 'Name,Description,Price,Stock\n"Shirt","red, large",10,4\n',
      rows: [{ row: 2, name: 'Shirt', description: 'red, large', price: 10, stock: 4 }],
    },
    {
      what: 'TaxIncluded yes, YES, no and maybe',
      text: 'Name,TaxIncluded\nA,yes\nB,YES\nC,No\nD,maybe\n',
      rows: [
        { row: 2, name: 'A', isTaxExcluded: false },
        { row: 3, name: 'B', isTaxExcluded: false },
        { row: 4, name: 'C', isTaxExcluded: true },
        { row: 5, name: 'D' },
      ],
    },
    {
      what: 'fractional stock kept to three decimals, whole days',
      text: 'Name,Stock,Price,WarrantyDays,LowStockThreshold\nRope,12.7,,365,2.9\nSand,0.12345,1,,\n',
      rows: [
        { row: 2, name: 'Rope', stock: 12.7, warrantyDays: 365, lowStockThreshold: 2 },
        { row: 3, name: 'Sand', stock: 0.123, price: 1 },
      ],
    },
    {
      what: 'codes keep their leading zeros',
      text: 'Name,SKU,Barcode\nBolt,007,0012345678905\n',
      rows: [{ row: 2, name: 'Bolt', sku: '007', barcode: '0012345678905' }],
    },
  ])('$what', async ({ text, rows }) => {
    const parsed = await parse(csv(text))
    expect(parsed.issues).toEqual([])
    expect(parsed.rows).toEqual(rows)
  })

  it('reports nameless rows by their sheet row and skips blank ones', async () => {
    const parsed = await parse(csv('Name,Price\nFirst,1\n\n,2\n   ,3\nLast,4\n,\n'))
    expect(parsed.rows.map((r) => [r.row, r.name])).toEqual([
      [2, 'First'],
      [6, 'Last'],
    ])
    expect(parsed.issues).toEqual(['Row 4: Name is required', 'Row 5: Name is required'])
  })

  it.each([
    { what: 'header only', text: 'Name,Price\n', issues: [EMPTY_FILE] },
    { what: 'empty file', text: '', issues: [EMPTY_FILE] },
    { what: 'no Name column', text: 'Title,Price\nCable,4\n', issues: ['Row 2: Name is required', NO_VALID_ROWS] },
  ])('refuses a file with $what', async ({ text, issues }) => {
    const parsed = await parse(csv(text))
    expect(parsed.rows).toEqual([])
    expect(parsed.issues).toEqual(issues)
  })

  it('reads the first sheet of a workbook, the template among them', async () => {
    const sheet = XLSX.utils.aoa_to_sheet([TEMPLATE_COLUMNS.map(([h]) => h), TEMPLATE_COLUMNS.map(([, v]) => v)])
    const book = XLSX.utils.book_new()
    XLSX.utils.book_append_sheet(book, sheet, 'Products')
    const bytes = XLSX.write(book, { type: 'array', bookType: 'xlsx' }) as ArrayBuffer
    const parsed = await parse(new File([bytes], 'Catalogue.XLSX'))
    expect(parsed.issues).toEqual([])
    expect(parsed.rows).toEqual([
      {
        row: 2,
        name: 'Sample Product',
        sku: 'SKU-001',
        barcode: '1234567890123',
        category: 'Electronics > Phones',
        price: 29.99,
        minSellingPrice: 25,
        cost: 15,
        stock: 100,
        lowStockThreshold: 10,
        supplier: 'Supplier Name',
        manufacturer: 'Brand Co.',
        condition: 'New',
        description: 'Product description',
        physicalLocation: 'Shelf A1',
        warrantyDays: 365,
        imageUrl: TEMPLATE_COLUMNS[15][1],
        isTaxExcluded: true,
      },
    ])
  })
})

describe('import result', () => {
  it('lists five errors, then how many more, in sheet order', () => {
    const errors = Array.from({ length: 6 }, (_, i) => ({ row: i + 3, message: `SKU "S-${i}" already exists` }))
    const outcome = importOutcome({ success: 1, errors }, ['Row 2: Name is required'])
    expect(outcome.errors[0]).toBe('Row 2: Name is required')
    expect(outcomeLines(outcome)).toEqual([
      '1 product imported successfully',
      '• Row 2: Name is required',
      '• Row 3: SKU "S-0" already exists',
      '• Row 4: SKU "S-1" already exists',
      '• Row 5: SKU "S-2" already exists',
      '• Row 6: SKU "S-3" already exists',
      '• ...and 2 more',
    ])
    expect(outcomeLines({ success: 3, errors: [] })).toEqual(['3 products imported successfully'])
  })
})

describe('export line', () => {
  it('writes the category path, leaves zeros empty and turns the tax flag into Yes/No', () => {
    const p = {
      id: '1',
      name: 'Phone',
      sku: 'P-1',
      categoryId: 'c2',
      categoryRef: { id: 'c2', name: 'Android' },
      price: 100,
      minSellingPrice: 0,
      cost: 60,
      stock: 2.5,
      lowStockThreshold: 0,
      supplierRef: { name: 'Metro' },
      isTaxExcluded: false,
    } as unknown as Product
    const line = exportLine(p, (id) => (id === 'c2' ? 'Phones > Android' : ''))
    expect(line).toEqual(['Phone', 'P-1', '', 'Phones > Android', 100, '', 60, 2.5, '', 'Metro', '', '', '', '', '', 'Yes'])
    expect(exportLine({ ...p, isTaxExcluded: true }, () => '')[3]).toBe('Android')
    expect(exportLine({ ...p, isTaxExcluded: undefined }, () => '')[15]).toBe('')
  })
})
