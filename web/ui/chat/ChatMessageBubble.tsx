import { cn } from '../utils'
import { formatChatMarkup } from './markup'

export interface ChatMessageBubbleProps {
  /** The message as chat markup. */
  content: string
  senderName: string
  roleLabel: string
  timestamp: Date
  isOwn: boolean
}

/** One read-only message: who sent it, the formatted text and the time; own messages on the right. */
export function ChatMessageBubble({ content, senderName, roleLabel, timestamp, isOwn }: ChatMessageBubbleProps) {
  return (
    <div className={cn('flex flex-col', isOwn ? 'items-end' : 'items-start')}>
      <span className="mb-0.5 text-xs text-gray-500">
        {`${senderName} · ${roleLabel}`}
      </span>
      <div
        data-testid="chat-bubble"
        className={cn(
          'max-w-[80%] break-words rounded-lg px-3 py-2 text-left text-sm',
          isOwn ? 'bg-blue-600 text-white' : 'border border-gray-200 bg-white text-gray-900',
        )}
        // The markup escapes everything typed; only its own strong, em, div and br elements remain.
        dangerouslySetInnerHTML={{ __html: formatChatMarkup(content) }}
      />
      <span className="mt-0.5 text-[10px] text-gray-400">
        {timestamp.toLocaleTimeString([], { hour: '2-digit', minute: '2-digit' })}
      </span>
    </div>
  )
}
