import { afterEach, describe, expect, it, vi } from 'vitest'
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
    exportCsv(fileName, ['Name'], [['=cmd']])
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
    const bytes = new Uint8Array(buffer)
    expect([...bytes.slice(0, 3)]).not.toEqual([0xef, 0xbb, 0xbf])
    expect(new TextDecoder().decode(bytes)).toBe("Name\r\n'=cmd")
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
    vi.restoreAllMocks()
  })
})
