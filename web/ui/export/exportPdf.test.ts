import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'

const capture = vi.fn()
const pdfInstances: { options: unknown; addImage: ReturnType<typeof vi.fn>; save: ReturnType<typeof vi.fn> }[] = []

vi.mock('html2canvas-pro', () => ({ default: (...args: unknown[]) => capture(...args) }))
vi.mock('jspdf', () => ({
  jsPDF: function (options: unknown) {
    const pdf = { options, addImage: vi.fn(), save: vi.fn() }
    pdfInstances.push(pdf)
    return pdf
  },
}))

import { exportElementAsPdf } from './exportPdf'

function canvas(width: number, height: number) {
  return { width, height, toDataURL: vi.fn(() => 'data:image/jpeg;base64,AAA') }
}

beforeEach(() => {
  document.body.innerHTML = '<div id="report"><span class="pdf-hide">x</span></div>'
  pdfInstances.length = 0
  capture.mockReset()
})
afterEach(() => vi.restoreAllMocks())

describe('exportElementAsPdf', () => {
  it('logs and does nothing else when the element is missing', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    const setBusy = vi.fn()
    await exportElementAsPdf('nope', 'file', setBusy)
    expect(error).toHaveBeenCalledWith('exportElementAsPdf: element #nope not found')
    expect(setBusy).not.toHaveBeenCalled()
    expect(capture).not.toHaveBeenCalled()
  })

  it.each([
    ['tall', 600, 3000, 'portrait', [400, 2000]],
    ['wide', 1500, 900, 'landscape', [1000, 600]],
  ])('a %s element gives one page of its size in points', async (_n, w, h, orientation, format) => {
    const c = canvas(w, h)
    capture.mockResolvedValue(c)
    const setBusy = vi.fn()
    await exportElementAsPdf('report', 'Sales Report', setBusy)

    const [element, options] = capture.mock.calls[0]
    expect(element).toBe(document.getElementById('report'))
    expect(options).toMatchObject({ scale: 1.5, useCORS: true, backgroundColor: '#ffffff', logging: false })
    const ignore = options.ignoreElements as (e: Element) => boolean
    const el = (cls: string) => Object.assign(document.createElement('div'), { className: cls })
    expect(ignore(el('recharts-tooltip-wrapper'))).toBe(true)
    expect(ignore(el('recharts-tooltip-cursor'))).toBe(true)
    expect(ignore(el('card pdf-hide'))).toBe(true)
    expect(ignore(el('recharts-surface'))).toBe(false)

    expect(c.toDataURL).toHaveBeenCalledWith('image/jpeg', 0.92)
    expect(pdfInstances).toHaveLength(1)
    const pdf = pdfInstances[0]
    expect(pdf.options).toEqual({ orientation, unit: 'pt', format, compress: true })
    expect(pdf.addImage).toHaveBeenCalledWith('data:image/jpeg;base64,AAA', 'JPEG', 0, 0, format[0], format[1])
    expect(pdf.save).toHaveBeenCalledWith('Sales Report.pdf')
    expect(setBusy.mock.calls).toEqual([[true], [false]])
  })

  it('logs a capture failure, ends quietly and clears busy', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    capture.mockRejectedValue(new Error('tainted'))
    const setBusy = vi.fn()
    await expect(exportElementAsPdf('report', 'x', setBusy)).resolves.toBeUndefined()
    expect(error).toHaveBeenCalledWith('exportElementAsPdf error:', expect.any(Error))
    expect(setBusy.mock.calls).toEqual([[true], [false]])
    expect(pdfInstances).toHaveLength(0)
  })
})
