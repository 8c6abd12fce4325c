// A drawing pad for a hand-written signature: mouse or touch strokes, 2 px round lines in #111827. The
// handle clears it and gives the picture as a PNG data URL, or null while nothing is drawn.
import * as React from 'react'

export interface SignaturePadHandle {
  clear: () => void
  /** The strokes as a PNG data URL; null while the pad is untouched or cleared. */
  toDataUrl: () => string | null
}

export interface SignaturePadProps {
  width: number
  height: number
  label: string
  style?: React.CSSProperties
  className?: string
}

export const SignaturePad = React.forwardRef<SignaturePadHandle, SignaturePadProps>(function SignaturePad(
  { width, height, label, style, className },
  ref,
) {
  const canvas = React.useRef<HTMLCanvasElement>(null)
  const drawn = React.useRef(false)
  const drawing = React.useRef(false)

  React.useImperativeHandle(ref, () => ({
    clear: () => {
      const c = canvas.current
      c?.getContext('2d')?.clearRect(0, 0, c.width, c.height)
      drawn.current = false
    },
    toDataUrl: () => (drawn.current && canvas.current ? canvas.current.toDataURL('image/png') : null),
  }))

  React.useEffect(() => {
    const c = canvas.current
    if (!c) return
    // The point in the canvas's own pixels (the pad may be shown wider or narrower than it draws).
    const point = (clientX: number, clientY: number) => {
      const r = c.getBoundingClientRect()
      const sx = r.width ? c.width / r.width : 1
      const sy = r.height ? c.height / r.height : 1
      return { x: (clientX - r.left) * sx, y: (clientY - r.top) * sy }
    }
    const start = (clientX: number, clientY: number) => {
      const ctx = c.getContext('2d')
      drawing.current = true
      drawn.current = true
      if (!ctx) return
      const p = point(clientX, clientY)
      ctx.lineWidth = 2
      ctx.lineCap = 'round'
      ctx.lineJoin = 'round'
      ctx.strokeStyle = '#111827'
      ctx.beginPath()
      ctx.moveTo(p.x, p.y)
    }
    const move = (clientX: number, clientY: number) => {
      if (!drawing.current) return
      const ctx = c.getContext('2d')
      if (!ctx) return
      const p = point(clientX, clientY)
      ctx.lineTo(p.x, p.y)
      ctx.stroke()
    }
    const end = () => {
      drawing.current = false
    }
    const onMouseDown = (e: MouseEvent) => start(e.clientX, e.clientY)
    const onMouseMove = (e: MouseEvent) => move(e.clientX, e.clientY)
    const onTouchStart = (e: TouchEvent) => {
      const t = e.touches[0]
      if (t) start(t.clientX, t.clientY)
    }
    // Not passive, so that drawing does not scroll the page.
    const onTouchMove = (e: TouchEvent) => {
      e.preventDefault()
      const t = e.touches[0]
      if (t) move(t.clientX, t.clientY)
    }
    c.addEventListener('mousedown', onMouseDown)
    c.addEventListener('mousemove', onMouseMove)
    c.addEventListener('mouseup', end)
    c.addEventListener('mouseleave', end)
    c.addEventListener('touchstart', onTouchStart, { passive: true })
    c.addEventListener('touchmove', onTouchMove, { passive: false })
    c.addEventListener('touchend', end)
    return () => {
      c.removeEventListener('mousedown', onMouseDown)
      c.removeEventListener('mousemove', onMouseMove)
      c.removeEventListener('mouseup', end)
      c.removeEventListener('mouseleave', end)
      c.removeEventListener('touchstart', onTouchStart)
      c.removeEventListener('touchmove', onTouchMove)
      c.removeEventListener('touchend', end)
    }
  }, [])

  return (
    <canvas
      ref={canvas}
      width={width}
      height={height}
      role="img"
      aria-label={label}
      className={className}
      style={{ touchAction: 'none', display: 'block', ...style }}
    />
  )
})
