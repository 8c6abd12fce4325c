// PDF export: a picture of one page element on a single page of its own size.

const PDF_SCALE = 1.5
const SETTLE_MS = 80

function ignoredInCapture(element: Element): boolean {
  const cl = element.classList
  return (
    !!cl &&
    (cl.contains('recharts-tooltip-wrapper') || cl.contains('recharts-tooltip-cursor') || cl.contains('pdf-hide'))
  )
}

function settle(): Promise<void> {
  return new Promise((resolve) => {
    requestAnimationFrame(() => setTimeout(resolve, SETTLE_MS))
  })
}

export async function exportElementAsPdf(
  elementId: string,
  fileName: string,
  setBusy?: (busy: boolean) => void,
): Promise<void> {
  const element = document.getElementById(elementId)
  if (!element) {
    console.error('exportElementAsPdf: element #' + elementId + ' not found')
    return
  }
  setBusy?.(true)
  try {
    await settle()
    const [{ default: html2canvas }, { jsPDF }] = await Promise.all([import('html2canvas-pro'), import('jspdf')])
    const canvas = await html2canvas(element, {
      scale: PDF_SCALE,
      useCORS: true,
      backgroundColor: '#ffffff',
      logging: false,
      ignoreElements: ignoredInCapture,
    })
    const image = canvas.toDataURL('image/jpeg', 0.92)
    const width = canvas.width / PDF_SCALE
    const height = canvas.height / PDF_SCALE
    const pdf = new jsPDF({
      orientation: width > height ? 'landscape' : 'portrait',
      unit: 'pt',
      format: [width, height],
      compress: true,
    })
    pdf.addImage(image, 'JPEG', 0, 0, width, height)
    pdf.save(fileName + '.pdf')
  } catch (error) {
    console.error('exportElementAsPdf error:', error)
  } finally {
    setBusy?.(false)
  }
}
