import { useEffect, useRef, type KeyboardEvent, type ReactNode } from 'react'
import { Bold, Italic, List, Send } from 'lucide-react'
import { cn } from '../utils'
import { composerMarkup, formatChatMarkup, inlineMarkupHtml, markupOf } from './markup'

export interface ChatInputProps {
  /** The current text as chat markup. */
  value: string
  onChange: (text: string) => void
  onSend: () => void
  placeholder?: string
}

/** Runs a browser editing command; false where there is none (as in tests) or it did nothing. */
function runCommand(command: string, argument?: string): boolean {
  if (typeof document.execCommand !== 'function') return false
  try {
    return document.execCommand(command, false, argument)
  } catch {
    return false
  }
}

/** The selection's range when it lies in `box`; otherwise a caret at the box's end. */
function rangeIn(box: HTMLElement): Range | null {
  const selection = window.getSelection()
  if (!selection) return null
  if (selection.rangeCount > 0) {
    const range = selection.getRangeAt(0)
    if (box.contains(range.commonAncestorContainer)) return range
  }
  const range = document.createRange()
  range.selectNodeContents(box)
  range.collapse(false)
  selection.removeAllRanges()
  selection.addRange(range)
  return range
}

/** Replaces the range with `nodes` and puts the caret after the last of them. */
function replaceRange(range: Range, nodes: Node[]) {
  range.deleteContents()
  const fragment = document.createDocumentFragment()
  nodes.forEach((node) => fragment.appendChild(node))
  const last = nodes[nodes.length - 1]
  range.insertNode(fragment)
  if (!last) return
  const caret = document.createRange()
  caret.setStartAfter(last)
  caret.collapse(true)
  const selection = window.getSelection()
  selection?.removeAllRanges()
  selection?.addRange(caret)
}

function htmlNodes(html: string): Node[] {
  const template = document.createElement('template')
  template.innerHTML = html
  return Array.from(template.content.childNodes)
}

function FormatButton({ label, onClick, children }: { label: string; onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      // Keeps the caret and the selection in the message box.
      onMouseDown={(e) => e.preventDefault()}
      onClick={onClick}
      className="rounded p-1 text-gray-600 hover:bg-gray-100 hover:text-gray-900"
    >
      {children}
    </button>
  )
}

/**
 * The chat composer: a rich-text box whose content is reported as markup. Enter breaks the line,
 * Shift+Enter sends. The box is emptied when the owner sets `value` to "".
 */
export function ChatInput({ value, onChange, onSend, placeholder = 'Type a message...' }: ChatInputProps) {
  const box = useRef<HTMLDivElement>(null)
  // The markup last reported, so that an owner echoing it back leaves the box (and its caret) alone.
  const reported = useRef(value)

  useEffect(() => {
    // A text given before the first render is shown; later changes of `value` are the box's own.
    const el = box.current
    if (el && value) el.innerHTML = formatChatMarkup(value)
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [])

  useEffect(() => {
    const el = box.current
    if (el && value === '' && reported.current !== '') el.innerHTML = ''
    reported.current = value
  }, [value])

  const report = () => {
    const el = box.current
    if (!el) return
    const text = composerMarkup(el)
    reported.current = text
    onChange(text)
  }

  /** Focuses the box, keeping a selection that lies in it. */
  const focusBox = (): HTMLDivElement | null => {
    const el = box.current
    if (!el || document.activeElement === el) return el
    const selection = window.getSelection()
    const kept = selection && selection.rangeCount > 0 ? selection.getRangeAt(0) : null
    el.focus()
    if (!selection) return el
    let range = kept && el.contains(kept.commonAncestorContainer) ? kept : null
    if (!range) {
      // Focusing may put the caret at the start; a format button used from outside goes on at the end.
      range = document.createRange()
      range.selectNodeContents(el)
      range.collapse(false)
    }
    selection.removeAllRanges()
    selection.addRange(range)
    return el
  }

  const format = (command: 'bold' | 'italic') => {
    focusBox()
    runCommand(command)
  }

  const insertBreak = () => {
    const el = focusBox()
    if (!el || runCommand('insertLineBreak')) return
    const range = rangeIn(el)
    if (!range) return
    const br = document.createElement('br')
    replaceRange(range, [br])
    // A line break at the very end shows no new line without something after it.
    if (!br.nextSibling) el.appendChild(document.createTextNode('\u200B'))
    report()
  }

  const bullet = () => {
    const el = focusBox()
    if (!el) return
    const range = rangeIn(el)
    if (!range) return
    if (range.collapsed) {
      if (!runCommand('insertText', '• ')) {
        replaceRange(range, [document.createTextNode('• ')])
        report()
      }
      return
    }
    const selected = markupOf(range.cloneContents()).replace(/\u200B/g, '').replace(/\n+$/, '')
    const html = selected
      .split('\n')
      .map((line) => inlineMarkupHtml(line.trim() && !line.startsWith('• ') ? `• ${line}` : line))
      .join('<br>')
    if (!runCommand('insertHTML', html)) {
      replaceRange(range, htmlNodes(html))
      report()
    }
  }

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.key !== 'Enter' || e.nativeEvent.isComposing) return
    e.preventDefault()
    if (!e.shiftKey) insertBreak()
    else if (value.trim()) onSend()
  }

  const blank = !value.trim()
  return (
    <div className="flex flex-col gap-1">
      <div className="flex items-center gap-1 text-xs text-gray-500">
        <span>Format:</span>
        <FormatButton label="Bold" onClick={() => format('bold')}>
          <Bold className="size-3.5" />
        </FormatButton>
        <FormatButton label="Italic" onClick={() => format('italic')}>
          <Italic className="size-3.5" />
        </FormatButton>
        <FormatButton label="Bullet point" onClick={bullet}>
          <List className="size-3.5" />
        </FormatButton>
      </div>
      <div className="flex items-end gap-2">
        <div className="relative min-w-0 flex-1">
          <div
            ref={box}
            role="textbox"
            aria-label="Message"
            aria-multiline="true"
            aria-placeholder={placeholder}
            contentEditable
            suppressContentEditableWarning
            onInput={report}
            onKeyDown={onKeyDown}
            className="overflow-y-auto whitespace-pre-wrap break-words rounded-md border border-gray-300 bg-white px-3 py-2 text-sm outline-none focus:border-blue-500"
            style={{ minHeight: 42, maxHeight: 140 }}
          />
          {value === '' && (
            <span aria-hidden="true" className="pointer-events-none absolute left-3 top-2 text-sm text-gray-400">
              {placeholder}
            </span>
          )}
        </div>
        <button
          type="button"
          aria-label="Send"
          title="Send"
          disabled={blank}
          onClick={() => onSend()}
          className={cn(
            'flex size-[42px] shrink-0 items-center justify-center rounded-md bg-blue-600 text-white hover:bg-blue-700',
            'disabled:pointer-events-none disabled:opacity-50',
          )}
        >
          <Send className="size-4" />
        </button>
      </div>
      <p className="text-[10px] text-gray-400">Enter = new line · Shift+Enter = send</p>
    </div>
  )
}
