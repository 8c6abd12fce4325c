import { afterEach, describe, expect, it, vi } from 'vitest'
import { act, render, screen } from '@testing-library/react'
import { THEME_TRANSITION_MS, ThemeProvider, ThemeTransitionOverlay, useTheme } from '@core/theme'

function ThemeButton() {
  const { theme, toggleTheme } = useTheme()
  return (
    <button type="button" onClick={toggleTheme}>
      {theme}
    </button>
  )
}

function renderTheme() {
  return render(
    <ThemeProvider>
      <ThemeButton />
      <ThemeTransitionOverlay />
    </ThemeProvider>,
  )
}

afterEach(() => {
  vi.useRealTimers()
  vi.unstubAllGlobals()
})

describe('ThemeProvider', () => {
  it.each([
    ['dark', false, 'dark'],
    ['light', true, 'light'],
    [null, true, 'dark'],
    [null, false, 'light'],
    ['blue', false, 'light'],
  ])('stored %s, system dark %s -> %s', (stored, systemDark, expected) => {
    vi.stubGlobal('matchMedia', (query: string) => ({ matches: systemDark, media: query }))
    if (stored) localStorage.setItem('app-theme', stored)
    renderTheme()
    expect(screen.getByRole('button')).toHaveTextContent(expected)
    expect(document.documentElement.classList.contains('dark')).toBe(expected === 'dark')
    expect(localStorage.getItem('app-theme')).toBe(expected)
  })

  it('toggles class and stored value at once and covers the switch for 450 ms', () => {
    vi.useFakeTimers()
    localStorage.setItem('app-theme', 'light')
    renderTheme()
    expect(screen.queryByTestId('theme-transition-overlay')).toBeNull()

    act(() => screen.getByRole('button').click())
    expect(screen.getByRole('button')).toHaveTextContent('dark')
    expect(document.documentElement.classList.contains('dark')).toBe(true)
    expect(localStorage.getItem('app-theme')).toBe('dark')
    const overlay = screen.getByTestId('theme-transition-overlay')
    expect(overlay.style.zIndex).toBe('9999')
    expect(overlay.style.animation).toContain('theme-fade-in')

    act(() => vi.advanceTimersByTime(THEME_TRANSITION_MS - 1))
    expect(screen.getByTestId('theme-transition-overlay')).toBeInTheDocument()
    act(() => vi.advanceTimersByTime(1))
    expect(screen.queryByTestId('theme-transition-overlay')).toBeNull()

    act(() => screen.getByRole('button').click())
    expect(document.documentElement.classList.contains('dark')).toBe(false)
    expect(localStorage.getItem('app-theme')).toBe('light')
  })
})
