// What the two support consoles show of the chats: the header line, ages, unread dots, role labels and
// whether the agent may reply.
import type { ConversationStatus } from '@ui/constants'

/** The operator console's line under its heading, from both inboxes' unread counts. */
export function unreadLine(n: number): string {
  if (n === 0) return 'All caught up'
  return `${n} unread conversation${n > 1 ? 's' : ''}`
}

/** The age of a conversation's last message; "" when it has none. */
export function ageText(at: Date | null, now: Date = new Date()): string {
  if (!at) return ''
  const seconds = (now.getTime() - at.getTime()) / 1000
  if (seconds < 60) return 'just now'
  if (seconds < 3600) return `${Math.floor(seconds / 60)}m ago`
  if (seconds < 86400) return `${Math.floor(seconds / 3600)}h ago`
  return at.toLocaleDateString()
}

/** The agent console's time of the last message: two-digit hours and minutes. */
export function clockText(at: Date | null): string {
  return at ? at.toLocaleTimeString([], { hour: '2-digit', minute: '2-digit' }) : ''
}

interface Unread {
  isReadBySupport: boolean
  status: ConversationStatus
}

/** The operator console's blue dot: unread by support and not completed. */
export const operatorDot = (c: Unread) => !c.isReadBySupport && c.status !== 'completed'
/** The agent console's blue dot: unread by support, whatever the status. */
export const agentDot = (c: Unread) => !c.isReadBySupport

/** The role shown on an owner chat's message. */
export function ownerChatRoleLabel(role: string): string {
  if (role === 'admin') return 'Customer'
  if (role === 'super-admin') return 'Platform Admin'
  return 'Support'
}

/** The role shown on a visitor chat's message. */
export const guestChatRoleLabel = (role: string) => (role === 'guest' ? 'Guest' : 'Support')

export type StatusFilter = 'all' | ConversationStatus
export const statusFilters: readonly StatusFilter[] = ['all', 'open', 'onhold', 'completed']
export const statusFilterLabels: Record<StatusFilter, string> = { all: 'All', open: 'Open', onhold: 'On Hold', completed: 'Done' }

export function byStatus<T extends { status: ConversationStatus }>(list: T[], filter: StatusFilter): T[] {
  return filter === 'all' ? list : list.filter((c) => c.status === filter)
}

interface AgentView {
  id: string
  codes: readonly string[]
}
interface Assigned {
  assignedToId: string | null
}

/** May the agent console's user reply: it holds "chat_support" and the chat is unassigned or its own. */
export function agentCanReply(agent: AgentView, c: Assigned): boolean {
  return agent.codes.includes('chat_support') && (c.assignedToId === null || c.assignedToId === agent.id)
}

/** Why the agent may not reply, or null when it may. */
export function replyRefusal(agent: AgentView, c: Assigned): string | null {
  if (agentCanReply(agent, c)) return null
  if (c.assignedToId !== null && c.assignedToId !== agent.id) return 'This conversation is assigned to another agent'
  return "You don't have permission to reply"
}

/** "Take this": only on an unassigned chat, for a holder of "chat_support". */
export const agentCanClaim = (agent: AgentView, c: Assigned) => c.assignedToId === null && agent.codes.includes('chat_support')
