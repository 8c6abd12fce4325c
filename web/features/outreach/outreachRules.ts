// The pure rules of the outreach pages: mailbox presets, the SMTP request, the OAuth return's toast, the
// reply subject, relative times and the bulk recipients file.
import { parseCsv } from '@ui/spreadsheet-import'
import type { SmtpConnection } from '@core/email/emailAccountsSlice'

export type PresetKey = 'gmail' | 'outlook' | 'yahoo' | 'hostinger' | 'other'

export interface MailboxPreset {
  key: PresetKey
  label: string
  smtpHost: string
  smtpPort: number
  smtpSecure: boolean
  imapHost: string
  imapPort: number
  help?: { label: string; href: string }
  steps: string[]
}

const twoFactorNote =
  'Gmail, Outlook, and Yahoo usually require an app password when 2FA is on; Hostinger and most custom mailboxes use your regular email password.'

export const mailboxPresets: MailboxPreset[] = [
  {
    key: 'gmail',
    label: 'Gmail / Google Workspace',
    smtpHost: 'smtp.gmail.com',
    smtpPort: 587,
    smtpSecure: false,
    imapHost: 'imap.gmail.com',
    imapPort: 993,
    help: { label: 'Google app password guide', href: 'https://support.google.com/accounts/answer/185833' },
    steps: [
      'Sign in to your Google Account and turn on 2-Step Verification (required for app passwords).',
      'Open Security → App passwords (or search "App passwords" in account settings).',
      'Create a new app password for Mail / Other, then copy the 16-character code.',
      'Use your full Gmail address and the app password below — not your regular Google password.',
      'SMTP port 587 (TLS) is recommended; port 465 (SSL) also works with most clients.',
    ],
  },
  {
    key: 'outlook',
    label: 'Outlook / Microsoft 365',
    smtpHost: 'smtp.office365.com',
    smtpPort: 587,
    smtpSecure: false,
    imapHost: 'outlook.office365.com',
    imapPort: 993,
    help: {
      label: 'Microsoft app password guide',
      href: 'https://support.microsoft.com/account-billing/manage-app-passwords-for-two-step-verification-d6dc8c6d-4bf7-4851-ad95-6d07799387e9',
    },
    steps: [
      'Sign in to your Microsoft account and turn on two-step verification (required for app passwords).',
      'Go to Security → Advanced security options → App passwords.',
      'Create a new app password and copy the generated code.',
      'Use your full Outlook/Microsoft 365 address and the app password below — not your regular password.',
      'SMTP port 587 (STARTTLS) is standard for Outlook.',
    ],
  },
  {
    key: 'yahoo',
    label: 'Yahoo Mail',
    smtpHost: 'smtp.mail.yahoo.com',
    smtpPort: 465,
    smtpSecure: true,
    imapHost: 'imap.mail.yahoo.com',
    imapPort: 993,
    help: { label: 'Yahoo app password guide', href: 'https://help.yahoo.com/kb/SLN15241.html' },
    steps: [
      'Sign in to your Yahoo Account security settings.',
      "Turn on 2-step verification if it isn't already on.",
      'Generate an app password for "Mail" and copy the code.',
      'Use your full Yahoo address and the app password below — not your regular password.',
      'SMTP port 465 (SSL) is standard for Yahoo.',
    ],
  },
  {
    key: 'hostinger',
    label: 'Hostinger',
    smtpHost: 'smtp.hostinger.com',
    smtpPort: 587,
    smtpSecure: false,
    imapHost: 'imap.hostinger.com',
    imapPort: 993,
    steps: [
      'Log in to hPanel → Emails and open your mailbox.',
      "Use your regular mailbox password below — Hostinger doesn't require a separate app password.",
      'SMTP port 587 (TLS) or 465 (SSL) both work — use 587 unless your provider says otherwise.',
    ],
  },
  {
    key: 'other',
    label: 'Other / Custom Domain',
    smtpHost: '',
    smtpPort: 587,
    smtpSecure: false,
    imapHost: '',
    imapPort: 993,
    steps: [
      "Check your email hosting provider's documentation (or webmail settings page) for the exact SMTP/IMAP host and port.",
      'Most providers use SMTP port 587 (TLS) or 465 (SSL), and IMAP port 993.',
      twoFactorNote,
    ],
  },
]

export const appPasswordNote = twoFactorNote

export interface SmtpForm {
  emailAddress: string
  displayName: string
  smtpHost: string
  smtpPort: string
  smtpSecure: boolean
  smtpUsername: string
  smtpPassword: string
  imapHost: string
  imapPort: string
}

