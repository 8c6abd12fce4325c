// The platform settings page's rules: the built-in list the form starts from, how the server's records
// replace it, the cards the settings sort into, the lifetime's reading and the template labels.

export interface PlatformSetting {
  id?: string
  settingName: string
  value: string
  description?: string
}

export const builtInSettings: PlatformSetting[] = [
  { settingName: 'signup_email_subject', value: 'Welcome to Tolvaro!', description: 'Subject line for the welcome signup email.' },
  { settingName: 'signup_email_body', value: 'Thank you for signing up.', description: 'Body content for the welcome signup email.' },
  { settingName: 'blocked_email_subject', value: 'Your account has been suspended', description: 'Subject line for blocked account emails.' },
  {
    settingName: 'blocked_email_body',
    value: 'Your business account has been suspended. Please contact support if you believe this is a mistake.',
    description: 'Body content for blocked account notifications.',
  },
  { settingName: 'maintenance_mode', value: 'false', description: 'Toggle global maintenance mode for all businesses.' },
  { settingName: 'announcement_enabled', value: 'false', description: 'Enable or disable platform announcement banner.' },
  { settingName: 'announcement_text', value: '', description: 'Global announcement text shown to all users when enabled.' },
  { settingName: 'notifications_enabled', value: 'true', description: 'Enable or disable push notifications system-wide.' },
  {
    settingName: 'token_lifetime_minutes',
    value: '10080',
    description:
      'Session token lifetime in minutes. All active tokens older than this value are rejected on the next request, forcing re-login.',
  },
  {
    settingName: 'apk_download_url',
    value: '',
    description: 'Download URL for the Android mobile APK. Empty means no APK is available yet.',
  },
]

/** The built-in list with each entry the server returned (by settingName) in its place; other names are dropped. */
export function mergeSettings(server: PlatformSetting[]): PlatformSetting[] {
  const byName = new Map(server.map((s) => [s.settingName, s]))
  return builtInSettings.map((s) => byName.get(s.settingName) ?? s)
}

export type SettingsCard = 'security' | 'mobile' | 'email' | 'system'

const systemNames = ['maintenance_mode', 'announcement_enabled', 'announcement_text', 'notifications_enabled']

export function cardOf(settingName: string): SettingsCard | null {
  if (settingName === 'token_lifetime_minutes') return 'security'
  if (settingName === 'apk_download_url') return 'mobile'
  if (settingName.includes('email')) return 'email'
  if (systemNames.includes(settingName)) return 'system'
  return null
}

export const DEFAULT_LIFETIME = 10080

/** The value read as a whole number; 10080 when unreadable or 0. */
export function lifetimeMinutes(value: string | undefined): number {
  const t = parseInt(value ?? '', 10)
  return Number.isFinite(t) && t !== 0 ? t : DEFAULT_LIFETIME
}

/** "1.5 hrs (90 minutes)", "1 day", "7 days", "30 days (43,200 minutes)". */
export function lifetimeText(value: string | undefined): string {
  const t = lifetimeMinutes(value)
  let text: string
  if (t < 60) text = `${t} min`
  else if (t < 1440) text = `${t / 60} hr${t / 60 === 1 ? '' : 's'}`
  else text = `${t / 1440} day${t / 1440 === 1 ? '' : 's'}`
  if (t !== 10080 && t !== 1440) text += ` (${t.toLocaleString('en-US')} minutes)`
  return text
}

export const lifetimePresets: { label: string; minutes: number }[] = [
  { label: '30 min', minutes: 30 },
  { label: '1 hour', minutes: 60 },
  { label: '4 hours', minutes: 240 },
  { label: '8 hours', minutes: 480 },
  { label: '1 day', minutes: 1440 },
  { label: '7 days', minutes: 10080 },
  { label: '30 days', minutes: 43200 },
]

/** A whole number of minutes from 1 to a year: what the server stores. */
export function validLifetime(value: string): boolean {
  if (!/^\d+$/.test(value.trim())) return false
  const n = Number(value.trim())
  return n >= 1 && n <= 525600
}

const upperWords = ['email', 'subject', 'body']

/** signup_email_subject reads "Signup EMAIL SUBJECT". */
export function templateLabel(settingName: string): string {
  return settingName
    .split('_')
    .filter(Boolean)
    .map((word) => (upperWords.includes(word.toLowerCase()) ? word.toUpperCase() : word.charAt(0).toUpperCase() + word.slice(1)))
    .join(' ')
}

/** http:// or https:// links only: a pasted address is shown to every user. */
export function isWebLink(value: string): boolean {
  return /^https?:\/\/[^\s"'<>\\]+$/i.test(value.trim())
}
