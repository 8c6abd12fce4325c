import { afterEach, describe, expect, it, vi } from 'vitest'
import { POPUP_BLOCKED_MESSAGE, openPrintWindow, printButtonHtml } from './printWindow'

function fakePopup() {
  const doc = document.implementation.createHTMLDocument('')
  let written = ''
  const popup = {
    print: vi.fn(),
    focus: vi.fn(),
    document: {
      open: vi.fn(),
      write: vi.fn((html: string) => {
        written += html
      }),
      close: vi.fn(() => {
        doc.documentElement.innerHTML = new DOMParser().parseFromString(written, 'text/html').documentElement.innerHTML
      }),
      querySelectorAll: (sel: string) => doc.querySelectorAll(sel),
    },
  }
  return { popup, doc }
}

afterEach(() => {
  vi.restoreAllMocks()
  vi.useRealTimers()
})

describe('openPrintWindow', () => {
  it('opens a blank window of the given size and writes the page into it', () => {
    const { popup } = fakePopup()
    const open = vi.spyOn(window, 'open').mockReturnValue(popup as unknown as Window)
    const result = openPrintWindow('<!DOCTYPE html><p>hi</p>', { width: 560, height: 820, trigger: 'none' })
    expect(open).toHaveBeenCalledWith('', '_blank', 'width=560,height=820,toolbar=0,menubar=0,scrollbars=1')
    expect(popup.document.write).toHaveBeenCalledWith('<!DOCTYPE html><p>hi</p>')
    expect(popup.document.close).toHaveBeenCalled()
    expect(result.ok).toBe(true)
    expect(popup.print).not.toHaveBeenCalled()
    expect(popup.focus).not.toHaveBeenCalled()
  })

  it('brings the window to the front when asked', () => {
    const { popup } = fakePopup()
    vi.spyOn(window, 'open').mockReturnValue(popup as unknown as Window)
    openPrintWindow('<p>x</p>', { width: 800, height: 900, trigger: 'none', focus: true })
    expect(popup.focus).toHaveBeenCalledTimes(1)
  })

  it('prints 400 ms after writing for the delayed trigger', () => {
    vi.useFakeTimers()
    const { popup } = fakePopup()
    vi.spyOn(window, 'open').mockReturnValue(popup as unknown as Window)
    openPrintWindow('<p>x</p>', { width: 720, height: 640, trigger: 'delay' })
    vi.advanceTimersByTime(399)
    expect(popup.print).not.toHaveBeenCalled()
    vi.advanceTimersByTime(1)
    expect(popup.print).toHaveBeenCalledTimes(1)
  })

  it('makes the in-page print button print the window', () => {
    const { popup, doc } = fakePopup()
    vi.spyOn(window, 'open').mockReturnValue(popup as unknown as Window)
    openPrintWindow(`<body>${printButtonHtml('Print Invoice', 'no-print')}</body>`, {
      width: 560,
      height: 820,
      trigger: 'button',
    })
    expect(popup.print).not.toHaveBeenCalled()
    const button = doc.querySelector('button.no-print') as HTMLButtonElement
    expect(button.textContent).toBe('Print Invoice')
    expect(button.getAttributeNames().filter((n) => n.startsWith('on'))).toEqual([])
    button.click()
    expect(popup.print).toHaveBeenCalledTimes(1)
  })

  it.each([
    ['returns null', () => null],
    [
      'throws',
      () => {
        throw new Error('blocked')
      },
    ],
  ])('tells the user when window.open %s', (_name, impl) => {
    vi.spyOn(window, 'open').mockImplementation(impl as () => Window | null)
    const notify = vi.fn()
    const result = openPrintWindow('<p>x</p>', { width: 480, height: 640, trigger: 'button', notify })
    expect(result).toEqual({ ok: false, message: POPUP_BLOCKED_MESSAGE })
    expect(notify).toHaveBeenCalledWith(POPUP_BLOCKED_MESSAGE)
  })
})