export const presetOf = (key: string) => mailboxPresets.find((p) => p.key === key) ?? mailboxPresets[0]

/** The form with a preset's hosts, ports and SSL flag; address, name and password stay as typed. */
export function applyPreset(form: SmtpForm, key: PresetKey): SmtpForm {
  const p = presetOf(key)
  return {
    ...form,
    smtpHost: p.smtpHost,
    smtpPort: String(p.smtpPort),
    smtpSecure: p.smtpSecure,
    imapHost: p.imapHost,
    imapPort: String(p.imapPort),
  }
}

export const emptySmtpForm = (): SmtpForm =>
  applyPreset(
    { emailAddress: '', displayName: '', smtpHost: '', smtpPort: '', smtpSecure: false, smtpUsername: '', smtpPassword: '', imapHost: '', imapPort: '' },
    'gmail',
  )

const wholeNumber = (text: string) => Number.parseInt(text.trim(), 10)

/** The SMTP connection request; empty optional fields are left out. */
export function smtpBody(form: SmtpForm): SmtpConnection {
  const body: SmtpConnection = {
    emailAddress: form.emailAddress.trim(),
    smtpHost: form.smtpHost.trim(),
    smtpPort: wholeNumber(form.smtpPort),
    smtpSecure: form.smtpSecure,
    smtpPassword: form.smtpPassword,
  }
  if (form.displayName.trim()) body.displayName = form.displayName.trim()
  if (form.smtpUsername.trim()) body.smtpUsername = form.smtpUsername.trim()
  if (form.imapHost.trim()) body.imapHost = form.imapHost.trim()
  if (form.imapPort.trim()) body.imapPort = wholeNumber(form.imapPort)
  return body
}

const providerNames: Record<string, string> = { gmail: 'Gmail', outlook: 'Outlook', smtp: 'SMTP' }
export const providerLabel = (provider: string) => providerNames[provider] ?? provider

/** The toast for the OAuth return's query, or null when it carries neither key. */
export function arrivalToast(search: string): { kind: 'success' | 'error'; text: string } | null {
  const q = new URLSearchParams(search)
  const connected = q.get('connected')
  if (connected) return { kind: 'success', text: `${providerLabel(connected)} account connected!` }
  const error = q.get('error')
  if (error) return { kind: 'error', text: `Connection failed: ${error.replaceAll('_', ' ')}` }
  return null
}

export const replySubject = (lastSubject: string) => (lastSubject.startsWith('Re:') ? lastSubject : `Re: ${lastSubject}`)

/** "just now", "{m}m ago", "{h}h ago", else the local date. */
export function relativeTime(iso: string, now: number = Date.now()): string {
  const at = new Date(iso)
  const diff = now - at.getTime()
  if (Number.isNaN(diff)) return ''
  const minutes = Math.floor(diff / 60_000)
  if (minutes < 1) return 'just now'
  if (minutes < 60) return `${minutes}m ago`
  const hours = Math.floor(minutes / 60)
  if (hours < 24) return `${hours}h ago`
  return at.toLocaleDateString()
}

export const bulkCap = 10
export const capMessage = 'Only the first 10 rows will be sent — a batch is capped at 10 recipients'

export interface BulkRecipient {
  name: string
  to: string
  cc?: string
}

/** The recipients of a CSV text (columns name, to, cc) and whether rows past the cap were dropped. */
/**
 * The recipients of a CSV text, read as the spreadsheet imports read CSV (a semicolon-separated file from a
 * spreadsheet of decimal commas too); rows without an address are left out, at most `bulkCap` kept.
 */
export function readRecipients(text: string): { recipients: BulkRecipient[]; capped: boolean } {
  const lines = parseCsv(text).rows.map((cells) => cells.map((c) => c.trim())).filter((cells) => cells.some((c) => c !== ''))
  if (lines.length === 0) return { recipients: [], capped: false }
  const header = lines[0]
  const rows: BulkRecipient[] = []
  for (const cells of lines.slice(1)) {
    const row = new Map(header.map((h, i) => [h, cells[i] ?? '']))
    const to = row.get('to')
    if (!to) continue
    const r: BulkRecipient = { name: row.get('name') ?? '', to }
    const cc = row.get('cc')
    if (cc) r.cc = cc
    rows.push(r)
  }
  return { recipients: rows.slice(0, bulkCap), capped: rows.length > bulkCap }
}

export const bulkTemplateCsv = 'name,to,cc\n'
