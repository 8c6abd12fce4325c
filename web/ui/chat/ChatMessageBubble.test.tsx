import { describe, expect, it } from 'vitest'
import { render, screen } from '@testing-library/react'
import { ChatMessageBubble } from './ChatMessageBubble'

const show = (content: string, isOwn = false, timestamp = new Date(2026, 4, 3, 9, 5, 42)) => {
  const { container } = render(
    <ChatMessageBubble content={content} senderName="Ann Lee" roleLabel="Manager" timestamp={timestamp} isOwn={isOwn} />,
  )
  return { container, bubble: screen.getByTestId('chat-bubble') }
}

describe('ChatMessageBubble', () => {
  it('shows the sender with the role and the time as two-digit hour and minute', () => {
    const { container } = show('hi')
    expect(screen.getByText('Ann Lee · Manager')).toBeInTheDocument()
    const text = container.textContent ?? ''
    expect(text).toMatch(/09.05/)
    expect(text).not.toContain('42')
  })

  it('renders the marks and keeps typed HTML as text', () => {
    const { bubble } = show('**a** and _b_\n<img src=x onerror="alert(1)">\n• item')
    expect(bubble.querySelector('strong')?.textContent).toBe('a')
    expect(bubble.querySelector('em')?.textContent).toBe('b')
    expect(bubble.querySelector('img')).toBeNull()
    expect(bubble.textContent).toContain('<img src=x onerror="alert(1)">')
    expect(bubble.querySelector('div')?.textContent).toBe('• item')
  })

  it.each([
    [true, 'items-end', ['bg-blue-600', 'text-white'], 'border'],
    [false, 'items-start', ['bg-white', 'border'], 'bg-blue-600'],
  ])('own %s: aligned %s on %j', (isOwn, alignment, colours, absent) => {
    const { container, bubble } = show('x', isOwn)
    expect(container.firstElementChild).toHaveClass(alignment)
    expect(bubble).toHaveClass(...colours)
    expect(bubble).not.toHaveClass(absent)
  })
})
