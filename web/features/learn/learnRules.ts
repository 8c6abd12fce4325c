// The rules of the learn pages: which guides the hub shows, how a stored guide and a built-in one make a
// page, the manager's entries and badges, and the editor's form and save payload.
import { defaultGuideLook, getLearnGuide, type BuiltInGuide, type GuideItem } from '@core/learn/learnGuides'
import type { User } from '@core/types'
import { learnGuideGroups, learnGuideKeys, type GuideKeyEntry } from './learnGuideKeys'

export interface GuideScreenshot {
  url: string
  label: string
}

/** A guide kept on the server. */
export interface LearnGuide {
  key: string
  label?: string
  guideGroup?: string
  title?: string
  subtitle?: string
  overview?: string
  videoUrl?: string
  tutorialUrl?: string
  screenshots?: GuideScreenshot[]
  cards?: GuideItem[]
  steps?: GuideItem[]
  requiredPermissions?: string[]
}

export type Portal = '/admin' | '/super-admin'

/** An address fit to open or draw: http(s) only; anything else (javascript:, data:, …) counts as none. */
export function safeLink(value: unknown): string | null {
  if (typeof value !== 'string') return null
  const v = value.trim()
  if (!/^https?:\/\//i.test(v)) return null
  try {
    const u = new URL(v)
    return u.protocol === 'http:' || u.protocol === 'https:' ? u.href : null
  } catch {
    return null
  }
}

const catalogueKeys = new Set(learnGuideKeys.map((e) => e.key))

/** Stored guides outside the catalogue that carry a label and a group. */
export function customGuides(stored: LearnGuide[]): LearnGuide[] {
  return stored.filter((g) => !catalogueKeys.has(g.key) && !!g.label?.trim() && !!g.guideGroup?.trim())
}

const shares = (a: readonly string[], b: readonly string[]) => a.some((code) => b.includes(code))

/** Whether a viewer whose codes are `codes` passes a stored restriction. */
function passesRestriction(restriction: string[] | undefined, codes: string[]): boolean {
  return !restriction?.length || codes.length === 0 || shares(restriction, codes)
}

export function showsEntry(entry: GuideKeyEntry, user: User | null, restrictions: Record<string, string[]>): boolean {
  const dashboard = user?.primaryDashboard ?? ''
  if (entry.allowedDashboards?.length && !entry.allowedDashboards.includes(dashboard)) return false
  const codes = user?.permissionCodes ?? []
  if (entry.requiredAnyPerm?.length && !shares(entry.requiredAnyPerm, [...codes, ...(user?.businessPermissionCodes ?? [])])) {
    return false
  }
  return passesRestriction(restrictions[entry.key], codes)
}

export interface HubCard {
  key: string
  label: string
  title: string
  subtitle: string
  icon: BuiltInGuide['icon']
  color: string
  bgColor: string
}

export interface HubGroup {
  group: string
  cards: HubCard[]
}

export const adminHubGroups = [
  'Core',
  'Finance & Projects',
  'Staff & Roles',
  'HRMS',
  'Restaurant',
  'Medical',
  'Social Media',
  'Factory & Pharmacy',
  'Settings',
]

const COMING_SOON = 'Guide coming soon — check back after content is added.'

function cardOf(key: string, label: string, stored?: LearnGuide): HubCard {
  const built = getLearnGuide(key)
  const look = built ?? defaultGuideLook
  return {
    key,
    label,
    title: built?.title || stored?.title || label,
    subtitle: built?.subtitle || stored?.subtitle || COMING_SOON,
    icon: look.icon,
    color: look.color,
    bgColor: look.bgColor,
  }
}

/** The restrictions of the stored guides that have one, by key. */
export function restrictionsOf(stored: LearnGuide[]): Record<string, string[]> {
  const out: Record<string, string[]> = {}
  for (const g of stored) if (g.requiredPermissions?.length) out[g.key] = g.requiredPermissions
  return out
}

/**
 * The hub's sections. Under "/super-admin" only "Super Admin"; under "/admin" the business groups in their
 * order. Custom guides follow the catalogue's cards of their group; a group the catalogue lacks becomes a
 * section of its own after the others.
 */
export function hubGroups(portal: Portal, user: User | null, stored: LearnGuide[]): HubGroup[] {
  const restrictions = restrictionsOf(stored)
  const order = portal === '/super-admin' ? ['Super Admin'] : [...adminHubGroups]
  const custom = customGuides(stored).filter((g) =>
    portal === '/super-admin' ? g.guideGroup === 'Super Admin' : passesRestriction(g.requiredPermissions, user?.permissionCodes ?? []),
  )
  if (portal === '/admin') {
    for (const g of custom) {
      const group = g.guideGroup!.trim()
      if (!order.includes(group) && group !== 'Super Admin') order.push(group)
    }
  }
  return order
    .map((group) => ({
      group,
      cards: [
        ...learnGuideKeys
          .filter((e) => e.group === group && (portal === '/super-admin' || showsEntry(e, user, restrictions)))
          .map((e) => cardOf(e.key, e.label)),
        ...custom.filter((g) => g.guideGroup!.trim() === group).map((g) => cardOf(g.key, g.label!.trim(), g)),
      ],
    }))
    .filter((g) => g.cards.length > 0)
}

// ------------------------------------------------------------------------------------------ guide page

export interface GuideView {
  title: string
  subtitle: string
  overview: string
  icon: BuiltInGuide['icon']
  color: string
  bgColor: string
  videoUrl: string | null
  tutorialUrl: string | null
  cards: GuideItem[]
  steps: GuideItem[]
  screenshots: GuideScreenshot[]
  screenshotLabel: string
  screenshotDescription: string
}

/** The page of a key: stored text over built-in text field by field; null when there is neither. */
export function guideView(stored: LearnGuide | null, built: BuiltInGuide | null): GuideView | null {
  if (!stored && !built) return null
  const look = built ?? defaultGuideLook
  return {
    title: stored?.title || built?.title || '',
    subtitle: stored?.subtitle || built?.subtitle || '',
    overview: stored?.overview || built?.overview || '',
    icon: look.icon,
    color: look.color,
    bgColor: look.bgColor,
    videoUrl: safeLink(stored?.videoUrl),
    tutorialUrl: safeLink(stored?.tutorialUrl),
    cards: stored?.cards?.length ? stored.cards : (built?.cards ?? []),
    steps: stored?.steps?.length ? stored.steps : (built?.steps ?? []),
    screenshots: (stored?.screenshots ?? []).filter((s) => safeLink(s.url)),
    screenshotLabel: built?.screenshotLabel || 'Screenshot',
    screenshotDescription: built?.screenshotDescription || 'Screenshot coming soon',
  }
}

// ------------------------------------------------------------------------------------------ manager

/** Lower case; every character outside a–z, 0–9 and "-" becomes "-"; runs of "-" become one. */
export function sanitiseGuideKey(typed: string): string {
  return typed
    .toLowerCase()
    .replace(/[^a-z0-9-]/g, '-')
    .replace(/-+/g, '-')
}

export interface ManagerEntry {
  key: string
  label: string
  group: string
  custom: boolean
}

export function managerEntries(stored: LearnGuide[]): ManagerEntry[] {
  return [
    ...learnGuideKeys.map((e) => ({ key: e.key, label: e.label, group: e.group, custom: false })),
    ...customGuides(stored).map((g) => ({ key: g.key, label: g.label!.trim(), group: g.guideGroup!.trim(), custom: true })),
  ]
}

export type GuideBadge = 'Custom' | 'Customised' | 'Default' | 'Empty'

export function badgeOf(entry: ManagerEntry, stored: LearnGuide | undefined): GuideBadge {
  if (entry.custom) return 'Custom'
  if (stored) return 'Customised'
  return getLearnGuide(entry.key) ? 'Default' : 'Empty'
}

/** "All", the catalogue's groups, then the custom guides' groups, without repeats. */
export function filterChips(entries: ManagerEntry[]): string[] {
  return ['All', ...new Set([...learnGuideGroups, ...entries.filter((e) => e.custom).map((e) => e.group)])]
}

export function filterEntries(entries: ManagerEntry[], chip: string, search: string): ManagerEntry[] {
  const text = search.trim().toLowerCase()
  return entries.filter(
    (e) =>
      (chip === 'All' || e.group === chip) &&
      (!text || e.label.toLowerCase().includes(text) || e.key.toLowerCase().includes(text)),
  )
}

export const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`

export interface GuideForm {
  title: string
  subtitle: string
  overview: string
  videoUrl: string
  tutorialUrl: string
  screenshots: GuideScreenshot[]
  cards: GuideItem[]
  steps: GuideItem[]
  requiredPermissions: string[]
}

export const MAX_SCREENSHOTS = 8

const blankItems = (): GuideItem[] => [0, 1, 2].map(() => ({ title: '', description: '' }))
const copyItems = (items: GuideItem[]) => items.map((i) => ({ title: i.title ?? '', description: i.description ?? '' }))

/** The editor's starting form: the stored guide, else the built-in one, else empty. */
export function editorForm(stored: LearnGuide | undefined, built: BuiltInGuide | null): GuideForm {
  const items = (own: GuideItem[] | undefined, builtIn: GuideItem[] | undefined) =>
    own?.length ? copyItems(own) : builtIn?.length ? copyItems(builtIn) : blankItems()
  return {
    title: stored?.title || built?.title || '',
    subtitle: stored?.subtitle || built?.subtitle || '',
    overview: stored?.overview || built?.overview || '',
    videoUrl: stored?.videoUrl ?? '',
    tutorialUrl: stored?.tutorialUrl ?? '',
    screenshots: (stored?.screenshots ?? []).map((s) => ({ url: s.url ?? '', label: s.label ?? '' })),
    cards: items(stored?.cards, built?.cards),
    steps: items(stored?.steps, built?.steps),
    requiredPermissions: [...(stored?.requiredPermissions ?? [])],
  }
}

/** What a save sends: empty texts left out, blank screenshots and empty cards and steps dropped. */
export function savePayload(key: string, form: GuideForm): Omit<LearnGuide, 'label' | 'guideGroup'> {
  const out: Omit<LearnGuide, 'label' | 'guideGroup'> = { key }
  for (const field of ['title', 'subtitle', 'overview', 'videoUrl', 'tutorialUrl'] as const) {
    const value = form[field].trim()
    if (value) out[field] = value
  }
  out.screenshots = form.screenshots.filter((s) => s.url.trim()).map((s) => ({ url: s.url.trim(), label: s.label.trim() }))
  const kept = (items: GuideItem[]) => items.filter((i) => i.title.trim() || i.description.trim())
  out.cards = kept(form.cards)
  out.steps = kept(form.steps)
  out.requiredPermissions = [...form.requiredPermissions]
  return out
}
