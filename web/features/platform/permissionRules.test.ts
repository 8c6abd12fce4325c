import { describe, expect, it } from 'vitest'
import { groupByCategoryKey, pickerGroups, shortPermissionList, type PermissionRecord } from './permissionRules'

const rec = (code: string, category?: string, name = code, description = ''): PermissionRecord => ({ id: `id-${code}`, code, name, category, description })

const records: PermissionRecord[] = [
  rec('pos_sales', 'sales', 'POS / Sales', 'Ring up sales'),
  rec('access_facebook', 'modules', 'Facebook Platform'),
  rec('access_whatsapp', 'social_media', 'WhatsApp Platform'),
  rec('social_inbox', 'modules', 'Social Inbox'),
  rec('fb_posts', 'social_media', 'Posts'),
  rec('sa_dashboard', 'super_admin', 'Dashboard'),
  rec('access_restaurant', 'modules', 'Restaurant Module'),
  rec('access_vendor_buyer', 'Vendor', 'Vendor Buyer Access'),
  rec('manage_staff', 'hrms', 'Manage Staff', 'Add employees'),
  rec('manage_patients', 'medical', 'Manage Patients'),
  rec('device_attendance', undefined, 'Fingerprint Devices'),
  rec('view_reports', 'reporting', 'Reports & Analytics'),
  rec('manage_budgets', 'finance', 'Personal Income'),
]

const codesFor = (search: string) => pickerGroups(records, search).flatMap((g) => g.records.map((r) => r.code))

describe('the permission picker', () => {
  it.each([
    ['', ['access_facebook', 'access_whatsapp', 'social_inbox', 'fb_posts', 'sa_dashboard']],
    ['access_whatsapp', ['access_whatsapp']],
    ['access_facebook', ['access_facebook']],
    ['sa_dashboard', ['sa_dashboard']],
    ['social', ['social_inbox', 'fb_posts']],
    ['posts', ['fb_posts']],
  ])('never offers social-media or platform codes (search %j)', (search, hidden) => {
    const shown = codesFor(search)
    for (const code of hidden) expect(shown).not.toContain(code)
  })

  it.each([
    ['  PATIENTS ', ['manage_patients']],
    ['medical', ['manage_patients']],
    ['ring up', ['pos_sales']],
    ['manage_staff', ['manage_staff']],
    ['other', []],
    ['nothing like it', []],
  ])('keeps what the trimmed search %j finds in name, description, code or category', (search, codes) => {
    expect(codesFor(search)).toEqual(codes)
  })

  it('shows a whole category when only its name matches', () => {
    const extra = [...records, rec('manage_doctors', 'medical', 'Manage Doctors')]
    expect(pickerGroups(extra, 'medic').flatMap((g) => g.records.map((r) => r.code))).toEqual(['manage_patients', 'manage_doctors'])
  })

  it('orders the leading groups first, "Vendor" second whatever its case, then the rest alphabetically', () => {
    expect(pickerGroups(records, '').map((g) => g.category)).toEqual(['modules', 'Vendor', 'sales', 'hrms', 'reporting', 'finance', 'medical', 'Other'])
    const upper = records.map((r) => (r.category === 'Vendor' ? { ...r, category: 'VENDOR' } : r))
    expect(pickerGroups(upper, '')[1].category).toBe('VENDOR')
  })
})

describe('the role page groups', () => {
  it('keep the raw keys in order of first appearance, "other" for none', () => {
    const groups = groupByCategoryKey([rec('a', 'sales'), rec('b'), rec('c', 'hrms'), rec('d', 'sales')])
    expect(groups.map((g) => [g.category, g.records.map((r) => r.code)])).toEqual([
      ['sales', ['a', 'd']],
      ['other', ['b']],
      ['hrms', ['c']],
    ])
  })
})

describe('the type card list', () => {
  it.each([
    [['A', 'B', 'C', 'D', 'E'], ['A', 'B', 'C'], 2],
    [['A', 'B', 'C'], ['A', 'B', 'C'], 0],
    [[], [], 0],
  ])('%j shows %j and %i more', (names, shown, more) => {
    expect(shortPermissionList(names)).toEqual({ shown, more })
  })
})
