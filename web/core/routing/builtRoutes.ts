// The paths the route table answers with a page. The table registers them when it is assembled; the
// landing rules and the menu ask here so that nobody is sent to, or offered, a page that is not there.

let patterns: string[][] | null = null

function segments(path: string): string[] {
  return path.split(/[?#]/, 1)[0].split('/').filter(Boolean)
}

/** Replaces the known paths ("/admin/orders", "/sign/:token", "/admin/files/*"); null forgets them. */
export function setBuiltRoutes(paths: readonly string[] | null): void {
  patterns = paths ? paths.map(segments) : null
}

function matches(pattern: string[], path: string[]): boolean {
  for (let i = 0; i < pattern.length; i++) {
    if (pattern[i] === '*') return true
    if (i >= path.length) return false
    if (!pattern[i].startsWith(':') && pattern[i] !== path[i]) return false
  }
  return pattern.length === path.length
}

/**
 * True when a page answers the path. Before any table is registered (rules tested on their own) every
 * path counts as built.
 */
export function isBuiltPath(path: string): boolean {
  if (!patterns) return true
  const wanted = segments(path)
  return patterns.some((pattern) => matches(pattern, wanted))
}

/** The path when a page answers it, else the fallback. */
export function builtOr(path: string, fallback: string): string {
  return isBuiltPath(path) ? path : fallback
}
