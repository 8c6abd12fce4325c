// The WhatsApp requests of the messages page.
import { apiFetch, errorMessage } from '@core/api'
import type { WhatsAppConversation, WhatsAppMessage } from './socialRules'

const contactPath = (phone: string) => `/whatsapp/messages/${encodeURIComponent(phone)}`

async function json(res: Response): Promise<Record<string, unknown> | null> {
  try {
    return ((await res.json()) ?? null) as Record<string, unknown> | null
  } catch {
    return null
  }
}

/** The conversations; throws when the request fails. */
export async function fetchConversations(): Promise<WhatsAppConversation[]> {
  const res = await apiFetch('/whatsapp/conversations')
  if (!res.ok) throw new Error('Failed to load conversations')
  const body = await json(res)
  return Array.isArray(body?.data) ? (body.data as WhatsAppConversation[]) : []
}

export async function fetchMessages(phone: string): Promise<WhatsAppMessage[]> {
  const res = await apiFetch(contactPath(phone))
  if (!res.ok) throw new Error('Failed to load messages')
  const body = await json(res)
  const data = body?.data as { messages?: unknown } | undefined
  return Array.isArray(data?.messages) ? (data.messages as WhatsAppMessage[]) : []
}

export async function markRead(phone: string): Promise<void> {
  const res = await apiFetch(`${contactPath(phone)}/read`, { method: 'PATCH' })
  if (!res.ok) throw new Error('Failed to mark read')
}

export type SendOutcome = { sent: true } | { sent: false; message: string }

/** Sent only when the answer's data.success is true; otherwise the server's reason, else "Message not sent". */
export async function sendMessage(to: string, message: string): Promise<SendOutcome> {
  const failure = 'Message not sent'
  try {
    const res = await apiFetch('/whatsapp/send', { method: 'POST', body: JSON.stringify({ to, message }) })
    const body = await json(res)
    const data = body?.data as { success?: unknown } | undefined
    if (res.ok && data?.success === true) return { sent: true }
    return { sent: false, message: errorMessage(body, failure) || failure }
  } catch {
    return { sent: false, message: failure }
  }
}
