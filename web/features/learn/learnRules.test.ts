import { describe, expect, it } from 'vitest'
import { getLearnGuide, learnGuides } from '@core/learn/learnGuides'
import type { User } from '@core/types'
import { guidePermissionOptions, learnGuideGroups, learnGuideKeys } from './learnGuideKeys'
import {
  badgeOf,
  editorForm,
  filterChips,
  filterEntries,
  guideView,
  hubGroups,
  managerEntries,
  safeLink,
  sanitiseGuideKey,
  savePayload,
  type LearnGuide,
} from './learnRules'

const user = (u: Partial<User>): User => ({ id: 1, name: 'U', email: 'u@x', role: 'admin', ...u }) as User
const keysOf = (groups: ReturnType<typeof hubGroups>) => groups.flatMap((g) => g.cards.map((c) => `${g.group}:${c.key}`))
const has = (groups: ReturnType<typeof hubGroups>, group: string, key: string) => keysOf(groups).includes(`${group}:${key}`)

describe('the catalogue', () => {
  it('holds 82 entries in ten groups, "hrms-settings" in two', () => {
    expect(learnGuideKeys).toHaveLength(82)
    expect(learnGuideGroups).toEqual([
      'Core', 'Staff & Roles', 'HRMS', 'Restaurant', 'Medical', 'Social Media', 'Factory & Pharmacy', 'Finance & Projects', 'Settings', 'Super Admin',
    ])
    expect(learnGuideKeys.filter((e) => e.key === 'hrms-settings').map((e) => e.group)).toEqual(['HRMS', 'Settings'])
    expect(guidePermissionOptions).toHaveLength(12)
    expect(Object.keys(learnGuides)).toHaveLength(10)
    expect(getLearnGuide('sa-businesses')?.cards).toHaveLength(3)
    expect(getLearnGuide('sa-businesses')?.steps).toHaveLength(4)
    expect(getLearnGuide('toString')).toBeNull()
  })
})

describe('the hub', () => {
  const posRestricted: LearnGuide[] = [{ key: 'pos', requiredPermissions: ['manage_products'] }]

  it.each([
    ['an owner with no codes, beside a stored restriction', user({ role: 'admin', permissionCodes: [] }), true],
    ['staff holding the restricted code', user({ role: 'staff', permissionCodes: ['pos_sales', 'manage_products'] }), true],
    ['staff without it', user({ role: 'staff', permissionCodes: ['pos_sales', 'view_orders'] }), false],
  ])('POS for %s: %s', (_, viewer, shown) => {
    expect(has(hubGroups('/admin', viewer, posRestricted), 'Core', 'pos')).toBe(shown)
  })

  it.each([
    ['finance', 'Finance & Projects', 'finance-dashboard', true],
    ['pos', 'Finance & Projects', 'finance-dashboard', false],
    [undefined, 'Finance & Projects', 'finance-dashboard', false],
    ['hrms', 'HRMS', 'hrms-settings', true],
    ['hrms', 'Settings', 'hrms-settings', true],
    ['pos', 'Settings', 'hrms-settings', false],
  ])('vertical %s: %s %s shown %s', (dashboard, group, key, shown) => {
    expect(has(hubGroups('/admin', user({ primaryDashboard: dashboard }), []), group, key)).toBe(shown)
  })

  it('asks the business codes too for requiredAnyPerm', () => {
    const staff = user({ role: 'staff', permissionCodes: ['pos_sales'], businessPermissionCodes: ['access_restaurant'] })
    expect(has(hubGroups('/admin', staff, []), 'Restaurant', 'restaurant-menu')).toBe(true)
    expect(has(hubGroups('/admin', user({ businessPermissionCodes: [] }), []), 'Restaurant', 'restaurant-menu')).toBe(false)
  })

  it('orders the business groups, leaves out empty ones and the platform group', () => {
    const groups = hubGroups('/admin', user({ businessPermissionCodes: ['manage_projects', 'manage_attendance'] }), []).map((g) => g.group)
    expect(groups).toEqual(['Core', 'Finance & Projects', 'Staff & Roles', 'HRMS', 'Settings'])
  })

  it('shows only "Super Admin" under the platform, with its custom guides', () => {
    const stored: LearnGuide[] = [
      { key: 'sa-billing', label: 'Billing', guideGroup: 'Super Admin' },
      { key: 'loyalty-program', label: 'Loyalty Program', guideGroup: 'Core' },
    ]
    const groups = hubGroups('/super-admin', user({ role: 'support-staff', permissionCodes: [] }), stored)
    expect(groups.map((g) => g.group)).toEqual(['Super Admin'])
    expect(groups[0].cards).toHaveLength(17)
    expect(groups[0].cards.at(-1)).toMatchObject({ key: 'sa-billing', title: 'Billing' })
  })

  it('places custom guides after their group\'s cards, new groups at the end, under their restriction', () => {
    const stored: LearnGuide[] = [
      { key: 'loyalty-program', label: 'Loyalty Program', guideGroup: 'Core', subtitle: 'Points' },
      { key: 'gift-cards', label: 'Gift Cards', guideGroup: 'Sales' },
      { key: 'secret', label: 'Secret', guideGroup: 'Core', requiredPermissions: ['manage_payroll'] },
      { key: 'no-label', guideGroup: 'Core' },
    ]
    const staff = user({ role: 'staff', permissionCodes: ['pos_sales'] })
    const groups = hubGroups('/admin', staff, stored)
    const core = groups.find((g) => g.group === 'Core')!
    expect(core.cards.at(-1)).toMatchObject({ key: 'loyalty-program', title: 'Loyalty Program', subtitle: 'Points' })
    expect(keysOf(groups)).not.toContain('Core:secret')
    expect(keysOf(groups)).not.toContain('Core:no-label')
    expect(groups.at(-1)?.group).toBe('Sales')
    expect(groups.at(-1)?.cards[0].subtitle).toBe('Guide coming soon — check back after content is added.')
  })
})

