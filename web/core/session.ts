// The session that survives a restart: access token, signed-in user and active branch in local storage.
import type { Branch, User } from '@core/types'

export const STORAGE_KEYS = {
  accessToken: 'pos_access_token',
  user: 'pos_user',
  activeBranch: 'pos_active_branch',
  originalToken: 'pos_original_token',
  theme: 'app-theme',
  currency: 'biz_currency',
  feedbackDismissedUntil: 'tolvaro_feedback_dismissed_until',
  announcementDismissed: 'tolvaro_announcement_dismissed',
} as const

function storage(): Storage | null {
  try {
    return typeof window !== 'undefined' && window.localStorage ? window.localStorage : null
  } catch {
    return null
  }
}

function readJson<T>(key: string): T | null {
  try {
    const text = storage()?.getItem(key)
    if (!text) return null
    const value: unknown = JSON.parse(text)
    return value && typeof value === 'object' ? (value as T) : null
  } catch {
    return null
  }
}

export function getAccessToken(): string | null {
  try {
    return storage()?.getItem(STORAGE_KEYS.accessToken) ?? null
  } catch {
    return null
  }
}

/** Writes the token, or removes it for an empty or missing one. */
export function setAccessToken(token?: string | null): void {
  const store = storage()
  if (!store) return
  if (token) store.setItem(STORAGE_KEYS.accessToken, token)
  else store.removeItem(STORAGE_KEYS.accessToken)
}

export function readStoredUser(): User | null {
  return readJson<User>(STORAGE_KEYS.user)
}

export function persistUser(user: User | null): void {
  const store = storage()
  if (!store) return
  if (user) store.setItem(STORAGE_KEYS.user, JSON.stringify(user))
  else store.removeItem(STORAGE_KEYS.user)
}

export function readStoredBranch(): Branch | null {
  return readJson<Branch>(STORAGE_KEYS.activeBranch)
}

export function persistBranch(branch: Branch | null): void {
  const store = storage()
  if (!store) return
  if (branch) store.setItem(STORAGE_KEYS.activeBranch, JSON.stringify(branch))
  else store.removeItem(STORAGE_KEYS.activeBranch)
}

/** Ends the session in this browser: every key of local storage goes, preferences included. */
export function clearLocalStorage(): void {
  try {
    storage()?.clear()
  } catch {
    // storage unavailable: nothing to clear
  }
}
