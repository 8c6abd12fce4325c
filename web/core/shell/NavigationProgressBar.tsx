// A thin bar across the top of the window while the router loads or the path changes.
import { useEffect, useRef, useState } from 'react'
import { useLocation, useNavigation } from 'react-router'

const STEPS: Array<[number, number]> = [
  [30, 20],
  [180, 50],
  [500, 72],
  [1200, 85],
]

interface Bar {
  visible: boolean
  width: number
  opacity: number
  finishing: boolean
}

const hidden: Bar = { visible: false, width: 0, opacity: 1, finishing: false }

export function NavigationProgressBar() {
  const navigation = useNavigation()
  const { pathname } = useLocation()
  const [bar, setBar] = useState<Bar>(hidden)
  const timers = useRef<Array<ReturnType<typeof setTimeout>>>([])

  const clear = () => {
    timers.current.forEach(clearTimeout)
    timers.current = []
  }
  const later = (ms: number, fn: () => void) => timers.current.push(setTimeout(fn, ms))

  const start = () => {
    clear()
    setBar({ visible: true, width: 0, opacity: 1, finishing: false })
    for (const [ms, width] of STEPS) later(ms, () => setBar((b) => ({ ...b, width })))
  }
  const finish = () => {
    clear()
    setBar((b) => ({ ...b, visible: true, width: 100, finishing: true }))
    later(150, () => setBar((b) => ({ ...b, opacity: 0 })))
    later(420, () => setBar(hidden))
  }

  const loading = navigation.state !== 'idle'
  const wasLoading = useRef(false)
  useEffect(() => {
    if (loading) start()
    else if (wasLoading.current) finish()
    wasLoading.current = loading
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [loading])

  const firstPath = useRef(true)
  useEffect(() => {
    if (firstPath.current) {
      firstPath.current = false
      return
    }
    if (wasLoading.current) return
    start()
    later(250, finish)
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [pathname])

  useEffect(() => clear, [])

  if (!bar.visible) return null
  return (
    <div
      role="progressbar"
      aria-label="Page loading"
      aria-valuenow={bar.width}
      className="pointer-events-none fixed left-0 top-0 z-[10000] h-[3px] bg-gradient-to-r from-blue-500 to-indigo-500"
      style={{
        width: `${bar.width}%`,
        opacity: bar.opacity,
        boxShadow: '0 0 8px rgba(99, 102, 241, 0.6)',
        transition: bar.finishing
          ? 'width 200ms ease-out, opacity 300ms ease 150ms'
          : 'width 400ms ease-out',
      }}
    />
  )
}
