// The header of the shell: the banner of a platform user inside a business, the brand, and on the right
// refresh, theme, the bell and the user menu.
import { useEffect, useRef, useState } from 'react'
import { Link } from 'react-router'
import {
  Bell,
  ChevronDown,
  LogOut,
  Menu,
  Moon,
  PanelLeftClose,
  PanelLeftOpen,
  RefreshCw,
  Settings,
  Sun,
  User as UserIcon,
  X,
} from 'lucide-react'
import { verticalDashboardPath } from '@core/routing/access'
import { isBuiltPath } from '@core/routing/builtRoutes'
import { useTheme } from '@core/theme'
import type { User } from '@core/types'
import { safeImageUrl } from '@ui/print/html'
import { cn } from '@ui/utils'
import { notificationAge } from '@core/notifications/notificationAge'
import { useLayoutContext } from './LayoutProvider'
import { countBadge, showsSettingsEntry } from './shellRules'
import { TourButton } from './ProductTour'

/** How long the refresh button spins. */
export const REFRESH_SPIN_MS = 600

/** Where the brand block leads. */
export function brandHomePath(user: User | null): string {
  switch (user?.role) {
    case 'super-admin':
      return '/super-admin'
    case 'admin':
      return verticalDashboardPath(user.primaryDashboard)
  }
  return (user?.permissionCodes ?? []).includes('rider_access') ? '/staff/rider/dashboard' : '/staff/profile'
}

function ImpersonationBanner() {
  const { activeBranch, handleStopImpersonating } = useLayoutContext()
  if (!activeBranch?.isSuperAdmin) return null
  return (
    <div className="sticky top-0 z-50 flex items-center justify-center gap-3 bg-orange-500 px-4 py-2 text-sm text-white">
      <span>
        You are currently managing: <strong>{activeBranch.name}</strong>
      </span>
      <button
        type="button"
        onClick={() => void handleStopImpersonating()}
        className="rounded-md bg-white px-3 py-1 text-xs font-semibold text-orange-600 hover:bg-orange-50"
      >
        Return to Super Admin
      </button>
    </div>
  )
}

function Brand() {
  const { user, branches, businessLogoUrl, displayBusiness, displayRole } = useLayoutContext()
  const logo = safeImageUrl(businessLogoUrl)
  const content = (
    <>
      {logo ? (
        <img src={logo} alt="Logo" className="size-8 rounded object-contain" />
      ) : (
        <img src="/newlogo.png" alt="Tolvaro" className="size-8 object-contain" />
      )}
      <span className="min-w-0 text-left">
        <span className="block truncate text-lg font-bold leading-tight text-gray-900">{displayBusiness}</span>
        <span className="block truncate text-xs text-gray-500">{displayRole}</span>
      </span>
    </>
  )
  const classes = 'flex min-w-0 items-center gap-3'
  if (user?.role === 'admin' && branches.length > 1) {
    return (
      <button type="button" className={classes}>
        {content}
      </button>
    )
  }
  return (
    <Link to={brandHomePath(user)} className={classes}>
      {content}
    </Link>
  )
}

function RefreshButton() {
  const { triggerRefresh } = useLayoutContext()
  const [spinning, setSpinning] = useState(false)
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null)
  useEffect(() => () => {
    if (timer.current) clearTimeout(timer.current)
  }, [])
  return (
    <button
      type="button"
      title="Refresh page"
      aria-label="Refresh page"
      disabled={spinning}
      onClick={() => {
        setSpinning(true)
        triggerRefresh()
        timer.current = setTimeout(() => setSpinning(false), REFRESH_SPIN_MS)
      }}
      className="hidden size-9 items-center justify-center rounded-md text-gray-600 hover:bg-gray-100 disabled:opacity-60 sm:inline-flex"
    >
      <RefreshCw className={cn('size-5', spinning && 'animate-spin')} />
    </button>
  )
}

