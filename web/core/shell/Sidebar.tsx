// The sidebar: the branch switcher, the menu and the mobile-app link.
import { Suspense, useEffect, useState } from 'react'
import { Link, useLocation } from 'react-router'
import { Building2, Check, ChevronDown, ChevronRight, Smartphone } from 'lucide-react'
import { apiUrl } from '@core/api'
import { layoutSlot } from '@core/routing/slots'
import { clearBranch, setActiveBranch } from '@core/branchSlice'
import { useAppDispatch } from '@core/store'
import type { Branch } from '@core/types'
import { cn } from '@ui/utils'
import { useLayoutContext } from './LayoutProvider'
import { isStaffLikeRole, type NavItem } from './navigation'
import { isEntryActive, isItemActive, sectionHeading } from './shellRules'

function BranchSwitcher() {
  const dispatch = useAppDispatch()
  const { user, branches, activeBranch, branchOpen, setBranchOpen, branchRef, sidebarCollapsed } = useLayoutContext()
  const role = user?.role ?? 'admin'
  const shown =
    (role === 'admin' || isStaffLikeRole(role)) && branches.length > 1 && !sidebarCollapsed && !activeBranch?.isSuperAdmin
  if (!shown) return null

  const main = branches.find((b) => b.isMain)
  const onMain = !activeBranch || activeBranch.isMain
  const isActive = (b: Branch) => (onMain ? b.isMain : String(b.id) === String(activeBranch?.id))
  const choose = (b: Branch) => {
    if (b.isMain) dispatch(clearBranch())
    else dispatch(setActiveBranch(b))
    setBranchOpen(false)
  }
  return (
    <div ref={branchRef} className="relative border-b border-gray-200 p-3">
      <p className="mb-1 text-[11px] font-semibold uppercase tracking-wide text-gray-500">Active Branch</p>
      <button
        type="button"
        aria-expanded={branchOpen}
        onClick={() => setBranchOpen((open) => !open)}
        className="flex w-full items-center gap-2 rounded-md border border-gray-200 bg-white px-3 py-2 text-left text-sm text-gray-900 hover:bg-gray-50"
      >
        <Building2 className="size-4 shrink-0 text-gray-500" />
        <span className="flex-1 truncate">{activeBranch?.name ?? main?.name ?? 'Main Business'}</span>
        <ChevronDown className="size-4 text-gray-500" />
      </button>
      {branchOpen && (
        <ul role="listbox" aria-label="Branches" className="absolute left-3 right-3 z-30 mt-1 rounded-md border border-gray-200 bg-white py-1 shadow-lg">
          {branches.map((b) => (
            <li key={String(b.id)}>
              <button
                type="button"
                role="option"
                aria-selected={isActive(b)}
                onClick={() => choose(b)}
                className={cn(
                  'flex w-full items-center gap-2 px-3 py-2 text-left text-sm hover:bg-gray-50',
                  isActive(b) ? 'bg-blue-50 font-medium text-blue-700' : 'text-gray-700',
                )}
              >
                <span className="flex-1 truncate">{b.name}</span>
                {b.isMain && <span className="rounded bg-gray-100 px-1.5 text-[10px] text-gray-600">Main</span>}
                {isActive(b) && <Check className="size-4" />}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  )
}

function MenuItem({ item }: { item: NavItem }) {
  const { pathname } = useLocation()
  const { sidebarCollapsed, setSidebarCollapsed, setSidebarOpen, expandedMenus, setExpandedMenus } = useLayoutContext()
  const Icon = item.icon
  const active = isItemActive(pathname, item)
  const tour = item.tourKey ? { 'data-tour': item.tourKey } : {}
  const ChatSupportBadge = item.label === 'Chat Support' ? layoutSlot('chatSupportBadge') : undefined
  const closeOnSmall = () => setSidebarOpen(false)

  if (!item.subItems) {
    return (
      <Link
        to={item.path ?? '#'}
        onClick={closeOnSmall}
        title={sidebarCollapsed ? item.label : undefined}
        aria-current={active ? 'page' : undefined}
        className={cn(
          'relative flex items-center gap-3 rounded-md px-3 py-2 text-sm',
          active ? 'bg-blue-600 text-white' : 'text-gray-700 hover:bg-gray-100',
          sidebarCollapsed && 'justify-center px-2',
        )}
        {...tour}
      >
        <Icon className="size-4 shrink-0" />
        {!sidebarCollapsed && <span className="truncate">{item.label}</span>}
        {ChatSupportBadge && (
          <Suspense fallback={null}>
            <ChatSupportBadge collapsed={sidebarCollapsed} />
          </Suspense>
        )}
      </Link>
    )
  }

  const open = expandedMenus.includes(item.label)
  const toggle = () => {
    if (sidebarCollapsed) {
      setSidebarCollapsed(false)
      setExpandedMenus((labels) => (labels.includes(item.label) ? labels : [...labels, item.label]))
      return
    }
    setExpandedMenus((labels) => (open ? labels.filter((l) => l !== item.label) : [...labels, item.label]))
  }
  return (
    <div>
      <button
        type="button"
        onClick={toggle}
        aria-expanded={open}
        title={sidebarCollapsed ? item.label : undefined}
        className={cn(
          'flex w-full items-center gap-3 rounded-md px-3 py-2 text-left text-sm',
          active ? 'font-medium text-blue-700' : 'text-gray-700',
          'hover:bg-gray-100',
          sidebarCollapsed && 'justify-center px-2',
        )}
        {...tour}
      >
        <Icon className="size-4 shrink-0" />
        {!sidebarCollapsed && (
          <>
            <span className="flex-1 truncate">{item.label}</span>
            {open ? <ChevronDown className="size-4" /> : <ChevronRight className="size-4" />}
          </>
        )}
      </button>
      {open && !sidebarCollapsed && (
        <div className="ml-4 mt-1 space-y-1 border-l border-gray-200 pl-2">
          {item.subItems.map((entry) => {
            const EntryIcon = entry.icon
            const entryActive = isEntryActive(pathname, entry.path)
            return (
              <Link
                key={entry.path}
                to={entry.path}
                onClick={closeOnSmall}
                aria-current={entryActive ? 'page' : undefined}
                className={cn(
                  'flex items-center gap-3 rounded-md px-3 py-1.5 text-sm',
                  entryActive ? 'bg-blue-600 text-white' : 'text-gray-600 hover:bg-gray-100',
                )}
              >
                <EntryIcon className="size-4 shrink-0" />
                <span className="truncate">{entry.label}</span>
              </Link>
            )
          })}
        </div>
      )}
    </div>
  )
}

function Menu() {
  const { sidebarItems, sidebarCollapsed } = useLayoutContext()
  return (
    <nav aria-label="Main menu" className="flex-1 space-y-1 overflow-y-auto p-3">
      {sidebarItems.map((item, index) => {
        const heading = sectionHeading(sidebarItems, index)
        return (
          <div key={`${item.label}-${item.path ?? 'group'}-${index}`}>
            {heading &&
              (sidebarCollapsed ? (
                <hr className="my-2 border-gray-200" />
              ) : (
                <p className="px-3 pb-1 pt-4 text-[11px] font-semibold uppercase tracking-wide text-gray-400">{heading}</p>
              ))}
            <MenuItem item={item} />
          </div>
        )
      })}
    </nav>
  )
}

/** The app's download link from GET /public/apk, asked once per mount without the session. */
function useApkUrl(): string | null {
  const [url, setUrl] = useState<string | null>(null)
  useEffect(() => {
    let alive = true
    fetch(apiUrl('/public/apk'))
      .then((response) => (response.ok ? response.json() : null))
      .then((body: { data?: { apkUrl?: unknown } } | null) => {
        const link = body?.data?.apkUrl
        // Only web links: the address is stored text that every user's sidebar opens.
        if (alive && typeof link === 'string' && /^https?:\/\/[^\s"'<>\\]+$/i.test(link)) setUrl(link)
      })
      .catch(() => {})
    return () => {
      alive = false
    }
  }, [])
  return url
}

function AppLink() {
  const { sidebarCollapsed } = useLayoutContext()
  const url = useApkUrl()
  if (url) {
    return (
      <a
        href={url}
        download
        title="Download Android App"
        className="flex items-center gap-3 rounded-md bg-green-50 px-3 py-2 text-green-700 hover:bg-green-100"
      >
        <Smartphone className="size-4 shrink-0" />
        {!sidebarCollapsed && (
          <span>
            <span className="block text-sm font-medium">Download App</span>
            <span className="block text-xs">Android APK</span>
          </span>
        )}
      </a>
    )
  }
  return (
    <div title="Mobile app coming soon" className="flex items-center gap-3 rounded-md bg-gray-100 px-3 py-2 text-gray-600">
      <Smartphone className="size-4 shrink-0" />
      {!sidebarCollapsed && (
        <span>
          <span className="block text-sm font-medium">Mobile App</span>
          <span className="block text-xs">Coming Soon</span>
        </span>
      )}
    </div>
  )
}

export function Sidebar() {
  const { sidebarOpen, setSidebarOpen, sidebarCollapsed } = useLayoutContext()
  return (
    <>
      {sidebarOpen && (
        <div aria-hidden className="fixed inset-0 top-[73px] z-20 bg-black/30 lg:hidden" onClick={() => setSidebarOpen(false)} />
      )}
      <aside
        aria-label="Sidebar"
        className={cn(
          'fixed bottom-0 left-0 top-[73px] z-30 flex-col border-r border-gray-200 bg-white lg:sticky lg:z-10 lg:flex lg:h-[calc(100vh-73px)] lg:shrink-0',
          sidebarOpen ? 'flex' : 'hidden',
          sidebarCollapsed ? 'w-64 lg:w-16' : 'w-64',
        )}
      >
        <BranchSwitcher />
        <Menu />
        <div className="border-t border-gray-200 p-3">
          <AppLink />
        </div>
      </aside>
    </>
  )
}
