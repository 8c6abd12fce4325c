import { describe, expect, it } from 'vitest'
import { House } from 'lucide-react'
import type { Branch, User } from '@core/types'
import { buildNavItems, type NavItem } from './navigation'
import {
  countBadge,
  displayBusiness,
  displayRole,
  effectivePermissions,
  expandedGroupsFor,
  inBranchMode,
  isEntryActive,
  isItemActive,
  profilePath,
  sectionHeading,
  settingsPath,
  showsSettingsEntry,
  sidebarItems,
  type ShellBranch,
  type ShellUser,
} from './shellRules'

const actingBranch: ShellBranch = {
  id: 7,
  name: 'Corner Shop',
  isMain: false,
  isSuperAdmin: true,
  permissions: JSON.stringify([{ code: 'pos_sales', name: 'POS' }, { code: 'manage_products' }, { name: 'no code' }]),
}
const secondBranch: ShellBranch = { id: 2, name: 'Second Branch', isMain: false, isSuperAdmin: false }
const mainBranch: ShellBranch = { id: 1, name: 'Main', isMain: true, isSuperAdmin: false }

describe('effectivePermissions', () => {
  it.each([
    ['platform user acting as a business', { role: 'super-admin', permissionCodes: [] }, actingBranch, ['pos_sales', 'manage_products']],
    ['support staff acting as a business', { role: 'support-staff', permissionCodes: ['chat_support'] }, actingBranch, ['pos_sales', 'manage_products']],
    ['the business admin keeps their own codes', { role: 'admin', permissionCodes: ['x'] }, actingBranch, ['x']],
    ['an ordinary branch', { role: 'cashier', permissionCodes: ['pos_sales'] }, secondBranch, ['pos_sales']],
    ['no branch, no codes', { role: 'cashier' }, null, []],
    ['unreadable branch permissions', { role: 'super-admin' }, { ...actingBranch, permissions: '{broken' }, []],
    ['branch permissions missing', { role: 'super-admin' }, { ...actingBranch, permissions: null }, []],
  ] as Array<[string, ShellUser, ShellBranch | null, string[]]>)('%s', (_, user, branch, expected) => {
    expect(effectivePermissions(user, branch)).toEqual(expected)
  })
})

it('accepts the session records as the store holds them', () => {
  const user: User = { id: 1, role: 'support-staff', permissionCodes: ['chat_support'], businessName: 'Platform' }
  const branch: Branch = { id: 7, name: 'Corner Shop', isMain: false, isSuperAdmin: true, permissions: '[{"code":"view_orders"}]' }
  expect(effectivePermissions(user, branch)).toEqual(['view_orders'])
  expect(displayBusiness(branch, user)).toBe('Corner Shop')
})

describe('inBranchMode and the sidebar in branch mode', () => {
  it.each([
    [null, false],
    [mainBranch, false],
    [actingBranch, false],
    [secondBranch, true],
  ] as Array<[ShellBranch | null, boolean]>)('%j -> %s', (branch, expected) => {
    expect(inBranchMode(branch)).toBe(expected)
  })

  it('drops the whole-business pages in branch mode only', () => {
    const item = (path?: string): NavItem => ({ path, icon: House, label: path ?? 'group', ...(path ? {} : { subItems: [] }) })
    const items = ['/admin', '/admin/my-businesses', '/admin/settings', '/admin/ecommerce-integrations', '/admin/pos', '/admin/finance/dashboard', undefined].map(item)
    expect(sidebarItems(items, true).map((i) => i.label)).toEqual(['/admin/pos', '/admin/finance/dashboard', 'group'])
    expect(sidebarItems(items, false)).toHaveLength(items.length)
  })
})

describe('displayBusiness', () => {
  it.each([
    [secondBranch, { businessName: 'Acme' }, undefined, 'Second Branch'],
    [actingBranch, { businessName: 'Platform' }, undefined, 'Corner Shop'],
    [mainBranch, { businessName: 'Acme' }, 'Prop', 'Acme'],
    [null, { businessName: '' }, 'Prop', 'Prop'],
    [null, null, undefined, 'Business'],
  ] as Array<[ShellBranch | null, ShellUser | null, string | undefined, string]>)('%j %j %s -> %s', (branch, user, prop, expected) => {
    expect(displayBusiness(branch, user, prop)).toBe(expected)
  })
})

