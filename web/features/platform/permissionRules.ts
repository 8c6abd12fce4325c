// Rules over the permission records of GET /super-admin/permissions: what the type picker offers and in
// which groups, how the role page groups them, and the type card's short list.

export interface PermissionRecord {
  id: string
  code: string
  name: string
  description?: string | null
  category?: string | null
}

export interface PermissionGroup {
  category: string
  records: PermissionRecord[]
}

const hiddenCategories = new Set(['social_media', 'super_admin'])
const hiddenCodes = new Set(['access_whatsapp', 'access_facebook', 'access_instagram'])
const leadingGroups = ['modules', 'vendor', 'sales', 'inventory', 'hrms', 'tickets', 'reporting', 'integrations']

/** Social-media and platform codes are never offered for a business type. */
export function offeredInPicker(record: PermissionRecord): boolean {
  const category = record.category ?? ''
  if (hiddenCategories.has(category) || hiddenCodes.has(record.code)) return false
  return !(category === 'modules' && record.name.toLowerCase().includes('social'))
}

function matches(record: PermissionRecord, text: string): boolean {
  return [record.name, record.description, record.code, record.category].some((value) => (value ?? '').toLowerCase().includes(text))
}

function groupRank(category: string): number {
  const at = leadingGroups.indexOf(category.toLowerCase())
  return at === -1 ? leadingGroups.length : at
}

/**
 * The picker's groups for a search text: offered records whose name, description, code or category holds
 * the trimmed text (any case), grouped by category ("Other" when missing), the leading groups first in
 * their fixed order, then the rest alphabetically.
 */
export function pickerGroups(permissions: readonly PermissionRecord[], search: string): PermissionGroup[] {
  const text = search.trim().toLowerCase()
  const groups = new Map<string, PermissionRecord[]>()
  for (const record of permissions) {
    if (!offeredInPicker(record) || (text && !matches(record, text))) continue
    const category = record.category || 'Other'
    const list = groups.get(category)
    if (list) list.push(record)
    else groups.set(category, [record])
  }
  return [...groups.entries()]
    .map(([category, records]) => ({ category, records }))
    .sort((a, b) => groupRank(a.category) - groupRank(b.category) || a.category.localeCompare(b.category))
}

/** Groups by the raw category key ("other" when missing), in order of first appearance. */
export function groupByCategoryKey(permissions: readonly PermissionRecord[]): PermissionGroup[] {
  const groups: PermissionGroup[] = []
  for (const record of permissions) {
    const category = record.category || 'other'
    const group = groups.find((g) => g.category === category)
    if (group) group.records.push(record)
    else groups.push({ category, records: [record] })
  }
  return groups
}

/** The first three names and how many more there are. */
export function shortPermissionList(names: readonly string[]): { shown: string[]; more: number } {
  return { shown: names.slice(0, 3), more: Math.max(0, names.length - 3) }
}

/** A description longer than this is cut to two lines and shown whole in a tooltip. */
export const LONG_DESCRIPTION = 55
