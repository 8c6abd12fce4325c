import { badgeStyle, statusColor, type TicketStatus } from './ticketRules'

export function StatusBadge({ name, statuses, dot = false }: { name: string; statuses: TicketStatus[]; dot?: boolean }) {
  const color = statusColor(name, statuses)
  return (
    <span className="inline-flex items-center gap-1.5 rounded-full px-2 py-0.5 text-xs font-medium" style={badgeStyle(color)}>
      {dot && <span className="size-2 rounded-full" style={{ backgroundColor: color }} aria-hidden />}
      {name}
    </span>
  )
}