describe('displayRole', () => {
  it.each([
    [{ role: 'super-admin' }, 'Platform Admin'],
    [{ role: 'admin' }, 'Business Admin'],
    [{ role: 'support-staff', businessPermissionCodes: ['manage_attendance'] }, 'Support Staff'],
    [{ role: 'cashier', businessPermissionCodes: ['manage_attendance'], permissionCodes: [] }, 'Employee'],
    [{ role: 'cashier', businessPermissionCodes: [], permissionCodes: ['manage_attendance'] }, 'Staff'],
    [{ role: 'doctor', businessPermissionCodes: ['manage_attendance'], permissionCodes: ['manage_attendance'] }, 'Doctor'],
    [{ role: 'project-client', businessPermissionCodes: ['manage_attendance'] }, 'Client'],
    [{ role: 'affiliate' }, 'Affiliate'],
    [{ role: 'manager' }, 'Staff'],
  ] as Array<[ShellUser, string]>)('%j -> %s', (user, expected) => {
    expect(displayRole(user)).toBe(expected)
  })
})

describe('profile and settings paths', () => {
  it.each([
    ['super-admin', '/super-admin/profile', '/super-admin/settings'],
    ['admin', '/admin/profile', '/admin/settings'],
    ['support-staff', '/support-staff/profile', '/staff/profile'],
    ['staff', '/staff/profile', '/admin/settings'],
    ['cashier', '/staff/profile', '/admin/settings'],
    ['doctor', '/staff/profile', '/staff/profile'],
    ['project-client', '/staff/profile', '/staff/profile'],
  ])('%s -> %s, %s', (role, profile, settings) => {
    expect(profilePath(role)).toBe(profile)
    expect(settingsPath(role)).toBe(settings)
  })

  it.each([
    [{ role: 'admin' }, true],
    [{ role: 'cashier', permissionCodes: ['system_settings'] }, true],
    [{ role: 'cashier', permissionCodes: [] }, false],
    [{ role: 'super-admin', permissionCodes: ['system_settings'] }, false],
    [{ role: 'project-client', permissionCodes: ['system_settings'] }, false],
  ] as Array<[ShellUser, boolean]>)('Settings entry for %j: %s', (user, expected) => {
    expect(showsSettingsEntry(user)).toBe(expected)
  })
})

describe('active menu entry', () => {
  it.each([
    ['/admin', '/admin', true],
    ['/admin/pos', '/admin', false],
    ['/staff/leave', '/staff', false],
    ['/admin/pos', '/admin/pos', true],
    ['/admin/projects/12', '/admin/projects', true],
    ['/admin/projects-archive', '/admin/projects', false],
    ['/admin/medical/patients/3/prescriptions', '/admin/medical/patients', true],
    ['/admin/pos', undefined, false],
  ] as Array<[string, string | undefined, boolean]>)('at %s, entry %s is active: %s', (current, entry, expected) => {
    expect(isEntryActive(current, entry)).toBe(expected)
  })

  it('opens the groups holding the current page', () => {
    const items: NavItem[] = [
      { label: 'Inventory', icon: House, subItems: [{ path: '/admin/products', icon: House, label: 'Products' }] },
      { label: 'Finance', icon: House, subItems: [{ path: '/admin/budgets', icon: House, label: 'Personal Income' }] },
      { label: 'POS', icon: House, path: '/admin/pos' },
    ]
    expect(expandedGroupsFor('/admin/products/42', items)).toEqual(['Inventory'])
    expect(expandedGroupsFor('/admin/pos', items)).toEqual([])
    expect(isItemActive('/admin/budgets', items[1])).toBe(true)
  })
})

describe('section headings', () => {
  it('shows a heading where the section label changes, once per run of equal labels', () => {
    // a cashier of a medical business with HR self-service
    const items = buildNavItems('cashier', ['manage_leave', 'manage_claims', 'access_medical'], false, ['manage_attendance'], 'pos')
    const headings = items.map((_, i) => sectionHeading(items, i))
    expect(items.map((i, n) => [i.label, headings[n]])).toEqual([
      ['Leave', 'HRMS'],
      ['Claims', null],
      ['HRMS Dashboard', null],
      ['Dashboard', 'Staff'],
      ['My Attendance', null],
      ['Medical Dashboard', 'Medical'],
      ['Appointments', null],
      ['Patients', null],
      ['Doctors', null],
      ['Appointment Types', null],
    ])
  })
})

describe('count badge', () => {
  it.each([
    [0, null],
    [null, null],
    [-3, null],
    [1, '1'],
    [99, '99'],
    [100, '99+'],
    [150, '99+'],
  ] as Array<[number | null, string | null]>)('%s -> %s', (count, expected) => {
    expect(countBadge(count)).toBe(expected)
  })
})
