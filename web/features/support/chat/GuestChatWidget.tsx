// The visitor's chat on the sign-in pages: the launcher, the start form and the conversation.
import { useEffect, useRef, useState } from 'react'
import { ArrowLeft, Loader2, MessageCircle, Minus, RotateCcw, Trash2 } from 'lucide-react'
import { startFormError } from './chatModel'
import { Composer, DeleteStrip, HeaderButton, Launcher, MessageList, Panel, PanelHeader } from './ChatParts'
import { useGuestChat } from './useGuestChat'

type View = 'bubble' | 'form' | 'chat'

export default function GuestChatWidget() {
  const chat = useGuestChat()
  const [view, setView] = useState<View>('bubble')
  const [name, setName] = useState('')
  const [email, setEmail] = useState('')
  const [formError, setFormError] = useState<string | null>(null)
  const [starting, setStarting] = useState(false)
  const [confirming, setConfirming] = useState(false)
  const nameField = useRef<HTMLInputElement>(null)
  const { sessionId, validating, markRead } = chat

  // The end of validation with a session moves an open form to the chat.
  const wasValidating = useRef(validating)
  useEffect(() => {
    const ended = wasValidating.current && !validating
    wasValidating.current = validating
    if (ended && sessionId) setView((current) => (current === 'form' ? 'chat' : current))
  }, [validating, sessionId])

  useEffect(() => {
    if (view === 'chat') markRead()
  }, [view, markRead])

  const openForm = () => {
    setView('form')
    setTimeout(() => nameField.current?.focus(), 50)
  }
  const launch = () => {
    if (view !== 'bubble') {
      setView('bubble')
      setConfirming(false)
      return
    }
    if (sessionId) setView('chat')
    else openForm()
  }
  const resetFields = () => {
    setName('')
    setEmail('')
    setFormError(null)
  }

  const start = async (event: React.FormEvent) => {
    event.preventDefault()
    const problem = startFormError(name, email)
    setFormError(problem)
    if (problem) return
    setStarting(true)
    const ok = await chat.startSession(name.trim(), email.trim())
    setStarting(false)
    if (!ok) {
      setFormError('Failed to start chat. Please try again.')
      return
    }
    setView('chat')
  }

  return (
    <>
      {view !== 'bubble' && (
        <Panel label="Support Chat">
          <PanelHeader>
            {view === 'form' && sessionId && (
              <HeaderButton label="Back to chat" onClick={() => setView('chat')}>
                <ArrowLeft className="size-4" />
              </HeaderButton>
            )}
            {view === 'chat' && (
              <HeaderButton
                label="End chat & start new"
                onClick={() => {
                  chat.endSession()
                  resetFields()
                  setConfirming(false)
                  openForm()
                }}
              >
                <RotateCcw className="size-4" />
              </HeaderButton>
            )}
            <HeaderButton label="Minimize" onClick={() => setView('bubble')}>
              <Minus className="size-4" />
            </HeaderButton>
            <HeaderButton label="Close & delete chat" onClick={() => setConfirming(true)}>
              <Trash2 className="size-4" />
            </HeaderButton>
          </PanelHeader>
          {confirming && (
            <DeleteStrip
              onConfirm={() => {
                chat.endSession()
                resetFields()
                setConfirming(false)
                setView('bubble')
              }}
              onCancel={() => setConfirming(false)}
            />
          )}
          {view === 'form' ? (
            <form onSubmit={start} noValidate className="flex flex-1 flex-col gap-3 overflow-y-auto p-4">
              <div>
                <p className="text-base font-semibold text-gray-900">Start a conversation</p>
                <p className="text-sm text-gray-500">Tell us who you are and we'll get back to you shortly.</p>
              </div>
              <label className="text-sm text-gray-700">
                Your Name *
                <input
                  ref={nameField}
                  value={name}
                  onChange={(e) => setName(e.target.value)}
                  placeholder="Jane Doe"
                  className="mt-1 block w-full rounded-md border border-gray-300 px-3 py-2 text-sm"
                />
              </label>
              <label className="text-sm text-gray-700">
                Email Address *
                <input
                  type="email"
                  value={email}
                  onChange={(e) => setEmail(e.target.value)}
                  placeholder="jane@example.com"
                  className="mt-1 block w-full rounded-md border border-gray-300 px-3 py-2 text-sm"
                />
              </label>
              {formError && (
                <p role="alert" className="text-sm text-red-600">
                  {formError}
                </p>
              )}
              <button
                type="submit"
                disabled={starting}
                className="flex items-center justify-center gap-2 rounded-md bg-blue-600 px-4 py-2 text-sm font-medium text-white disabled:opacity-60"
              >
                {starting && <Loader2 className="size-4 animate-spin" />}
                {starting ? 'Starting chat...' : 'Start Chat'}
              </button>
            </form>
          ) : (
            <>
              <MessageList
                messages={chat.messages}
                ownRole="guest"
                scrollDelay={80}
                empty={
                  <>
                    <MessageCircle className="mb-2 size-8 text-blue-500" />
                    <p className="text-sm font-medium text-gray-900">We're here to help</p>
                    <p className="text-xs text-gray-500">Send a message to get started</p>
                  </>
                }
              />
              <Composer onSend={chat.sendMessage} failureToast />
            </>
          )}
        </Panel>
      )}
      <Launcher open={view !== 'bubble'} unread={chat.unreadCount} disabled={validating} onClick={launch} />
    </>
  )
}
