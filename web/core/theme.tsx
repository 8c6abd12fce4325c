// The light and dark theme: "app-theme" in local storage and the class "dark" on <html>.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react'
import { STORAGE_KEYS } from '@core/session'

export type Theme = 'light' | 'dark'

interface ThemeContextValue {
  theme: Theme
  toggleTheme: () => void
  isTransitioning: boolean
}

const ThemeContext = createContext<ThemeContextValue | null>(null)

/** How long the overlay covers a theme switch. */
export const THEME_TRANSITION_MS = 450

function systemPrefersDark(): boolean {
  try {
    return window.matchMedia?.('(prefers-color-scheme: dark)').matches ?? false
  } catch {
    return false
  }
}

export function initialTheme(): Theme {
  try {
    const stored = localStorage.getItem(STORAGE_KEYS.theme)
    if (stored === 'dark' || stored === 'light') return stored
  } catch {
    // storage unavailable: follow the system
  }
  return systemPrefersDark() ? 'dark' : 'light'
}

function applyTheme(theme: Theme): void {
  document.documentElement.classList.toggle('dark', theme === 'dark')
  try {
    localStorage.setItem(STORAGE_KEYS.theme, theme)
  } catch {
    // storage unavailable: the class still applies
  }
}

export function ThemeProvider({ children }: { children: ReactNode }) {
  const [theme, setTheme] = useState<Theme>(initialTheme)
  const [isTransitioning, setTransitioning] = useState(false)
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null)

  useEffect(() => applyTheme(theme), [theme])
  useEffect(() => () => {
    if (timer.current) clearTimeout(timer.current)
  }, [])

  const toggleTheme = useCallback(() => {
    setTheme((current) => {
      const next: Theme = current === 'dark' ? 'light' : 'dark'
      applyTheme(next)
      return next
    })
    setTransitioning(true)
    if (timer.current) clearTimeout(timer.current)
    timer.current = setTimeout(() => setTransitioning(false), THEME_TRANSITION_MS)
  }, [])

  const value = useMemo(() => ({ theme, toggleTheme, isTransitioning }), [theme, toggleTheme, isTransitioning])
  return <ThemeContext.Provider value={value}>{children}</ThemeContext.Provider>
}

export function useTheme(): ThemeContextValue {
  const value = useContext(ThemeContext)
  if (!value) throw new Error('useTheme must be used inside ThemeProvider')
  return value
}

/** Covers the window while a theme switch settles. */
export function ThemeTransitionOverlay() {
  const { isTransitioning } = useTheme()
  if (!isTransitioning) return null
  return (
    <div
      data-testid="theme-transition-overlay"
      className="pointer-events-none fixed inset-0 flex items-center justify-center bg-background"
      style={{ zIndex: 9999, animation: 'theme-fade-in 0.1s ease forwards' }}
    >
      <div
        className="animate-spin rounded-full border-muted-foreground border-t-transparent"
        style={{ width: '2.25rem', height: '2.25rem', borderWidth: 3, borderStyle: 'solid' }}
      />
    </div>
  )
}
