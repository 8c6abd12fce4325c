// Rules of the social pages: who sees which platform, the messages page's filters, search and times, and
// the account changes the sample pages make.
import { userPasses, type CodeHolder } from '@core/routing/access'
import type { PlatformAccount, SampleConversation } from './socialSamples'

export type { CodeHolder }

export const can = (user: CodeHolder | null | undefined, code: string) => userPasses(user, code)

export type MessageFilter = 'All' | 'WA' | 'FB' | 'IG'

/** "All" and a button for each platform the user may use. */
export function filterButtons(user: CodeHolder | null | undefined): MessageFilter[] {
  const out: MessageFilter[] = ['All']
  if (can(user, 'access_whatsapp')) out.push('WA')
  if (can(user, 'access_facebook')) out.push('FB')
  if (can(user, 'access_instagram')) out.push('IG')
  return out
}

export interface WhatsAppConversation {
  contactPhone: string
  contactName?: string | null
  lastMessage?: string | null
  lastMessageAt?: string | null
  unreadCount?: number | string | null
}

export interface WhatsAppMessage {
  id: string
  body: string
  direction: string
  createdAt: string
  type?: string
}

export function whatsappShown(user: CodeHolder | null | undefined, filter: MessageFilter, list: WhatsAppConversation[], search: string) {
  if (!can(user, 'access_whatsapp') || (filter !== 'All' && filter !== 'WA')) return []
  const text = search.trim().toLowerCase()
  if (!text) return list
  return list.filter((c) => (c.contactName ?? '').toLowerCase().includes(text) || c.contactPhone.includes(text))
}

export function samplesShown(user: CodeHolder | null | undefined, filter: MessageFilter, list: SampleConversation[], search: string) {
  const text = search.trim().toLowerCase()
  return list.filter((c) => {
    const mine = c.platform === 'Facebook' ? 'FB' : 'IG'
    if (!can(user, c.platform === 'Facebook' ? 'access_facebook' : 'access_instagram')) return false
    if (filter !== 'All' && filter !== mine) return false
    return !text || c.userName.toLowerCase().includes(text)
  })
}

export function unreadOf(c: WhatsAppConversation): number {
  const n = Number(c.unreadCount)
  return Number.isFinite(n) ? n : 0
}

/** "Just now", "{m}m ago", "{h}h ago", else the local date. */
export function relativeTime(iso: string | null | undefined, now: number = Date.now()): string {
  if (!iso) return ''
  const at = new Date(iso).getTime()
  if (Number.isNaN(at)) return ''
  const minutes = Math.floor((now - at) / 60_000)
  if (minutes < 1) return 'Just now'
  if (minutes < 60) return `${minutes}m ago`
  const hours = Math.floor(minutes / 60)
  if (hours < 24) return `${hours}h ago`
  return new Date(at).toLocaleDateString()
}

/** A message's time as two-digit hour and minute. */
export function clockTime(iso: string): string {
  const d = new Date(iso)
  if (Number.isNaN(d.getTime())) return ''
  return d.toLocaleTimeString([], { hour: '2-digit', minute: '2-digit' })
}

/** Whether a key press in the message box sends: Enter without Shift. */
export function sendsOnKey(key: string, shiftKey: boolean): boolean {
  return key === 'Enter' && !shiftKey
}

export function connectAccount(accounts: PlatformAccount[], id: string): PlatformAccount[] {
  return accounts.map((a) => (a.id === id ? { ...a, connected: true, username: `@${a.platform.toLowerCase()}_account` } : a))
}

export function disconnectAccount(accounts: PlatformAccount[], id: string): PlatformAccount[] {
  return accounts.map((a) => (a.id === id ? { ...a, connected: false, permissions: { canPost: false, staffIds: [] } } : a))
}

export function toggleStaff(account: PlatformAccount, staffId: string, on: boolean): PlatformAccount {
  const ids = account.permissions.staffIds.filter((s) => s !== staffId)
  return { ...account, permissions: { ...account.permissions, staffIds: on ? [...ids, staffId] : ids } }
}

/** Platform accounts a user's codes show: WhatsApp, Facebook and Instagram by their codes, others always. */
export function visibleAccounts(user: CodeHolder | null | undefined, accounts: PlatformAccount[]): PlatformAccount[] {
  const code: Partial<Record<string, string>> = { WhatsApp: 'access_whatsapp', Facebook: 'access_facebook', Instagram: 'access_instagram' }
  return accounts.filter((a) => {
    const needed = code[a.platform]
    return !needed || can(user, needed)
  })
}