function ThemeButton() {
  const { theme, toggleTheme } = useTheme()
  const dark = theme === 'dark'
  const label = dark ? 'Switch to light mode' : 'Switch to dark mode'
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      onClick={toggleTheme}
      className="inline-flex size-9 items-center justify-center rounded-md text-gray-600 hover:bg-gray-100"
    >
      {dark ? <Sun className="size-5" /> : <Moon className="size-5" />}
    </button>
  )
}

export function NotificationBell() {
  const { notifOpen, setNotifOpen, notifRef, notifications, unreadCount, notifLoading, handleNotifClick, handleMarkAllRead } =
    useLayoutContext()
  const badge = countBadge(unreadCount)
  return (
    <div ref={notifRef} className="relative">
      <button
        type="button"
        aria-label={badge ? `Notifications, ${badge} unread` : 'Notifications'}
        aria-expanded={notifOpen}
        onClick={() => setNotifOpen((open) => !open)}
        className="relative inline-flex size-9 items-center justify-center rounded-md text-gray-600 hover:bg-gray-100"
      >
        <Bell className="size-5" />
        {badge && (
          <span
            data-testid="unread-badge"
            className="absolute -right-1 -top-1 flex min-w-5 items-center justify-center rounded-full bg-red-500 px-1 text-[10px] font-bold leading-5 text-white"
          >
            {badge}
          </span>
        )}
      </button>
      {notifOpen && (
        <div
          role="dialog"
          aria-label="Notifications"
          className="absolute right-0 z-50 mt-2 w-80 overflow-hidden rounded-lg border border-gray-200 bg-white shadow-lg"
        >
          <div className="flex items-center justify-between border-b border-gray-200 px-4 py-3">
            <div className="flex items-center gap-2">
              <h3 className="font-semibold text-gray-900">Notifications</h3>
              {unreadCount > 0 && (
                <span className="rounded-full bg-red-500 px-2 py-0.5 text-xs font-medium text-white">{unreadCount} new</span>
              )}
            </div>
            {unreadCount > 0 && (
              <button type="button" onClick={handleMarkAllRead} className="text-xs font-medium text-blue-600 hover:underline">
                Mark all read
              </button>
            )}
          </div>
          <div className="max-h-96 overflow-y-auto">
            {notifLoading ? (
              <p className="px-4 py-6 text-center text-sm text-gray-500">Loading...</p>
            ) : notifications.length === 0 ? (
              <p className="px-4 py-6 text-center text-sm text-gray-500">No notifications yet</p>
            ) : (
              <ul>
                {notifications.map((n) => (
                  <li key={n.id}>
                    <button
                      type="button"
                      onClick={() => handleNotifClick(n.id, n.isRead)}
                      className={cn(
                        'flex w-full gap-3 border-b border-gray-100 px-4 py-3 text-left hover:bg-gray-50',
                        !n.isRead && 'bg-blue-50',
                      )}
                    >
                      <span
                        aria-hidden
                        className={cn('mt-1.5 size-2 shrink-0 rounded-full', n.isRead ? 'bg-transparent' : 'bg-blue-500')}
                      />
                      <span className="min-w-0 flex-1">
                        <span className="block truncate text-sm font-medium text-gray-900">{n.title}</span>
                        <span className="line-clamp-2 text-xs text-gray-600">{n.message}</span>
                        <span className="mt-1 block text-[11px] text-gray-400">{notificationAge(n.insertedDate)}</span>
                      </span>
                    </button>
                  </li>
                ))}
              </ul>
            )}
          </div>
        </div>
      )}
    </div>
  )
}

