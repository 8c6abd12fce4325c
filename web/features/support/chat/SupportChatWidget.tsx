// The business owner's chat with the support team, in the shell of every portal (owners only).
import { useEffect, useRef, useState } from 'react'
import { Loader2, MessageCircle, Minus, Trash2 } from 'lucide-react'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Composer, DeleteStrip, HeaderButton, Launcher, MessageList, Panel, PanelHeader, useLauncherSpace } from './ChatParts'
import { clearPendingChatMessage, selectSupportChatUi } from './supportChatUiSlice'
import { useSupportChat } from './useSupportChat'

function OwnerChat({ customerId, customerName, businessName }: { customerId: string; customerName: string; businessName: string }) {
  const dispatch = useAppDispatch()
  const chat = useSupportChat(customerId, customerName, businessName)
  const { nonce, pendingMessage } = useAppSelector(selectSupportChatUi)
  const [open, setOpen] = useState(false)
  const [confirming, setConfirming] = useState(false)
  const [deleting, setDeleting] = useState(false)
  const seenNonce = useRef(nonce)
  const { markRead, sendMessage } = chat
  useLauncherSpace()
  const count = chat.messages.length

  useEffect(() => {
    if (nonce <= seenNonce.current) return
    seenNonce.current = nonce
    setOpen(true)
    if (pendingMessage) {
      sendMessage(pendingMessage).catch(() => {})
      dispatch(clearPendingChatMessage())
    }
  }, [nonce, pendingMessage, sendMessage, dispatch])

  useEffect(() => {
    if (open) markRead()
  }, [open, count, markRead, chat.conversationId])

  const remove = async () => {
    setDeleting(true)
    try {
      await chat.deleteConversation()
    } catch {
      // The panel closes whatever the outcome; the conversation stays as stored.
    }
    setDeleting(false)
    setConfirming(false)
    setOpen(false)
  }

  return (
    <>
      {open && (
        <Panel label="Support Chat">
          <PanelHeader>
            <HeaderButton label="Minimize" onClick={() => setOpen(false)}>
              <Minus className="size-4" />
            </HeaderButton>
            <HeaderButton label="Close & delete chat" onClick={() => setConfirming(true)}>
              <Trash2 className="size-4" />
            </HeaderButton>
          </PanelHeader>
          {confirming && <DeleteStrip busy={deleting} onConfirm={() => void remove()} onCancel={() => setConfirming(false)} />}
          {chat.loading ? (
            <div className="flex flex-1 items-center justify-center">
              <Loader2 aria-label="Loading" className="size-6 animate-spin text-blue-600" />
            </div>
          ) : (
            <MessageList
              messages={chat.messages}
              ownRole="admin"
              scrollDelay={100}
              empty={
                <>
                  <MessageCircle className="mb-2 size-8 text-blue-500" />
                  <p className="text-sm font-medium text-gray-900">Start a conversation</p>
                  <p className="text-xs text-gray-500">Our support team is here to help</p>
                </>
              }
            />
          )}
          <Composer onSend={chat.sendMessage} />
        </Panel>
      )}
      <Launcher open={open} unread={chat.unreadCount} onClick={() => setOpen((o) => !o)} />
    </>
  )
}

export default function SupportChatWidget() {
  const user = useAppSelector((state) => state.auth.user)
  if (!user || user.role !== 'admin') return null
  return (
    <OwnerChat
      customerId={user.id != null ? String(user.id) : ''}
      customerName={user.name || 'User'}
      businessName={typeof user.businessName === 'string' ? user.businessName : ''}
    />
  )
}
