import { afterEach, describe, expect, it, vi } from 'vitest'
import { fireEvent, render, screen } from '@testing-library/react'
import { ChatInput } from './ChatInput'

const setup = (value = '', placeholder?: string) => {
  const onChange = vi.fn()
  const onSend = vi.fn()
  const view = render(<ChatInput value={value} onChange={onChange} onSend={onSend} placeholder={placeholder} />)
  const box = screen.getByRole('textbox', { name: 'Message' })
  const rerender = (next: string) => view.rerender(<ChatInput value={next} onChange={onChange} onSend={onSend} />)
  return { box, onChange, onSend, rerender }
}

/** Types by replacing the box's HTML, as the browser would have edited it, and firing the input. */
const edit = (box: HTMLElement, html: string) => {
  box.innerHTML = html
  fireEvent.input(box)
}

const select = (start: [Node, number], end: [Node, number] = start) => {
  const range = document.createRange()
  range.setStart(...start)
  range.setEnd(...end)
  const selection = window.getSelection()!
  selection.removeAllRanges()
  selection.addRange(range)
}

afterEach(() => {
  window.getSelection()?.removeAllRanges()
  delete (document as { execCommand?: unknown }).execCommand
})

describe('ChatInput', () => {
  it('shows the format row, the hint and the placeholder while empty', () => {
    const { rerender } = setup()
    for (const label of ['Bold', 'Italic', 'Bullet point']) {
      const button = screen.getByRole('button', { name: label })
      expect(button).toHaveAttribute('title', label)
      // Pressing a format button must not take the focus (and the selection) from the box.
      expect(fireEvent.mouseDown(button)).toBe(false)
    }
    expect(screen.getByText('Format:')).toBeInTheDocument()
    expect(screen.getByText('Enter = new line · Shift+Enter = send')).toBeInTheDocument()
    expect(screen.getByText('Type a message...')).toBeInTheDocument()
    rerender('hi')
    expect(screen.queryByText('Type a message...')).not.toBeInTheDocument()
  })

  it('uses a given placeholder', () => {
    setup('', 'Reply to the customer')
    expect(screen.getByText('Reply to the customer')).toBeInTheDocument()
  })

  it.each([
    ['', true],
    ['   ', true],
    ['hi', false],
    ['**x**', false],
  ])('send with the value %j is disabled: %s', (value, disabled) => {
    const { onSend } = setup(value)
    const send = screen.getByRole('button', { name: 'Send' })
    if (disabled) expect(send).toBeDisabled()
    else expect(send).toBeEnabled()
    fireEvent.click(send)
    expect(onSend).toHaveBeenCalledTimes(disabled ? 0 : 1)
  })

  it('sends on Shift+Enter and breaks the line on Enter', () => {
    const { box, onSend, onChange } = setup('hi')
    edit(box, 'hi')
    select([box.firstChild!, 2])

    expect(fireEvent.keyDown(box, { key: 'Enter' })).toBe(false)
    expect(onSend).not.toHaveBeenCalled()
    expect(box.querySelector('br')).not.toBeNull()
    expect(box.innerHTML.startsWith('hi<br>')).toBe(true)

    expect(fireEvent.keyDown(box, { key: 'Enter', shiftKey: true })).toBe(false)
    expect(onSend).toHaveBeenCalledTimes(1)
    expect(onChange).toHaveBeenLastCalledWith('hi')
  })

  it('does not send a blank message on Shift+Enter', () => {
    const { box, onSend } = setup('')
    fireEvent.keyDown(box, { key: 'Enter', shiftKey: true })
    expect(onSend).not.toHaveBeenCalled()
  })

  it('breaks the line in the middle of the text', () => {
    const { box, onChange } = setup()
    edit(box, 'ab')
    select([box.firstChild!, 1])
    fireEvent.keyDown(box, { key: 'Enter' })
    expect(onChange).toHaveBeenLastCalledWith('a\nb')
  })

  it('reports the box as markup after every input', () => {
    const { box, onChange } = setup()
    edit(box, '<b>x</b>')
    expect(onChange).toHaveBeenLastCalledWith('**x**')
    edit(box, '<b>x</b> and <i>y</i><br>&lt;b&gt;z\u200B<br>')
    expect(onChange).toHaveBeenLastCalledWith('**x** and _y_\n<b>z')
  })

  it('empties the box when the value becomes "" and leaves it alone otherwise', () => {
    const { box, onChange, rerender } = setup()
    edit(box, '<b>hello</b>')
    expect(onChange).toHaveBeenLastCalledWith('**hello**')
    rerender('**hello**')
    expect(box.innerHTML).toBe('<b>hello</b>')
    rerender('something else')
    expect(box.innerHTML).toBe('<b>hello</b>')
    rerender('')
    expect(box.innerHTML).toBe('')
    expect(screen.getByText('Type a message...')).toBeInTheDocument()
  })

  it('shows a value given at the start', () => {
    const { box } = setup('**a** & <b>')
    expect(box.querySelector('strong')?.textContent).toBe('a')
    expect(box.textContent).toBe('a & <b>')
  })

  it('inserts a bullet at the caret', () => {
    const { box, onChange } = setup()
    edit(box, 'ab')
    select([box.firstChild!, 1])
    fireEvent.click(screen.getByRole('button', { name: 'Bullet point' }))
    expect(box.textContent).toBe('a• b')
    expect(onChange).toHaveBeenLastCalledWith('a• b')
  })

  it('inserts a bullet at the end when the selection is outside the box', () => {
    const { box } = setup()
    edit(box, 'ab')
    fireEvent.click(screen.getByRole('button', { name: 'Bullet point' }))
    expect(box.textContent).toBe('ab• ')
  })

  it('puts a bullet before each non-empty selected line that lacks one', () => {
    const { box, onChange } = setup()
    edit(box, 'keep <b>one</b><br><br>• two<br>three')
    const [keep, , , , two, , three] = Array.from(box.childNodes)
    expect([keep.textContent, two.textContent, three.textContent]).toEqual(['keep ', '• two', 'three'])
    // From after "keep " to the end of "three".
    select([keep, 5], [three, 5])
    fireEvent.click(screen.getByRole('button', { name: 'Bullet point' }))
    expect(onChange).toHaveBeenLastCalledWith('keep • **one**\n\n• two\n• three')
    expect(box.querySelector('strong')?.textContent).toBe('one')
  })

  it('uses the browser editing commands where there are some', () => {
    const execCommand = vi.fn(() => true)
    ;(document as { execCommand?: unknown }).execCommand = execCommand
    const { box, onSend } = setup('x')
    fireEvent.click(screen.getByRole('button', { name: 'Bold' }))
    expect(execCommand).toHaveBeenLastCalledWith('bold', false, undefined)
    fireEvent.click(screen.getByRole('button', { name: 'Italic' }))
    expect(execCommand).toHaveBeenLastCalledWith('italic', false, undefined)
    fireEvent.keyDown(box, { key: 'Enter' })
    expect(execCommand).toHaveBeenLastCalledWith('insertLineBreak', false, undefined)
    expect(onSend).not.toHaveBeenCalled()
    expect(box.querySelector('br')).toBeNull()
  })
})
