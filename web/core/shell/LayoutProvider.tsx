// The shell's state and the background work every signed-in user needs: the profile refresh, the
// avatar, the fallback logo, the branch list and the unread-notification count.
import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
  type Dispatch,
  type ReactNode,
  type RefObject,
  type SetStateAction,
} from 'react'
import { useLocation, useNavigate } from 'react-router'
import { apiFetch } from '@core/api'
import { logout } from '@core/auth/authSlice'
import { returnFromBusiness } from '@core/auth/actingAsBusiness'
import { refreshProfile } from '@core/auth/authThunks'
import { setBranches } from '@core/branchSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import type { Branch, User } from '@core/types'
import {
  fetchNotifications,
  fetchUnreadCount,
  markAllRead,
  markRead,
  type NotificationRecord,
} from '@core/notifications/notificationsSlice'
import { usePushRegistration } from '@core/push/usePushRegistration'
import { buildNavItems, type NavItem } from './navigation'
import {
  displayBusiness as businessLabel,
  displayName as nameLabel,
  displayRole as roleLabel,
  effectivePermissions as effectiveCodes,
  expandedGroupsFor,
  inBranchMode as branchMode,
  profilePath as profilePathFor,
  settingsPath as settingsPathFor,
  sidebarItems as withoutMainOnlyItems,
} from './shellRules'

/** How often the bell's count is re-read while a user is signed in. */
export const UNREAD_POLL_MS = 30_000

export interface LayoutContextValue {
  sidebarOpen: boolean
  setSidebarOpen: Dispatch<SetStateAction<boolean>>
  sidebarCollapsed: boolean
  setSidebarCollapsed: Dispatch<SetStateAction<boolean>>
  notifOpen: boolean
  setNotifOpen: Dispatch<SetStateAction<boolean>>
  userMenuOpen: boolean
  setUserMenuOpen: Dispatch<SetStateAction<boolean>>
  branchOpen: boolean
  setBranchOpen: Dispatch<SetStateAction<boolean>>
  notifRef: RefObject<HTMLDivElement>
  userMenuRef: RefObject<HTMLDivElement>
  branchRef: RefObject<HTMLDivElement>
  expandedMenus: string[]
  setExpandedMenus: Dispatch<SetStateAction<string[]>>
  user: User | null
  profileImg: string | null
  businessLogoUrl: string | null
  notifications: NotificationRecord[]
  unreadCount: number
  notifLoading: boolean
  activeBranch: Branch | null
  branches: Branch[]
  effectivePermissions: string[]
  inBranchMode: boolean
  sidebarItems: NavItem[]
  displayName: string
  displayBusiness: string
  displayRole: string
  profilePath: string
  settingsPath: string
  handleLogout: () => void
  handleNotifClick: (id: string, isRead: boolean) => void
  handleMarkAllRead: () => void
  handleStopImpersonating: () => Promise<void>
  refreshBranches: () => Promise<void>
  refreshKey: number
  triggerRefresh: () => void
}

const LayoutContext = createContext<LayoutContextValue | null>(null)

export function useLayoutContext(): LayoutContextValue {
  const value = useContext(LayoutContext)
  if (!value) throw new Error('useLayoutContext must be used inside LayoutProvider')
  return value
}

interface BranchesAnswer {
  main?: { id: string | number; name: string } | null
  branches?: Array<{ id: string | number; name: string }> | null
}

/** The switcher's list: the main business first, then its branches. */
export function branchListOf(data: BranchesAnswer | null | undefined): Branch[] {
  const list: Branch[] = []
  if (data?.main) list.push({ id: data.main.id, name: data.main.name, isMain: true, isSuperAdmin: false })
  for (const b of data?.branches ?? []) list.push({ id: b.id, name: b.name, isMain: false, isSuperAdmin: false })
  return list
}

async function readData<T>(path: string): Promise<T | null> {
  try {
    const response = await apiFetch(path)
    if (!response.ok) return null
    const body = (await response.json()) as { data?: T } | null
    return body?.data ?? null
  } catch {
    return null
  }
}

/** Closes a popup when a press lands outside its element. */
function useOutsidePress(open: boolean, ref: RefObject<HTMLElement>, close: () => void) {
  useEffect(() => {
    if (!open) return
    const onDown = (event: MouseEvent) => {
      const element = ref.current
      if (element && event.target instanceof Node && !element.contains(event.target)) close()
    }
    document.addEventListener('mousedown', onDown)
    return () => document.removeEventListener('mousedown', onDown)
  }, [open, ref, close])
}