describe('the guide page', () => {
  const built = getLearnGuide('pos')!

  it('takes each text from the stored guide, else the built-in one, else empty', () => {
    const v = guideView({ key: 'pos', title: 'Mine', overview: '', cards: [], steps: [{ title: 'S', description: 'D' }] }, built)!
    expect(v.title).toBe('Mine')
    expect(v.subtitle).toBe(built.subtitle)
    expect(v.overview).toBe(built.overview)
    expect(v.cards).toEqual(built.cards) // cards stored empty: the built-in ones
    expect(v.steps).toEqual([{ title: 'S', description: 'D' }])
    expect(v.color).toBe('text-green-600')
    const custom = guideView({ key: 'x', label: 'X', guideGroup: 'Core' }, null)!
    expect([custom.title, custom.subtitle, custom.overview, custom.bgColor]).toEqual(['', '', '', 'bg-blue-50'])
    expect([custom.screenshotLabel, custom.screenshotDescription]).toEqual(['Screenshot', 'Screenshot coming soon'])
    expect(guideView(null, null)).toBeNull()
  })

  it.each([
    ['https://v.example/embed/1', 'https://v.example/embed/1'],
    ['HTTP://v.example/a', 'http://v.example/a'],
    ['javascript:alert(1)', null],
    [' javascript:alert(1)', null],
    ['data:text/html,x', null],
    ['//evil.example', null],
    ['', null],
  ])('treats %s as the link %s', (url, link) => {
    expect(safeLink(url)).toBe(link)
    expect(guideView({ key: 'pos', videoUrl: url, screenshots: [{ url, label: '' }] }, built)!.screenshots).toHaveLength(link ? 1 : 0)
  })
})

describe('the manager', () => {
  const stored: LearnGuide[] = [
    { key: 'pos', cards: [] },
    { key: 'loyalty-program', label: 'Loyalty Program', guideGroup: 'Core' },
    { key: 'gift-cards', label: 'Gift Cards', guideGroup: 'Sales' },
  ]
  const entries = managerEntries(stored)
  const find = (key: string) => entries.find((e) => e.key === key)!
  const byKey = new Map(stored.map((g) => [g.key, g]))

  it.each([
    ['pos', 'Customised'],
    ['orders', 'Default'],
    ['tickets', 'Empty'],
    ['loyalty-program', 'Custom'],
  ])('badges %s "%s"', (key, badge) => {
    expect(badgeOf(find(key), byKey.get(key))).toBe(badge)
  })

  it('lists the catalogue then the custom guides; chips add the custom groups once', () => {
    expect(entries).toHaveLength(84)
    expect(entries.slice(-2).map((e) => e.key)).toEqual(['loyalty-program', 'gift-cards'])
    expect(filterChips(entries)).toEqual(['All', ...learnGuideGroups, 'Sales'])
  })

  it.each([
    ['All', 'POINT OF', ['pos']],
    ['All', 'hrms-set', ['hrms-settings', 'hrms-settings']],
    ['Settings', 'hrms', ['hrms-settings']],
    ['Sales', '', ['gift-cards']],
    ['Core', 'loyal', ['loyalty-program']],
  ])('chip %s and search "%s" give %j', (chip, search, keys) => {
    expect(filterEntries(entries, chip, search).map((e) => e.key)).toEqual(keys)
  })

  it.each([
    ['My Key!', 'my-key-'],
    ['a  b__c', 'a-b-c'],
    ['Ünï-2', '-n-2'],
  ])('sanitises "%s" to "%s"', (typed, key) => {
    expect(sanitiseGuideKey(typed)).toBe(key)
  })

  it('starts the editor from stored, else built-in, else three empty items', () => {
    const empty = editorForm(undefined, null)
    expect(empty.cards).toEqual([0, 1, 2].map(() => ({ title: '', description: '' })))
    expect(empty.steps).toHaveLength(3)
    const pos = editorForm({ key: 'pos', videoUrl: 'https://v', cards: [], requiredPermissions: ['manage_products'] }, getLearnGuide('pos'))
    expect(pos.title).toBe('Point of Sale (POS)')
    expect(pos.cards).toEqual(getLearnGuide('pos')!.cards)
    expect(pos.videoUrl).toBe('https://v')
    expect(pos.requiredPermissions).toEqual(['manage_products'])
  })

  it('saves without empty fields, blank screenshots and empty cards', () => {
    const form = {
      ...editorForm(undefined, null),
      title: ' T ',
      tutorialUrl: '  ',
      screenshots: [{ url: 'https://i/a.png', label: 'A' }, { url: ' ', label: 'lost' }],
      steps: [{ title: '', description: 'only text' }, { title: ' ', description: '' }],
    }
    expect(savePayload('custom', form)).toEqual({
      key: 'custom',
      title: 'T',
      screenshots: [{ url: 'https://i/a.png', label: 'A' }],
      cards: [],
      steps: [{ title: '', description: 'only text' }],
      requiredPermissions: [],
    })
  })
})
