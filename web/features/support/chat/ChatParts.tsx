// Pieces both chat widgets draw: the launcher, the panel's header, the message list and the composer.
import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react'
import { Loader2, MessageCircle, Send, X } from 'lucide-react'
import { toast } from 'sonner'
import { cn } from '@ui/utils'
import type { ChatMessage } from './chatModel'

/** The room the launcher takes above the bottom of the window, kept free below a page by the shell. */
export const LAUNCHER_SPACE = '3.5rem'

/**
 * While mounted, tells the page around it (through the custom property "--floating-launcher-space" on the
 * root element) how much room to keep free at its bottom, so that no button ends up under the launcher.
 */
export function useLauncherSpace(): void {
  useEffect(() => {
    const root = document.documentElement
    root.style.setProperty('--floating-launcher-space', LAUNCHER_SPACE)
    return () => {
      root.style.removeProperty('--floating-launcher-space')
    }
  }, [])
}

export function Launcher({
  open,
  unread,
  disabled,
  onClick,
}: {
  open: boolean
  unread: number
  disabled?: boolean
  onClick: () => void
}) {
  // On a phone the launcher is a round icon (its name stays for screen readers); from the small
  // breakpoint on it shows its text.
  return (
    <button
      type="button"
      onClick={onClick}
      disabled={disabled}
      className="fixed bottom-6 right-6 z-40 flex items-center gap-2 rounded-full bg-blue-600 p-3 text-sm font-medium text-white shadow-lg hover:bg-blue-700 disabled:opacity-60 sm:px-4"
    >
      {open ? <X className="size-5" aria-hidden="true" /> : <MessageCircle className="size-5" aria-hidden="true" />}
      <span className="sr-only sm:not-sr-only">{open ? 'Close' : 'Contact Us'}</span>
      {!open && unread > 0 && (
        <span data-testid="chat-unread" className="absolute -right-1 -top-1 flex min-w-5 items-center justify-center rounded-full bg-red-600 px-1.5 text-xs text-white">
          {unread}
        </span>
      )}
    </button>
  )
}

export function Panel({ children, label }: { children: ReactNode; label: string }) {
  return (
    <section
      aria-label={label}
      className="fixed bottom-24 right-6 z-40 flex h-[480px] w-[320px] flex-col overflow-hidden rounded-xl border border-gray-200 bg-white shadow-2xl sm:w-[384px]"
    >
      {children}
    </section>
  )
}

export function PanelHeader({ children }: { children?: ReactNode }) {
  return (
    <header className="flex items-center gap-2 bg-blue-600 px-4 py-3 text-white">
      <div className="min-w-0 flex-1">
        <p className="text-sm font-semibold">Support Chat</p>
        <p className="text-xs text-blue-100">We typically reply within a few hours</p>
      </div>
      {children}
    </header>
  )
}

export function HeaderButton({ label, onClick, children }: { label: string; onClick: () => void; children: ReactNode }) {
  return (
    <button type="button" title={label} aria-label={label} onClick={onClick} className="rounded p-1 hover:bg-blue-500">
      {children}
    </button>
  )
}

/** The strip asking before the chat is closed and deleted. */
export function DeleteStrip({
  busy,
  onConfirm,
  onCancel,
}: {
  busy?: boolean
  onConfirm: () => void
  onCancel: () => void
}) {
  return (
    <div role="alert" className="flex flex-wrap items-center gap-2 border-b border-red-200 bg-red-50 px-4 py-2 text-xs text-red-800">
      <span className="flex-1">Closing will permanently delete your chat history. Continue?</span>
      <button type="button" disabled={busy} onClick={onConfirm} className="rounded bg-red-600 px-2 py-1 text-white disabled:opacity-60">
        {busy ? (
          <span className="flex items-center gap-1">
            <Loader2 className="size-3 animate-spin" />
            Deleting…
          </span>
        ) : (
          'Yes, delete'
        )}
      </button>
      <button type="button" disabled={busy} onClick={onCancel} className="rounded border border-red-200 bg-white px-2 py-1 disabled:opacity-60">
        Cancel
      </button>
    </div>
  )
}

const timeOf = (date: Date) => date.toLocaleTimeString([], { hour: '2-digit', minute: '2-digit' })

/** The messages, oldest first; the `ownRole`'s on the right. Scrolls to the end after a count change. */
export function MessageList({
  messages,
  ownRole,
  scrollDelay,
  empty,
}: {
  messages: ChatMessage[]
  ownRole: string
  scrollDelay: number
  empty: ReactNode
}) {
  const end = useRef<HTMLDivElement>(null)
  useEffect(() => {
    const timer = setTimeout(() => end.current?.scrollIntoView?.({ block: 'end' }), scrollDelay)
    return () => clearTimeout(timer)
  }, [messages.length, scrollDelay])
  if (messages.length === 0) return <div className="flex flex-1 flex-col items-center justify-center p-6 text-center">{empty}</div>
  return (
    <ol aria-label="Messages" className="flex-1 space-y-3 overflow-y-auto p-4">
      {messages.map((m) => {
        const own = m.senderRole === ownRole
        return (
          <li key={m.id} className={cn('flex flex-col', own ? 'items-end' : 'items-start')}>
            {!own && <span className="mb-0.5 text-xs text-gray-500">{m.senderName}</span>}
            <div
              className={cn(
                'max-w-[80%] whitespace-pre-wrap break-words rounded-lg px-3 py-2 text-sm',
                own ? 'bg-blue-600 text-white' : 'bg-gray-100 text-gray-900',
              )}
            >
              {m.content}
            </div>
            <span className="mt-0.5 text-[10px] text-gray-400">{timeOf(m.timestamp)}</span>
          </li>
        )
      })}
      <div ref={end} />
    </ol>
  )
}

/**
 * The message box: Shift+Enter sends, Enter breaks the line. Sending empties the box at once; a failed
 * send (false or a rejection) puts the text back, with a toast when `failureToast`.
 */
export function Composer({ onSend, failureToast }: { onSend: (text: string) => Promise<boolean | void>; failureToast?: boolean }) {
  const [text, setText] = useState('')
  const box = useRef<HTMLTextAreaElement>(null)
  useLayoutEffect(() => {
    const el = box.current
    if (!el) return
    el.style.height = '38px'
    el.style.height = `${Math.min(120, Math.max(38, el.scrollHeight))}px`
  }, [text])

  const send = () => {
    const typed = text
    if (!typed.trim()) return
    setText('')
    const failed = () => {
      setText((current) => current || typed)
      if (failureToast) toast.error('Failed to send message. Please try again.')
    }
    onSend(typed).then(
      (result) => result === false && failed(),
      () => failed(),
    )
  }

  return (
    <div className="border-t border-gray-200 p-3">
      <div className="flex items-end gap-2">
        <textarea
          ref={box}
          rows={1}
          value={text}
          aria-label="Message"
          placeholder="Type a message… (Shift+Enter to send)"
          onChange={(e) => setText(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && e.shiftKey) {
              e.preventDefault()
              send()
            }
          }}
          className="min-h-[38px] flex-1 resize-none rounded-md border border-gray-300 px-3 py-2 text-sm outline-none focus:border-blue-500"
          style={{ maxHeight: 120 }}
        />
        <button
          type="button"
          aria-label="Send"
          disabled={!text.trim()}
          onClick={send}
          className="flex size-[38px] items-center justify-center rounded-md bg-blue-600 text-white disabled:opacity-50"
        >
          <Send className="size-4" />
        </button>
      </div>
      <p className="mt-1 text-[10px] text-gray-400">Enter = new line · Shift+Enter = send</p>
    </div>
  )
}