export function LayoutProvider({ children, businessName = 'Business' }: { children: ReactNode; businessName?: string }) {
  const dispatch = useAppDispatch()
  const navigate = useNavigate()
  const { pathname } = useLocation()
  const user = useAppSelector((state) => state.auth.user)
  const activeBranch = useAppSelector((state) => state.branch.activeBranch)
  const branches = useAppSelector((state) => state.branch.branches)
  const notifications = useAppSelector((state) => state.notifications.notifications)
  const unreadCount = useAppSelector((state) => state.notifications.unreadCount)
  const notifLoading = useAppSelector((state) => state.notifications.loading)
  const settingsRecord = useAppSelector((state) => state.admin.settings.settings)

  const [sidebarOpen, setSidebarOpen] = useState(false)
  const [sidebarCollapsed, setSidebarCollapsed] = useState(false)
  const [notifOpen, setNotifOpen] = useState(false)
  const [userMenuOpen, setUserMenuOpen] = useState(false)
  const [branchOpen, setBranchOpen] = useState(false)
  const [expandedMenus, setExpandedMenus] = useState<string[]>([])
  const [profileImg, setProfileImg] = useState<string | null>(null)
  const [fetchedLogo, setFetchedLogo] = useState<string | null>(null)
  const [refreshKey, setRefreshKey] = useState(0)
  const notifRef = useRef<HTMLDivElement>(null)
  const userMenuRef = useRef<HTMLDivElement>(null)
  const branchRef = useRef<HTMLDivElement>(null)

  const userId = user?.id
  const role = user?.role
  const mayListBranches = role === 'admin' || (user?.permissionCodes ?? []).includes('manage_businesses')

  // Answers that arrive after the shell went away are dropped.
  const mounted = useRef(true)
  useEffect(() => {
    mounted.current = true
    return () => {
      mounted.current = false
    }
  }, [])

  // Profile refresh and the avatar, once per signed-in user.
  useEffect(() => {
    if (userId === undefined || userId === null) return
    void dispatch(refreshProfile())
    void readData<{ profileImg?: string | null }>('/user/profile').then((data) => {
      if (mounted.current && data && data.profileImg !== undefined) setProfileImg(data.profileImg || null)
    })
  }, [dispatch, userId])

  // The fallback logo of an owner, until the settings slice holds a record.
  useEffect(() => {
    if (role !== 'admin') return
    void readData<{ logoUrl?: string | null }>('/admin/settings').then((data) => {
      if (mounted.current && data) setFetchedLogo(data.logoUrl || null)
    })
  }, [role, userId])

  const refreshBranches = useCallback(async () => {
    if (!mayListBranches) return
    const data = await readData<BranchesAnswer>('/admin/branches')
    if (mounted.current && data) dispatch(setBranches(branchListOf(data)))
  }, [dispatch, mayListBranches])

  useEffect(() => {
    void refreshBranches()
  }, [refreshBranches, userId])

  // The bell's count: at once, then every 30 seconds, restarted for another user.
  useEffect(() => {
    if (userId === undefined || userId === null) return
    void dispatch(fetchUnreadCount())
    const timer = setInterval(() => void dispatch(fetchUnreadCount()), UNREAD_POLL_MS)
    return () => clearInterval(timer)
  }, [dispatch, userId])

  // The Firebase identity and foreground push messages.
  usePushRegistration()

  // The list, each time the bell opens.
  useEffect(() => {
    if (notifOpen && userId !== undefined && userId !== null) void dispatch(fetchNotifications({ page: 1, limit: 20 }))
  }, [dispatch, notifOpen, userId])

  const closeNotif = useCallback(() => setNotifOpen(false), [])
  const closeUserMenu = useCallback(() => setUserMenuOpen(false), [])
  const closeBranch = useCallback(() => setBranchOpen(false), [])
  useOutsidePress(branchOpen, branchRef, closeBranch)
  useOutsidePress(notifOpen, notifRef, closeNotif)
  useOutsidePress(userMenuOpen, userMenuRef, closeUserMenu)

  const effectivePermissions = useMemo(() => effectiveCodes(user, activeBranch), [user, activeBranch])
  const inBranchMode = branchMode(activeBranch)
  const sidebarItems = useMemo(
    () =>
      withoutMainOnlyItems(
        buildNavItems(
          role || 'admin',
          effectivePermissions,
          activeBranch?.isSuperAdmin ?? false,
          user?.businessPermissionCodes,
          user?.primaryDashboard,
        ),
        inBranchMode,
      ),
    [role, effectivePermissions, activeBranch?.isSuperAdmin, user?.businessPermissionCodes, user?.primaryDashboard, inBranchMode],
  )

  // The groups holding the current page open; the others close.
  const itemsRef = useRef(sidebarItems)
  itemsRef.current = sidebarItems
  useEffect(() => {
    setExpandedMenus(expandedGroupsFor(pathname, itemsRef.current))
  }, [pathname])

  const handleLogout = useCallback(() => {
    dispatch(logout())
  }, [dispatch])
  const handleNotifClick = useCallback(
    (id: string, isRead: boolean) => {
      if (!isRead) void dispatch(markRead(id))
    },
    [dispatch],
  )
  const handleMarkAllRead = useCallback(() => void dispatch(markAllRead()), [dispatch])
  const handleStopImpersonating = useCallback(async () => {
    await returnFromBusiness(dispatch, navigate)
  }, [dispatch, navigate])
  const triggerRefresh = useCallback(() => setRefreshKey((k) => k + 1), [])

  const businessLogoUrl = settingsRecord ? settingsRecord.logoUrl || null : fetchedLogo

  const value: LayoutContextValue = {
    sidebarOpen,
    setSidebarOpen,
    sidebarCollapsed,
    setSidebarCollapsed,
    notifOpen,
    setNotifOpen,
    userMenuOpen,
    setUserMenuOpen,
    branchOpen,
    setBranchOpen,
    notifRef,
    userMenuRef,
    branchRef,
    expandedMenus,
    setExpandedMenus,
    user,
    profileImg,
    businessLogoUrl,
    notifications,
    unreadCount,
    notifLoading,
    activeBranch,
    branches,
    effectivePermissions,
    inBranchMode,
    sidebarItems,
    displayName: nameLabel(user),
    displayBusiness: businessLabel(activeBranch, user, businessName),
    displayRole: roleLabel(user),
    profilePath: profilePathFor(role),
    settingsPath: settingsPathFor(role),
    handleLogout,
    handleNotifClick,
    handleMarkAllRead,
    handleStopImpersonating,
    refreshBranches,
    refreshKey,
    triggerRefresh,
  }
  return <LayoutContext.Provider value={value}>{children}</LayoutContext.Provider>
}
