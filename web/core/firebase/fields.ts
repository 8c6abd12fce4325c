// Reading stored document fields whose type the reader cannot trust.

export const textField = (value: unknown, fallback = '') => (typeof value === 'string' ? value : fallback)
export const nullableTextField = (value: unknown) => (typeof value === 'string' ? value : null)

/** A stored time (milliseconds or an ISO text); null when absent or still pending. */
export function timeField(value: unknown): Date | null {
  if (typeof value === 'number' && Number.isFinite(value)) return new Date(value)
  if (typeof value === 'string' && value !== '' && !Number.isNaN(Date.parse(value))) return new Date(value)
  return null
}

/** The first `count` characters (code points) of the text. */
export function firstCharacters(value: string, count: number): string {
  const chars = Array.from(value)
  return chars.length <= count ? value : chars.slice(0, count).join('')
}
