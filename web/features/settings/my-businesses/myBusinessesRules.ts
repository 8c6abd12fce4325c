// The businesses page's rules: the list, its search and pages, the active card and the export rows.
import type { Branch } from '@core/types'
import type { BusinessBranch } from './myBusinessesSlice'

export const CARDS_PER_PAGE = 11

/** The main business followed by its branches. */
export function businessEntries(main: BusinessBranch | null, branches: BusinessBranch[]): BusinessBranch[] {
  return main ? [main, ...branches] : [...branches]
}

/** The entries whose name or location holds the text, ignoring case; all of them for a blank text. */
export function searchEntries(entries: BusinessBranch[], text: string): BusinessBranch[] {
  const wanted = text.trim().toLowerCase()
  if (!wanted) return entries
  return entries.filter((e) => e.name.toLowerCase().includes(wanted) || (e.country ?? '').toLowerCase().includes(wanted))
}

export function pageCount(count: number): number {
  return Math.max(1, Math.ceil(count / CARDS_PER_PAGE))
}

/** The cards of a page (from 1). */
export function entriesOnPage(entries: BusinessBranch[], page: number): BusinessBranch[] {
  return entries.slice((page - 1) * CARDS_PER_PAGE, page * CARDS_PER_PAGE)
}

/** Whether the card is the business being worked in: the main one unless a branch is active. */
export function isActiveEntry(entry: BusinessBranch, activeBranch: Branch | null): boolean {
  if (entry.isMain) return !activeBranch || activeBranch.isMain === true || String(activeBranch.id) === entry.id
  return !!activeBranch && activeBranch.isMain !== true && String(activeBranch.id) === entry.id
}

export const exportHeaders = ['Name', 'Type', 'Status', 'Main']

export function exportRows(entries: BusinessBranch[]): string[][] {
  return entries.map((e) => [e.name, e.businessType || '—', e.status, e.isMain ? 'Yes' : 'No'])
}

export function statusBadgeClasses(status: string): string {
  if (status === 'Active') return 'bg-green-100 text-green-800 dark:bg-green-950/50 dark:text-green-300'
  if (status === 'Blocked') return 'bg-gray-200 text-gray-800 dark:bg-gray-700 dark:text-gray-200'
  return 'bg-gray-100 text-gray-500 dark:bg-gray-800 dark:text-gray-400'
}
