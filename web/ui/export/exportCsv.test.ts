import { afterEach, describe, expect, it, vi } from 'vitest'
import * as XLSX from 'xlsx'
import { buildCsv, csvCell, downloadObjectsCsv, exportCsv, objectsCsv } from './exportCsv'

describe('csvCell', () => {
  it.each([
    ['plain', 'plain'],
    [0, '0'],
    [12.5, '12.5'],
    [-3, '-3'],
    [false, 'false'],
    [null, ''],
    [undefined, ''],
    ['a,b', '"a,b"'],
    ['say "hi"', '"say ""hi"""'],
    ['two\nlines', '"two\nlines"'],
    ['lone\rreturn', '"lone\rreturn"'],
    // formula cells: neutralised with a leading apostrophe
    ['=SUM(A1:A9)', "'=SUM(A1:A9)"],
    ['+1+1', "'+1+1"],
    ['-2+3', "'-2+3"],
    // a negative amount written as text stays a number
    ['-12.50', '-12.50'],
    ['-7', '-7'],
    ['-1e5', "'-1e5"],
    ['@cmd', "'@cmd"],
    ['\tTab', "'\tTab"],
    ['\rstart', '"\'\rstart"'],
    ['=HYPERLINK("http://x","y")', '"\'=HYPERLINK(""http://x"",""y"")"'],
    ['=1,2', '"\'=1,2"'],
    ['a=b', 'a=b'],
  ])('%j -> %j', (value, out) => {
    expect(csvCell(value)).toBe(out)
  })
})

describe('buildCsv', () => {
  it('joins cells by commas and lines by CRLF, with no final line break and no BOM', () => {
    const text = buildCsv(['Name', 'Qty'], [
      ['Pen', 2],
      ['Ink, blue', null],
    ])
    expect(text).toBe('Name,Qty\r\nPen,2\r\n"Ink, blue",')
    expect(text.charCodeAt(0)).not.toBe(0xfeff)
  })

  it('with no rows is the header line alone', () => {
    expect(buildCsv(['A', 'B'], [])).toBe('A,B')
  })
})

describe('exportCsv', () => {
  afterEach(() => vi.restoreAllMocks())

  async function download(fileName: string) {
    let blob: Blob | undefined
    const create = vi.fn((b: Blob) => {
      blob = b
      return 'blob:csv'
    })
    const revoke = vi.fn()
    Object.assign(URL, { createObjectURL: create, revokeObjectURL: revoke })
    let clicked: HTMLAnchorElement | undefined
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked = this
    })
    exportCsv(fileName, ['Name', 'City', 'Profit'], [['=cmd', 'Besançon', '-12.50']])
    return { blob: blob!, clicked: clicked!, revoke }
  }

  it.each([
    ['sales', 'sales.csv'],
    ['sales.csv', 'sales.csv'],
    ['report.csv.bak', 'report.csv.bak.csv'],
  ])('saves %s as %s through a temporary link', async (name, expected) => {
    const { blob, clicked, revoke } = await download(name)
    expect(clicked.download).toBe(expected)
    expect(clicked.href).toBe('blob:csv')
    expect(clicked.isConnected).toBe(false)
    expect(revoke).toHaveBeenCalledWith('blob:csv')
    expect(blob.type).toBe('text/csv;charset=utf-8;')
    const buffer = await new Promise<ArrayBuffer>((resolve) => {
      const reader = new FileReader()
      reader.onload = () => resolve(reader.result as ArrayBuffer)
      reader.readAsArrayBuffer(blob)
    })
    // A byte-order mark, so that Excel reads the file as UTF-8 without an import dialog.
    const bytes = new Uint8Array(buffer)
    expect([...bytes.slice(0, 3)]).toEqual([0xef, 0xbb, 0xbf])
    expect(new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes)).toBe("\ufeffName,City,Profit\r\n'=cmd,Besançon,-12.50")
  })
})

describe('an exported file opened in a spreadsheet program', () => {
  afterEach(() => vi.restoreAllMocks())

  it('reads accents as written, amounts as numbers and a formula lead as text', async () => {
    let blob: Blob | undefined
    Object.assign(URL, { createObjectURL: (b: Blob) => ((blob = b), 'blob:csv'), revokeObjectURL: () => {} })
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => {})
    exportCsv('products', ['Name', 'Price', 'Profit', 'Note'], [['Crème brûlée ☕', 1234.5, '-12.50', '=1+1']])
    const bytes = new Uint8Array(
      await new Promise<ArrayBuffer>((resolve) => {
        const reader = new FileReader()
        reader.onload = () => resolve(reader.result as ArrayBuffer)
        reader.readAsArrayBuffer(blob!)
      }),
    )
    // SheetJS reads a CSV's bytes as a spreadsheet program opens the file (a byte-order mark means UTF-8).
    const sheet = XLSX.read(bytes, { type: 'array' }).Sheets.Sheet1
    expect(sheet.A2).toMatchObject({ t: 's', v: 'Crème brûlée ☕' })
    expect(sheet.B2).toMatchObject({ t: 'n', v: 1234.5 })
    expect(sheet.C2).toMatchObject({ t: 'n', v: -12.5 })
    expect(sheet.D2.t).toBe('s')
  })
})

describe('objectsCsv', () => {
  it.each([
    ['a comma', 'Shop, North', '"Shop, North"'],
    ['a lone quote', 'The "best" shop', '"The ""best"" shop"'],
    ['a quote with a comma', 'Say "hi", all', '"Say ""hi"", all"'],
    ['a line feed', 'two\nlines', '"two\nlines"'],
    ['a formula lead', '=1+1', "'=1+1"],
  ])('quotes %s so the file keeps its cells', (_, value, cell) => {
    expect(objectsCsv([{ Name: value, Total: 2 }])).toBe('Name,Total\n' + cell + ',2')
  })

  it('takes the keys of the first row, a missing value empty, lines joined by a line feed', () => {
    expect(objectsCsv([{ A: 1, B: 'x' }, { B: 'y', C: 3 }])).toBe('A,B\n1,x\n,y')
    expect(objectsCsv([])).toBe('')
  })

  it('saves nothing for an empty list, else a text/csv file under the name given', () => {
    const create = vi.fn((_: Blob) => 'blob:objects')
    Object.assign(URL, { createObjectURL: create, revokeObjectURL: vi.fn() })
    let name = ''
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      name = this.download
    })
    downloadObjectsCsv([], 'none.csv')
    expect(create).not.toHaveBeenCalled()
    downloadObjectsCsv([{ A: 1 }], 'team-overview-2027-01-15.csv')
    expect(name).toBe('team-overview-2027-01-15.csv')
    expect(create.mock.calls[0][0].type).toBe('text/csv')
    expect(create.mock.calls[0][0].size).toBe(3 + 'A\n1'.length)
    vi.restoreAllMocks()
  })
})
