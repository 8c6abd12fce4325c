import { render, screen } from '@testing-library/react'
import userEvent from '@testing-library/user-event'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { POPUP_BLOCKED_MESSAGE } from '@ui/print/printWindow'
import { BarcodeLabel, buildBarcodeLabelHtml, printBarcodeLabel } from './BarcodeLabel'

const SVG = '<svg xmlns="http://www.w3.org/2000/svg"><rect width="2" height="10"/></svg>'

function parse(html: string) {
  return new DOMParser().parseFromString(html, 'text/html')
}

/** A popup that records what the app wrote and does with it. */
function fakePopup() {
  let written = ''
  const listeners: Record<string, (() => void)[]> = {}
  const popup = {
    focus: vi.fn(),
    print: vi.fn(),
    close: vi.fn(),
    addEventListener: vi.fn((name: string, fn: () => void) => {
      ;(listeners[name] ??= []).push(fn)
    }),
    document: { open: vi.fn(), write: vi.fn((html: string) => (written += html)), close: vi.fn(), querySelectorAll: () => [] },
  }
  return { popup, html: () => written, fire: (name: string) => (listeners[name] ?? []).forEach((fn) => fn()) }
}

// JsBarcode measures its caption on a canvas, which jsdom lacks: a fixed-width font stands in.
beforeEach(() => {
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue({
    font: '',
    measureText: (text: string) => ({ width: text.length * 6 }),
  } as unknown as CanvasRenderingContext2D)
})

afterEach(() => vi.restoreAllMocks())

describe('buildBarcodeLabelHtml', () => {
  it.each([
    { name: 'Lumera X5', title: 'Barcode Label \u2014 Lumera X5', nameShown: true },
    { name: undefined, title: 'Barcode Label', nameShown: false },
  ])('titles the page "$title" and prints the price and barcode', ({ name, title, nameShown }) => {
    const doc = parse(buildBarcodeLabelHtml(SVG, { productName: name, price: '$12.50' }))
    expect(doc.title).toBe(title)
    expect(doc.querySelector('.name') !== null).toBe(nameShown)
    expect(doc.querySelector('.price')?.textContent).toBe('$12.50')
    expect(doc.querySelector('.label svg rect')).not.toBeNull()
    const css = doc.querySelector('style')!.textContent!
    expect(css).toContain('@page{margin:6mm;size:auto}')
    expect(css).toContain('border:1.5px solid #d1d5db')
    expect(css).toContain('max-width:240px')
  })

  it('writes a name and price holding markup as text', () => {
    const name = '<img src=x onerror="alert(1)">Case & Co'
    const doc = parse(buildBarcodeLabelHtml(SVG, { productName: name, price: '<b>9</b>' }))
    expect(doc.querySelector('img')).toBeNull()
    expect(doc.querySelector('b')).toBeNull()
    expect(doc.querySelector('.name')!.textContent).toBe(name)
    expect(doc.querySelector('.price')!.textContent).toBe('<b>9</b>')
    expect(doc.title).toBe(`Barcode Label \u2014 ${name}`)
    expect(doc.querySelectorAll('script')).toHaveLength(0)
  })
})

describe('BarcodeLabel and printBarcodeLabel', () => {
  it('draws a barcode with letters as Code 128 and prints the drawn SVG, then closes after printing', async () => {
    const { popup, html, fire } = fakePopup()
    const open = vi.spyOn(window, 'open').mockReturnValue(popup as unknown as Window)
    const { container } = render(<BarcodeLabel value="ABC-123" productName="Clear Case" price="$7.49" showPrint />)
    const svg = container.querySelector('svg')!
    expect(svg).not.toBeNull()
    expect(svg.querySelectorAll('rect').length).toBeGreaterThan(10)
    expect(svg.textContent).toContain('ABC-123')

    await userEvent.click(screen.getByRole('button', { name: 'Print Label' }))
    expect(open).toHaveBeenCalledWith('', '_blank', expect.stringMatching(/^width=520,height=420/))
    const doc = parse(html())
    expect(doc.querySelector('.name')!.textContent).toBe('Clear Case')
    expect(doc.querySelector('.price')!.textContent).toBe('$7.49')
    const printed = doc.querySelector('.label svg')!
    expect(printed.getAttribute('xmlns')).toBe('http://www.w3.org/2000/svg')
    expect(printed.querySelectorAll('rect')).toHaveLength(svg.querySelectorAll('rect').length)
    expect(popup.focus).toHaveBeenCalled()
    expect(popup.print).toHaveBeenCalledTimes(1)
    expect(popup.close).not.toHaveBeenCalled()
    fire('afterprint')
    expect(popup.close).toHaveBeenCalledTimes(1)
  })

  it('tells the user when the label window is refused, and does nothing without a drawn barcode', () => {
    vi.spyOn(window, 'open').mockReturnValue(null)
    const notify = vi.fn()
    const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg')
    expect(printBarcodeLabel(svg, { price: '$1.00' }, notify)).toEqual({ ok: false, message: POPUP_BLOCKED_MESSAGE })
    expect(notify).toHaveBeenCalledWith(POPUP_BLOCKED_MESSAGE)

    const open = vi.spyOn(window, 'open')
    expect(printBarcodeLabel(null, { price: '$1.00' }, notify)).toBeNull()
    expect(open).not.toHaveBeenCalled()
  })
})
