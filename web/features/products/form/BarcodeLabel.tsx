// The drawn barcode of a product (always Code 128, whatever its text) and its printed shelf label. A text
// that Code 128 cannot carry is refused with the reason, never drawn as another code or an empty box.
import { useRef } from 'react'
import Barcode from 'react-barcode'
import { PrinterIcon } from 'lucide-react'
import { toast } from 'sonner'
import { Button } from '@ui/button'
import { escapeHtml } from '@ui/print/html'
import { openPrintWindow, type PrintWindowResult } from '@ui/print/printWindow'
import { barcodeProblem } from './barcode'

export const LABEL_WINDOW = { width: 520, height: 420 }

/** Scanners need ten bar widths of white on either side of the bars. */
export const QUIET_ZONE_MODULES = 10

export interface LabelText {
  productName?: string
  price?: string
}

/** The label page: name and price as text, the barcode as the serialised SVG of the screen. */
export function buildBarcodeLabelHtml(svgMarkup: string, { productName, price }: LabelText): string {
  const title = productName ? `Barcode Label \u2014 ${productName}` : 'Barcode Label'
  const css =
    '@page{margin:6mm;size:auto}*{box-sizing:border-box;margin:0;padding:0}' +
    'body{font-family:Arial,Helvetica,sans-serif;display:flex;align-items:center;justify-content:center;' +
    'min-height:100vh;background:#ffffff}' +
    '.label{border:1.5px solid #d1d5db;border-radius:8px;padding:14px 20px;text-align:center;display:inline-block}' +
    '.name{font-size:13px;font-weight:700;color:#111827;margin-bottom:3px;letter-spacing:0.01em}' +
    '.price{font-size:17px;font-weight:800;color:#16a34a;margin-bottom:10px}' +
    '.label svg{display:block;margin:0 auto;max-width:240px}'
  return (
    `<!DOCTYPE html><html><head><meta charset="UTF-8"><title>${escapeHtml(title)}</title><style>${css}</style></head>` +
    `<body><div class="label">` +
    (productName ? `<div class="name">${escapeHtml(productName)}</div>` : '') +
    (price ? `<div class="price">${escapeHtml(price)}</div>` : '') +
    svgMarkup +
    `</div></body></html>`
  )
}

/** The drawn SVG as standalone markup, or null when nothing is drawn. */
export function serialiseSvg(svg: SVGElement | null | undefined): string | null {
  if (!svg) return null
  const copy = svg.cloneNode(true) as SVGElement
  copy.setAttribute('xmlns', 'http://www.w3.org/2000/svg')
  return new XMLSerializer().serializeToString(copy)
}

/**
 * Opens the label window for the drawn barcode; it takes focus, prints, and closes once printing ends.
 * A refused window is reported through notify. Without a drawn SVG nothing happens (null).
 */
export function printBarcodeLabel(
  svg: SVGElement | null | undefined,
  text: LabelText,
  notify: (message: string) => void = (message) => toast.error(message),
): PrintWindowResult | null {
  const markup = serialiseSvg(svg)
  if (markup === null) return null
  const result = openPrintWindow(buildBarcodeLabelHtml(markup, text), { ...LABEL_WINDOW, trigger: 'none', notify })
  if (result.ok) {
    const win = result.window
    win.addEventListener('afterprint', () => win.close())
    win.focus()
    win.print()
  }
  return result
}

export interface BarcodeLabelProps {
  value: string
  productName?: string
  /** Already formatted. */
  price?: string
  showPrint?: boolean
  width?: number
  height?: number
}

export function BarcodeLabel({ value, productName, price, showPrint = false, width = 1.5, height = 64 }: BarcodeLabelProps) {
  const box = useRef<HTMLDivElement>(null)
  const problem = barcodeProblem(value)
  if (problem) {
    return (
      <div role="alert" className="rounded-md border border-amber-300 bg-amber-50 p-2 text-xs text-amber-900" data-testid="barcode-refused">
        {`No barcode can be drawn: "${value}" ${problem}.`}
      </div>
    )
  }
  return (
    <div className="flex max-w-full flex-col items-center gap-2">
      <div ref={box} className="inline-block max-w-full overflow-x-auto rounded-md border border-gray-200 bg-white p-2" data-testid="barcode-label">
        <Barcode
          value={value}
          format="CODE128"
          renderer="svg"
          width={width}
          height={height}
          displayValue
          fontSize={11}
          margin={4}
          marginLeft={QUIET_ZONE_MODULES * width}
          marginRight={QUIET_ZONE_MODULES * width}
          background="#ffffff"
          lineColor="#000000"
        />
      </div>
      {showPrint && (
        <Button
          type="button"
          variant="outline"
          size="sm"
          onClick={() => printBarcodeLabel(box.current?.querySelector('svg'), { productName, price })}
        >
          <PrinterIcon /> Print Label
        </Button>
      )}
    </div>
  )
}
