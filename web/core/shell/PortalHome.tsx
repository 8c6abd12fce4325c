// The landing of a portal whose own home page is not there yet: a greeting and the pages of the menu that
// the user may open, so that nobody lands in an empty window.
import { Link, useLocation } from 'react-router'
import { useLayoutContext } from './LayoutProvider'
import type { NavItem } from './navTypes'

interface Entry {
  path: string
  label: string
  icon: NavItem['icon']
}

function entriesOf(items: NavItem[], here: string): Entry[] {
  const entries: Entry[] = []
  for (const item of items) {
    if (item.path) entries.push({ path: item.path, label: item.label, icon: item.icon })
    for (const sub of item.subItems ?? []) entries.push({ path: sub.path, label: sub.label, icon: sub.icon })
  }
  const seen = new Set<string>([here])
  return entries.filter((entry) => !seen.has(entry.path) && seen.add(entry.path))
}

export default function PortalHome() {
  const { displayName, displayBusiness, sidebarItems } = useLayoutContext()
  const { pathname } = useLocation()
  const entries = entriesOf(sidebarItems, pathname)
  const firstName = displayName.split(' ')[0] || displayName

  return (
    <div className="space-y-6 p-6">
      <div>
        <h1 className="text-2xl font-semibold text-foreground">Welcome, {firstName}!</h1>
        <p className="mt-1 text-sm text-muted-foreground">{displayBusiness}</p>
      </div>
      {entries.length > 0 ? (
        <nav aria-label="Your pages" className="grid grid-cols-[repeat(auto-fill,minmax(12rem,1fr))] gap-3">
          {entries.map(({ path, label, icon: Icon }) => (
            <Link
              key={path}
              to={path}
              className="flex items-center gap-3 rounded-lg border border-border bg-card p-4 text-sm font-medium text-card-foreground hover:bg-accent"
            >
              <Icon className="size-5 shrink-0 text-muted-foreground" aria-hidden />
              {label}
            </Link>
          ))}
        </nav>
      ) : (
        <p className="text-sm text-muted-foreground">No pages are open to your account yet. Ask the business owner for access.</p>
      )}
    </div>
  )
}
