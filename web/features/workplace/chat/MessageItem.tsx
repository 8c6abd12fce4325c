// One message of the open conversation: quote, attachment, text, reactions, time, and its actions.
import * as React from 'react'
import { CornerUpLeftIcon, FileTextIcon, SmilePlusIcon, Trash2Icon } from 'lucide-react'
import { formatChatMarkup, inlineMarkupHtml } from '@ui/chat/markup'
import { safeImageUrl } from '@ui/print/html'
import { Popover, PopoverContent, PopoverTrigger } from '@ui/popover'
import { cn } from '@ui/utils'
import { reactionEmojis, type TeamMessage } from './chatModel'

export function EmojiPicker({ label, onPick, children }: { label: string; onPick: (emoji: string) => void; children: React.ReactNode }) {
  const [open, setOpen] = React.useState(false)
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <button type="button" title={label} aria-label={label} className="rounded p-1 text-muted-foreground hover:bg-muted">
          {children}
        </button>
      </PopoverTrigger>
      <PopoverContent className="w-auto p-2" aria-label="Emoji">
        <div className="grid grid-cols-6 gap-1">
          {reactionEmojis.map((emoji, i) => (
            <button
              key={i}
              type="button"
              className="rounded p-1 text-lg hover:bg-muted"
              onClick={() => {
                setOpen(false)
                onPick(emoji)
              }}
            >
              {emoji}
            </button>
          ))}
        </div>
      </PopoverContent>
    </Popover>
  )
}

const timeOf = (date: Date) => date.toLocaleTimeString([], { hour: '2-digit', minute: '2-digit' })

export function MessageItem({
  message,
  own,
  showSender,
  userId,
  onReply,
  onReact,
  onDelete,
  onQuoteClick,
}: {
  message: TeamMessage
  own: boolean
  showSender: boolean
  userId: string
  onReply: () => void
  onReact: (emoji: string) => void
  onDelete: () => void
  onQuoteClick: (messageId: string) => void
}) {
  const link = safeImageUrl(message.attachmentUrl)
  const reactions = Object.entries(message.reactions).filter(([, people]) => people.length > 0)
  return (
    <li id={`message-${message.id}`} className={cn('group flex flex-col', own ? 'items-end' : 'items-start')}>
      {showSender && !own && <span className="mb-0.5 text-xs text-gray-500">{message.senderName}</span>}
      <div className={cn('flex max-w-[75%] items-center gap-1', own && 'flex-row-reverse')}>
        <div
          data-testid="message-bubble"
          className={cn(
            'min-w-0 break-words rounded-lg px-3 py-2 text-sm',
            own ? 'bg-blue-600 text-white' : 'border border-gray-200 bg-white text-gray-900',
          )}
        >
          {message.replyToId && (
            <button
              type="button"
              onClick={() => onQuoteClick(message.replyToId!)}
              className={cn(
                'mb-1 block w-full rounded border-l-4 px-2 py-1 text-left text-xs',
                own ? 'border-blue-200 bg-blue-500/60' : 'border-blue-400 bg-gray-50',
              )}
            >
              <span className="block font-semibold">{message.replyToSenderName}</span>
              <span className="line-clamp-2" dangerouslySetInnerHTML={{ __html: inlineMarkupHtml(message.replyToText ?? '') }} />
            </button>
          )}
          {link && message.attachmentType === 'image' && (
            <a href={link} target="_blank" rel="noopener noreferrer">
              <img src={link} alt={message.attachmentName ?? 'Photo'} className="mb-1 max-h-60 rounded" />
            </a>
          )}
          {link && message.attachmentType === 'file' && (
            <a href={link} target="_blank" rel="noopener noreferrer" className="mb-1 flex items-center gap-1 underline">
              <FileTextIcon className="size-4" />
              {message.attachmentName || 'Attachment'}
            </a>
          )}
          {message.text && <div dangerouslySetInnerHTML={{ __html: formatChatMarkup(message.text) }} />}
        </div>
        <div className="flex opacity-0 transition-opacity group-hover:opacity-100 group-focus-within:opacity-100">
          {own && (
            <button type="button" title="Delete" aria-label="Delete" onClick={onDelete} className="rounded p-1 text-muted-foreground hover:bg-muted">
              <Trash2Icon className="size-4" />
            </button>
          )}
          <EmojiPicker label="React" onPick={onReact}>
            <SmilePlusIcon className="size-4" />
          </EmojiPicker>
          <button type="button" title="Reply" aria-label="Reply" onClick={onReply} className="rounded p-1 text-muted-foreground hover:bg-muted">
            <CornerUpLeftIcon className="size-4" />
          </button>
        </div>
      </div>
      {reactions.length > 0 && (
        <div className="mt-1 flex flex-wrap items-center gap-1">
          {reactions.map(([emoji, people]) => (
            <button
              key={emoji}
              type="button"
              aria-pressed={people.includes(userId)}
              onClick={() => onReact(emoji)}
              className={cn(
                'rounded-full border px-2 py-0.5 text-xs',
                people.includes(userId) ? 'border-blue-300 bg-blue-50 text-blue-700' : 'border-gray-200 bg-white',
              )}
            >
              {emoji} {people.length}
            </button>
          ))}
          <EmojiPicker label="Add reaction" onPick={onReact}>
            <SmilePlusIcon className="size-3.5" />
          </EmojiPicker>
        </div>
      )}
      <span className="mt-0.5 text-[10px] text-gray-400">{timeOf(message.createdAt)}</span>
    </li>
  )
}
