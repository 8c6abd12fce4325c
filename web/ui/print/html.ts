import { apiServerUrl } from '@core/config'

// Safe pieces for the HTML text written into print windows. A print window has no address, so it
// shares the application's origin (and its stored token): record text never goes in as markup.

const HTML_ESCAPES: Record<string, string> = {
  '&': '&amp;',
  '<': '&lt;',
  '>': '&gt;',
  '"': '&quot;',
  "'": '&#39;',
  '`': '&#96;',
}

/** Text for element content or a quoted attribute; null and undefined become "". */
export function escapeHtml(value: unknown): string {
  if (value === null || value === undefined) return ''
  return String(value).replace(/[&<>"'`]/g, (c) => HTML_ESCAPES[c])
}

/** Escaped text with its line breaks kept as <br>. */
export function escapeMultiline(value: unknown): string {
  return escapeHtml(value).replace(/\r\n|\r|\n/g, '<br>')
}

const NAMED_COLOURS: Record<string, string> = {
  black: '#000000',
  white: '#ffffff',
  gray: '#808080',
  grey: '#808080',
  red: '#ff0000',
  maroon: '#800000',
  orange: '#ffa500',
  yellow: '#ffff00',
  green: '#008000',
  lime: '#00ff00',
  teal: '#008080',
  blue: '#0000ff',
  navy: '#000080',
  purple: '#800080',
  pink: '#ffc0cb',
  brown: '#a52a2a',
}

/**
 * The colour as "#rrggbb" when it is "#rgb", "#rrggbb" or one of a few colour names; otherwise the
 * fallback. Always six digits so callers can append an alpha pair for tints.
 */
export function safeColor(value: unknown, fallback: string): string {
  if (typeof value !== 'string') return fallback
  const v = value.trim().toLowerCase()
  if (/^#[0-9a-f]{6}$/.test(v)) return v
  if (/^#[0-9a-f]{3}$/.test(v)) return '#' + v[1] + v[1] + v[2] + v[2] + v[3] + v[3]
  return NAMED_COLOURS[v] ?? fallback
}

/**
 * An image reference fit for a printed document: an absolute http(s) link, or an upload of our server
 * (its key, or its "/api/v1/uploads/<key>" path). Anything else (javascript:, data:, blob:, paths that
 * climb out) gives null. The result still has to be escaped as an attribute.
 */
export function safeImageUrl(value: unknown): string | null {
  if (typeof value !== 'string') return null
  const v = value.trim()
  if (!v) return null
  if (/^https?:\/\//i.test(v)) {
    try {
      const u = new URL(v)
      return u.protocol === 'http:' || u.protocol === 'https:' ? u.href : null
    } catch {
      return null
    }
  }
  const key = v.replace(/^\/+/, '').replace(/^(api\/v1\/)?uploads\//, '')
  if (!/^[A-Za-z0-9_-][A-Za-z0-9._-]*$/.test(key)) return null
  return `${apiServerUrl}/api/v1/uploads/${key}`
}
