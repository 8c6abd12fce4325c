// What a scanner reads from the drawn label: the bars of the SVG the app draws are laid out as pixels and
// decoded by an independent Code 128 reader; a text Code 128 cannot carry must be refused, not drawn.
import { render, screen } from '@testing-library/react'
import { BinaryBitmap, Code128Reader, GlobalHistogramBinarizer, RGBLuminanceSource } from '@zxing/library'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { BarcodeLabel, QUIET_ZONE_MODULES } from './BarcodeLabel'
import { eanCheckDigit, generateBarcode } from './barcode'

const PIXELS_PER_UNIT = 2
const ROWS = 8

interface Drawn {
  text: string
  /** White before the first bar and after the last, in bar widths. */
  quietLeft: number
  quietRight: number
}

/** The drawn SVG as a grey image, decoded; the caption and the quiet zones beside it. */
function scan(svg: SVGSVGElement, moduleWidth: number): Drawn {
  const width = Math.round(parseFloat(svg.getAttribute('width')!) * PIXELS_PER_UNIT)
  const group = svg.querySelector('g')!
  const [, dx] = /translate\(([\d.]+)/.exec(group.getAttribute('transform')!)!
  const row = new Uint8ClampedArray(width).fill(255)
  let first = Infinity
  let last = -Infinity
  for (const rect of group.querySelectorAll('rect')) {
    const x = parseFloat(dx) + parseFloat(rect.getAttribute('x')!)
    const w = parseFloat(rect.getAttribute('width')!)
    first = Math.min(first, x)
    last = Math.max(last, x + w)
    for (let p = Math.round(x * PIXELS_PER_UNIT); p < Math.round((x + w) * PIXELS_PER_UNIT); p++) row[p] = 0
  }
  const pixels = new Uint8ClampedArray(width * ROWS)
  for (let r = 0; r < ROWS; r++) pixels.set(row, r * width)
  const bitmap = new BinaryBitmap(new GlobalHistogramBinarizer(new RGBLuminanceSource(pixels, width, ROWS)))
  const result = new Code128Reader().decode(bitmap)
  expect(group.querySelector('text')?.textContent).toBe(result.getText())
  const svgWidth = parseFloat(svg.getAttribute('width')!)
  return { text: result.getText(), quietLeft: first / moduleWidth, quietRight: (svgWidth - last) / moduleWidth }
}

beforeEach(() => {
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue({
    font: '',
    measureText: (text: string) => ({ width: text.length * 6 }),
  } as unknown as CanvasRenderingContext2D)
})
afterEach(() => vi.restoreAllMocks())

function drawn(value: string, width?: number) {
  const { container, unmount } = render(<BarcodeLabel value={value} width={width} showPrint />)
  const svg = container.querySelector('svg')
  return { svg, unmount }
}

// A seeded source, so that the same 300 numbers are drawn on every run.
function seeded(seed: number) {
  let s = seed
  return () => ((s = (s * 1103515245 + 12345) % 2 ** 31) / 2 ** 31)
}

describe('every drawn barcode scans back to its value', () => {
  const ascii = Array.from({ length: 95 }, (_, i) => String.fromCharCode(32 + i)).join('')
  it.each([
    { what: 'an EAN-13 number', value: '4006381333931' },
    { what: 'a UPC-A number', value: '036000291452' },
    { what: 'a number with leading zeros', value: '0012345678905' },
    { what: 'an odd count of digits', value: '12345' },
    { what: 'one letter', value: 'A' },
    { what: 'letters, digits and signs', value: 'ABC-123' },
    { what: 'lower case', value: 'sku-0042/b' },
    { what: 'every printable ASCII character', value: ascii },
    { what: 'a long code', value: 'WAREHOUSE-7-AISLE-12-SHELF-3-BIN-0042' },
  ])('$what', ({ value }) => {
    const { svg } = drawn(value)
    expect(svg).not.toBeNull()
    const read = scan(svg!, 1.5)
    expect(read.text).toBe(value)
    expect(read.quietLeft).toBeGreaterThanOrEqual(QUIET_ZONE_MODULES)
    expect(read.quietRight).toBeGreaterThanOrEqual(QUIET_ZONE_MODULES)
  })

  it('300 generated EAN-13 numbers, each with its check digit', () => {
    const random = seeded(86)
    for (let i = 0; i < 300; i++) {
      const value = generateBarcode(random)
      expect(Number(value[12])).toBe(eanCheckDigit(value.slice(0, 12)))
      const { svg, unmount } = drawn(value)
      expect(scan(svg!, 1.5).text).toBe(value)
      unmount()
    }
  })

  it('keeps the quiet zone at another bar width', () => {
    const { svg } = drawn('ABC-123', 2)
    const read = scan(svg!, 2)
    expect(read.text).toBe('ABC-123')
    expect(read.quietLeft).toBeGreaterThanOrEqual(QUIET_ZONE_MODULES)
  })
})

describe('a text Code 128 cannot carry is refused, never drawn as another code or a blank label', () => {
  it.each([
    { value: 'CAFÉ-01', shown: '"É"' },
    { value: 'café-01', shown: '"é"' },
    { value: 'NIÑO-7', shown: '"Ñ"' },
    { value: 'کوڈ-12', shown: '"ک"' },
    { value: '☕-42', shown: '"☕"' },
    { value: 'A\u0001B', shown: 'a control character' },
  ])('$value', ({ value, shown }) => {
    const { svg } = drawn(value)
    expect(svg).toBeNull()
    expect(screen.getByRole('alert')).toHaveTextContent(`No barcode can be drawn: "${value}" holds ${shown}, which a barcode cannot carry`)
    expect(screen.queryByRole('button', { name: 'Print Label' })).toBeNull()
  })
})
