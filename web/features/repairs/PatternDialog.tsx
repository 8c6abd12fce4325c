// "Draw Pattern Lock": a 3 × 3 grid of dots; pressing on a dot starts a stroke, moving over others adds
// each once, releasing anywhere ends it.
import { useEffect, useRef, useState } from 'react'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { addDot, dotAt } from './ticketRules'

const SIZE = 192
const centre = (dot: number) => ({ x: 48 + 64 * (dot % 3), y: 48 + 64 * Math.floor(dot / 3) })

interface Props {
  open: boolean
  initial: number[]
  onClose: () => void
  onSave: (pattern: number[]) => void
}

export function PatternDialog({ open, initial, onClose, onSave }: Props) {
  const [pattern, setPattern] = useState<number[]>(initial)
  const drawing = useRef(false)

  useEffect(() => {
    if (open) setPattern(initial)
  }, [open, initial])
  useEffect(() => {
    const stop = () => {
      drawing.current = false
    }
    window.addEventListener('mouseup', stop)
    return () => window.removeEventListener('mouseup', stop)
  }, [])

  const point = (e: React.MouseEvent<SVGSVGElement>) => {
    const box = e.currentTarget.getBoundingClientRect()
    return dotAt(((e.clientX - box.left) * SIZE) / box.width, ((e.clientY - box.top) * SIZE) / box.height)
  }

  return (
    <Dialog open={open} onOpenChange={(o) => !o && onClose()}>
      <DialogContent className="sm:max-w-sm">
        <DialogHeader>
          <DialogTitle>Draw Pattern Lock</DialogTitle>
        </DialogHeader>
        <svg
          role="img"
          aria-label="Pattern grid"
          viewBox={`0 0 ${SIZE} ${SIZE}`}
          width={SIZE}
          height={SIZE}
          className="mx-auto select-none rounded-md bg-muted"
          onMouseDown={(e) => {
            const dot = point(e)
            if (dot === null) return
            drawing.current = true
            setPattern([dot])
          }}
          onMouseMove={(e) => {
            if (!drawing.current) return
            const dot = point(e)
            if (dot !== null) setPattern((p) => addDot(p, dot))
          }}
        >
          {pattern.slice(1).map((dot, i) => {
            const a = centre(pattern[i])
            const b = centre(dot)
            return <line key={i} x1={a.x} y1={a.y} x2={b.x} y2={b.y} stroke="#2563eb" strokeWidth={4} />
          })}
          {Array.from({ length: 9 }, (_, dot) => {
            const c = centre(dot)
            const on = pattern.includes(dot)
            return <circle key={dot} data-dot={dot} cx={c.x} cy={c.y} r={on ? 12 : 9} fill={on ? '#2563eb' : '#9ca3af'} />
          })}
        </svg>
        <p className="text-center text-sm text-muted-foreground">{pattern.length ? pattern.join(' → ') : 'Press a dot and drag'}</p>
        <DialogFooter>
          <Button variant="outline" onClick={() => setPattern([])}>
            Reset
          </Button>
          <Button
            disabled={pattern.length === 0}
            onClick={() => {
              onSave(pattern)
              onClose()
            }}
          >
            Save Pattern
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  )
}
