// The count beside the sidebar's "Chat Support" entry: a red number ("99+" above 99), a dot when collapsed.
import { countBadge } from '@core/shell/shellRules'
import { useAppSelector } from '@core/store'
import { useSupportUnreadCount } from './useSupportUnreadCount'

export default function ChatSupportBadge({ collapsed }: { collapsed: boolean }) {
  const user = useAppSelector((state) => state.auth.user)
  const count = useSupportUnreadCount(user)
  const text = countBadge(count)
  if (!text) return null
  if (collapsed) return <span data-testid="chat-support-badge" aria-label={`${count} unread`} className="absolute right-1 top-1 size-2 rounded-full bg-red-600" />
  return (
    <span data-testid="chat-support-badge" className="ml-auto rounded-full bg-red-600 px-1.5 text-xs font-medium text-white">
      {text}
    </span>
  )
}
