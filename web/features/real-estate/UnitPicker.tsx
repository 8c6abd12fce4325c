// The unit search of the area's forms: looks units up 250 ms after the last keystroke, lists the matches while
// the field has focus, and shows the picked unit with "Change".
import * as React from 'react'
import { apiFetch } from '@core/api'
import { Button } from '@ui/button'
import { Input } from '@ui/input'

const LOOKUP_DELAY_MS = 250
const HIDE_DELAY_MS = 180

export interface UnitMatch {
  id: string
  label: string
  purpose?: string | null
  status: string
}

/** A match list that shows while its field has focus and hides a moment after it loses it. */
export function useFocusedList() {
  const [open, setOpen] = React.useState(false)
  const timer = React.useRef<ReturnType<typeof setTimeout>>(undefined)
  React.useEffect(() => () => clearTimeout(timer.current), [])
  return {
    open,
    onFocus: () => {
      clearTimeout(timer.current)
      setOpen(true)
    },
    onBlur: () => {
      clearTimeout(timer.current)
      timer.current = setTimeout(() => setOpen(false), HIDE_DELAY_MS)
    },
  }
}

export function MatchList<T>({ label, items, text, onPick }: { label: string; items: T[]; text: (item: T) => string; onPick: (item: T) => void }) {
  if (items.length === 0) return null
  return (
    <ul role="listbox" aria-label={label} className="max-h-48 overflow-y-auto rounded-md border border-border bg-popover text-sm shadow-sm">
      {items.map((item, i) => (
        <li
          key={i}
          role="option"
          aria-selected={false}
          className="cursor-pointer px-3 py-2 hover:bg-accent"
          onMouseDown={(e) => {
            e.preventDefault()
            onPick(item)
          }}
        >
          {text(item)}
        </li>
      ))}
    </ul>
  )
}

export interface UnitPickerProps {
  /** The input's id, for the form's label. */
  id: string
  picked: UnitMatch | null
  onPick: (unit: UnitMatch | null) => void
  /** How each match is listed. */
  matchText: (unit: UnitMatch) => string
  placeholder?: string
}

export function UnitPicker({ id, picked, onPick, matchText, placeholder = 'Search property or unit number...' }: UnitPickerProps) {
  const [text, setText] = React.useState('')
  const [matches, setMatches] = React.useState<UnitMatch[]>([])
  const list = useFocusedList()

  React.useEffect(() => {
    const search = text.trim()
    if (!search) {
      setMatches([])
      return
    }
    let live = true
    const timer = setTimeout(() => {
      void (async () => {
        try {
          const res = await apiFetch(`/admin/real-estate/unit-lookup?search=${encodeURIComponent(search)}`)
          if (!res.ok) return
          const body = (await res.json()) as { data?: UnitMatch[] }
          if (live && Array.isArray(body?.data)) setMatches(body.data)
        } catch {
          // a failed lookup keeps the matches shown
        }
      })()
    }, LOOKUP_DELAY_MS)
    return () => {
      live = false
      clearTimeout(timer)
    }
  }, [text])

  if (picked)
    return (
      <div className="flex items-center justify-between rounded-md border border-border px-3 py-2 text-sm">
        <span className="font-medium">{picked.label || 'Selected unit'}</span>
        <Button variant="ghost" size="sm" onClick={() => onPick(null)}>
          Change
        </Button>
      </div>
    )
  return (
    <>
      <Input
        id={id}
        autoComplete="off"
        placeholder={placeholder}
        value={text}
        onChange={(e) => setText(e.target.value)}
        onFocus={list.onFocus}
        onBlur={list.onBlur}
      />
      {list.open && (
        <MatchList
          label="Matching units"
          items={matches}
          text={matchText}
          onPick={(u) => {
            onPick(u)
            setText('')
          }}
        />
      )}
    </>
  )
}
