import { escapeHtml } from './html'

// The print window: one self-contained HTML page written into a popup of the document's size.

/** How a document gets printed once it is in its window. */
export type PrintTrigger =
  /** the page carries its own print button (see printButtonHtml) */
  | 'button'
  /** window.print() 400 ms after the page is written */
  | 'delay'
  /** nothing: the user prints with the window's own command */
  | 'none'

export const PRINT_DELAY_MS = 400

export const POPUP_BLOCKED_MESSAGE =
  'The document window could not open. Allow pop-ups for this app and try again.'

export interface PrintWindowOptions {
  width: number
  height: number
  trigger?: PrintTrigger
  /** bring the window to the front once the page is written */
  focus?: boolean
  /** told when the window could not open; pages pass sonner's toast.error */
  notify?: (message: string) => void
}

export type PrintWindowResult = { ok: true; window: Window } | { ok: false; message: string }

export function printWindowFeatures(width: number, height: number): string {
  return `width=${Math.round(width)},height=${Math.round(height)},toolbar=0,menubar=0,scrollbars=1`
}

export function openPrintWindow(html: string, options: PrintWindowOptions): PrintWindowResult {
  let win: Window | null = null
  try {
    win = window.open('', '_blank', printWindowFeatures(options.width, options.height))
  } catch {
    win = null
  }
  if (!win) {
    options.notify?.(POPUP_BLOCKED_MESSAGE)
    return { ok: false, message: POPUP_BLOCKED_MESSAGE }
  }
  win.document.open()
  win.document.write(html)
  win.document.close()
  const target = win
  if (options.focus) target.focus()
  if (options.trigger === 'delay') {
    setTimeout(() => target.print(), PRINT_DELAY_MS)
  } else if (options.trigger === 'button') {
    // The page itself holds no script; its print buttons are wired from here.
    target.document.querySelectorAll(PRINT_BUTTON_SELECTOR).forEach((button) => {
      button.addEventListener('click', () => target.print())
    })
  }
  return { ok: true, window: win }
}

export const PRINT_BUTTON_SELECTOR = 'button.no-print, button.print-btn'

/** Style rule that hides the in-page print buttons on paper. */
export const PRINT_BUTTON_CSS =
  '@media print { .no-print, .print-btn { display: none !important; } }'

/** The in-page print button; openPrintWindow makes it print. style must be built from checked values. */
export function printButtonHtml(label: string, className: 'no-print' | 'print-btn', style = ''): string {
  return `<button type="button" class="${className}" style="${escapeHtml(style)}">${escapeHtml(label)}</button>`
}