function UserMenu() {
  const {
    user,
    userMenuOpen,
    setUserMenuOpen,
    userMenuRef,
    profileImg,
    displayName,
    displayBusiness,
    displayRole,
    profilePath,
    settingsPath,
    handleLogout,
  } = useLayoutContext()
  const avatar = safeImageUrl(profileImg)
  const close = () => setUserMenuOpen(false)
  return (
    <div ref={userMenuRef} className="relative">
      <button
        type="button"
        aria-expanded={userMenuOpen}
        onClick={() => setUserMenuOpen((open) => !open)}
        className="flex items-center gap-2 rounded-md px-2 py-1 hover:bg-gray-100"
      >
        {/* Named by what it shows (the business, the name and the role) after what it is. */}
        <span className="sr-only">User menu</span>
        <span className="hidden text-right sm:block">
          <span className="block max-w-40 truncate text-sm font-medium text-gray-900">{displayBusiness}</span>
          <span className="block max-w-40 truncate text-xs text-gray-500">
            {displayName} · {displayRole}
          </span>
        </span>
        {avatar ? (
          <img src={avatar} alt="" className="size-8 rounded-full object-cover" />
        ) : (
          <span className="flex size-8 items-center justify-center rounded-full bg-blue-600 text-white">
            <UserIcon className="size-4" />
          </span>
        )}
        <ChevronDown className="size-4 text-gray-500" />
      </button>
      {userMenuOpen && (
        <div role="menu" className="absolute right-0 z-50 mt-2 w-52 rounded-lg border border-gray-200 bg-white py-1 shadow-lg">
          <div className="border-b border-gray-100 px-4 py-2">
            <p className="truncate text-sm font-medium text-gray-900">{displayName}</p>
            <p className="truncate text-xs text-gray-500">{displayRole}</p>
          </div>
          {isBuiltPath(profilePath) && (
            <Link role="menuitem" to={profilePath} onClick={close} className="flex items-center gap-2 px-4 py-2 text-sm text-gray-700 hover:bg-gray-100">
              <UserIcon className="size-4" /> Profile
            </Link>
          )}
          {showsSettingsEntry(user) && isBuiltPath(settingsPath) && (
            <Link role="menuitem" to={settingsPath} onClick={close} className="flex items-center gap-2 px-4 py-2 text-sm text-gray-700 hover:bg-gray-100">
              <Settings className="size-4" /> Settings
            </Link>
          )}
          <hr className="my-1 border-gray-100" />
          <button
            type="button"
            role="menuitem"
            onClick={() => {
              close()
              handleLogout()
            }}
            className="flex w-full items-center gap-2 px-4 py-2 text-left text-sm text-red-600 hover:bg-red-50"
          >
            <LogOut className="size-4" /> Logout
          </button>
        </div>
      )}
    </div>
  )
}

export function TopBar() {
  const { sidebarOpen, setSidebarOpen, sidebarCollapsed, setSidebarCollapsed } = useLayoutContext()
  return (
    <>
      <ImpersonationBanner />
      <header className="sticky top-0 z-40 flex h-[73px] shrink-0 items-center gap-3 border-b border-gray-200 bg-white px-4">
        <button
          type="button"
          aria-label={sidebarOpen ? 'Close menu' : 'Open menu'}
          onClick={() => setSidebarOpen((open) => !open)}
          className="inline-flex size-9 items-center justify-center rounded-md text-gray-600 hover:bg-gray-100 lg:hidden"
        >
          {sidebarOpen ? <X className="size-5" /> : <Menu className="size-5" />}
        </button>
        <Brand />
        <button
          type="button"
          title={sidebarCollapsed ? 'Expand sidebar' : 'Collapse sidebar'}
          aria-label={sidebarCollapsed ? 'Expand sidebar' : 'Collapse sidebar'}
          onClick={() => setSidebarCollapsed((c) => !c)}
          className="hidden size-8 items-center justify-center rounded-md text-gray-500 hover:bg-gray-100 lg:inline-flex"
        >
          {sidebarCollapsed ? <PanelLeftOpen className="size-4" /> : <PanelLeftClose className="size-4" />}
        </button>
        <div className="ml-auto flex items-center gap-1">
          <TourButton />
          <RefreshButton />
          <ThemeButton />
          <NotificationBell />
          <UserMenu />
        </div>
      </header>
    </>
  )
}
