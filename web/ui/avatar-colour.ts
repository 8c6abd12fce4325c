// The colour of a person's round avatar, picked from their id so that it stays the same everywhere.

export const avatarColours = [
  'bg-blue-100 text-blue-800',
  'bg-purple-100 text-purple-800',
  'bg-emerald-100 text-emerald-800',
  'bg-amber-100 text-amber-800',
  'bg-pink-100 text-pink-800',
  'bg-cyan-100 text-cyan-800',
] as const

/** h = h × 31 + each UTF-16 code unit, as an unsigned 32-bit integer; entry h mod the palette's size. */
export function avatarColour(id: string, palette: readonly string[] = avatarColours): string {
  let h = 0
  for (let i = 0; i < id.length; i++) h = (Math.imul(h, 31) + id.charCodeAt(i)) >>> 0
  return palette[h % palette.length]
}

/** The first letters of the first two words, upper case. */
export function initials(name: string): string {
  return name
    .trim()
    .split(/\s+/)
    .slice(0, 2)
    .map((w) => w.charAt(0))
    .join('')
    .toUpperCase()
}
