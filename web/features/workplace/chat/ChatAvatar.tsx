// A round avatar: the person's picture, else initials (or a group icon) on a colour of the key.
import { UsersIcon } from 'lucide-react'
import { avatarColour, initials } from '@ui/avatar-colour'
import { cn } from '@ui/utils'
import { chatAvatarColours } from './chatModel'

export function ChatAvatar({
  colourKey,
  name,
  picture,
  group,
  online,
  size = 'size-10',
}: {
  colourKey: string
  name: string
  picture?: string | null
  group?: boolean
  online?: boolean
  size?: string
}) {
  return (
    <span className={cn('relative inline-flex shrink-0', size)}>
      {picture && !group ? (
        <img src={picture} alt="" className={cn('rounded-full object-cover', size)} />
      ) : (
        <span
          aria-hidden
          className={cn('flex items-center justify-center rounded-full text-sm font-semibold', size, avatarColour(colourKey, chatAvatarColours))}
        >
          {group ? <UsersIcon className="size-5" /> : initials(name)}
        </span>
      )}
      {online && (
        <span
          data-testid="online-dot"
          title="Online"
          className="absolute bottom-0 right-0 size-3 rounded-full border-2 border-white bg-green-500"
        />
      )}
    </span>
  )
}
