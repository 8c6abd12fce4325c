import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { act, fireEvent, render, screen } from '@testing-library/react'
import { SearchInput } from './search-input'

describe('SearchInput', () => {
  beforeEach(() => {
    vi.useFakeTimers()
  })
  afterEach(() => {
    vi.useRealTimers()
  })

  // Typing with fake timers: one change event per key, the given milliseconds apart.
  const type = (field: HTMLElement, text: string, gap = 0) => {
    for (let i = 1; i <= text.length; i++) {
      fireEvent.change(field, { target: { value: text.slice(0, i) } })
      if (gap) act(() => vi.advanceTimersByTime(gap))
    }
  }

  it('calls onSearch once, delay ms after the last key of quick typing', () => {
    const onSearch = vi.fn()
    render(<SearchInput onSearch={onSearch} delay={300} />)
    act(() => vi.advanceTimersByTime(300))
    onSearch.mockClear()

    const field = screen.getByPlaceholderText('Search…')
    type(field, 'abc', 100)
    expect(onSearch).not.toHaveBeenCalled()
    act(() => vi.advanceTimersByTime(199))
    expect(onSearch).not.toHaveBeenCalled()
    act(() => vi.advanceTimersByTime(1))
    expect(onSearch).toHaveBeenCalledTimes(1)
    expect(onSearch).toHaveBeenCalledWith('abc')
  })

  it('reports the default value after the default delay of 500 ms', () => {
    const onSearch = vi.fn()
    render(<SearchInput onSearch={onSearch} defaultValue="milk" />)
    expect(screen.getByRole('textbox')).toHaveValue('milk')
    expect(screen.getByRole('textbox')).toHaveAttribute('autocomplete', 'off')
    act(() => vi.advanceTimersByTime(499))
    expect(onSearch).not.toHaveBeenCalled()
    act(() => vi.advanceTimersByTime(1))
    expect(onSearch).toHaveBeenCalledExactlyOnceWith('milk')
  })

  it('the X empties the field and reports the empty text at once, cancelling the pending search', () => {
    const onSearch = vi.fn()
    render(<SearchInput onSearch={onSearch} delay={300} />)
    expect(screen.queryByRole('button', { name: 'Clear search' })).not.toBeInTheDocument()
    type(screen.getByRole('textbox'), 'tea')
    act(() => vi.advanceTimersByTime(100))
    onSearch.mockClear()

    fireEvent.click(screen.getByRole('button', { name: 'Clear search' }))
    expect(onSearch).toHaveBeenCalledExactlyOnceWith('')
    expect(screen.getByRole('textbox')).toHaveValue('')
    expect(screen.queryByRole('button', { name: 'Clear search' })).not.toBeInTheDocument()
    act(() => vi.advanceTimersByTime(1000))
    expect(onSearch).toHaveBeenCalledTimes(1)
  })

  it('empties the field when clearTrigger changes, not when it first appears', () => {
    const { rerender } = render(<SearchInput onSearch={() => {}} defaultValue="abc" clearTrigger={0} />)
    expect(screen.getByRole('textbox')).toHaveValue('abc')
    rerender(<SearchInput onSearch={() => {}} defaultValue="abc" clearTrigger={0} />)
    expect(screen.getByRole('textbox')).toHaveValue('abc')
    rerender(<SearchInput onSearch={() => {}} defaultValue="abc" clearTrigger={1} />)
    expect(screen.getByRole('textbox')).toHaveValue('')
  })

  it('hands key presses to onKeyDown with the current text', () => {
    const onKeyDown = vi.fn()
    render(<SearchInput onSearch={() => {}} onKeyDown={onKeyDown} />)
    type(screen.getByRole('textbox'), '8901')
    fireEvent.keyDown(screen.getByRole('textbox'), { key: 'Enter' })
    const [event, text] = onKeyDown.mock.calls.at(-1)!
    expect(event.key).toBe('Enter')
    expect(text).toBe('8901')
  })
})
