import { afterEach, describe, expect, it, vi } from 'vitest'
import {
  currencyLockNote,
  hubIcon,
  logoFromLinkText,
  logoLinkText,
  logoPreviewSrc,
  parseTaxRate,
  phoneBlocksSave,
  readVendorSuggestions,
  settingsCodes,
  settingsHubCards,
  visibleHubCards,
  visibleTabs,
  writeVendorSuggestions,
} from './settingsRules'
import { Building2, Truck } from 'lucide-react'

afterEach(() => vi.restoreAllMocks())

describe('the codes tabs and cards test', () => {
  const acting = { id: 'b1', name: 'Biz', isMain: true, isSuperAdmin: true, permissions: '[{"code":"system_settings"}]' }
  it.each([
    ['an employee: their own list', { role: 'cashier', permissionCodes: ['pos_sales'] }, null, ['pos_sales']],
    ['an employee without codes: nothing', { role: 'staff' }, null, []],
    ['an owner: the business codes', { role: 'admin', permissionCodes: [], businessPermissionCodes: ['system_settings'] }, null, ['system_settings']],
    ['an owner with a list of their own: that list', { role: 'admin', permissionCodes: ['pos_sales'], businessPermissionCodes: ['system_settings'] }, null, ['pos_sales']],
    ['a platform user acting as the business: the branch permissions', { role: 'manager', permissionCodes: ['x'] }, acting, ['system_settings']],
    ['an unreadable permissions text: nothing', { role: 'manager', permissionCodes: ['x'] }, { ...acting, permissions: '{' }, []],
    ['nobody signed in', null, null, []],
  ])('%s', (_, user, branch, expected) => {
    expect(settingsCodes(user, branch)).toEqual(expected)
  })
})

describe('tabs', () => {
  it.each([
    [[], false, ['Business Info', 'Configuration']],
    [['system_settings'], false, ['Business Info', 'General', 'Configuration']],
    [['pos_sales'], true, ['Business Info', 'Configuration', 'HRMS']],
    [['system_settings'], true, ['Business Info', 'General', 'Configuration', 'HRMS']],
  ])('codes %j, HR flag %s', (codes, hrms, labels) => {
    expect(visibleTabs(codes, hrms).map((t) => t.label)).toEqual(labels)
  })
})

describe('configuration cards', () => {
  const labels = (codes: string[], dashboard?: string | null) => visibleHubCards(codes, dashboard).map((c) => c.label)

  it('keeps the fixed order of all 25 cards and falls back to Building2 for an unknown icon', () => {
    expect(settingsHubCards).toHaveLength(25)
    expect(settingsHubCards[0].label).toBe('Suppliers')
    expect(settingsHubCards[24].label).toBe('Bulk Email')
    expect(hubIcon('Truck')).toBe(Truck)
    expect(hubIcon('Nonesuch')).toBe(Building2)
  })

  it.each([
    ['no codes', [], null, []],
    ['one code', ['manage_taxes'], null, ['Taxes']],
    ['a code shared by three cards, in table order', ['manage_email_accounts'], null, ['Email Accounts', 'Email Templates', 'Bulk Email']],
    ['gaming stations in a retail business', ['manage_gaming_stations'], '', []],
    ['gaming stations in a snooker club', ['manage_gaming_stations'], 'snooker', ['Snooker Session Types']],
    ['gaming stations in an arcade', ['manage_gaming_stations'], 'arcade', ['Arcade Session Types']],
    ['the module alone does not open a card', [], 'snooker', []],
  ])('%s', (_, codes, dashboard, expected) => {
    expect(labels(codes, dashboard)).toEqual(expected)
  })
})

describe('field rules', () => {
  it.each([
    ['12.5', 12.5],
    ['7', 7],
    ['0.01', 0.01],
    ['abc', 0],
    ['', 0],
    ['8.25xyz', 8.25],
  ])('tax rate %j reads as %s', (text, value) => {
    expect(parseTaxRate(text)).toBe(value)
  })

  it.each([
    [{ hasTransactions: false, hasHRMSActivity: false }, null],
    [{ hasTransactions: true, hasHRMSActivity: false }, 'Currency is locked after the first invoice is created.'],
    [{ hasTransactions: true, hasHRMSActivity: true }, 'Currency is locked after the first invoice is created.'],
    [
      { hasTransactions: false, hasHRMSActivity: true },
      'Currency is locked after the first HRMS financial record (claim or payroll) is created.',
    ],
  ])('currency lock %j', (flags, note) => {
    expect(currencyLockNote(flags)).toBe(note)
  })

  it.each([
    [null, false],
    ['', false],
    ['+12025550100', false],
    ['+923001234567', false],
    ['+1202', true],
    ['+92300123', true],
  ])('phone %j blocks the profile save: %s', (phone, blocks) => {
    expect(phoneBlocksSave(phone)).toBe(blocks)
  })

  it.each([
    [null, ''],
    ['https://cdn.example.com/logo.png', 'https://cdn.example.com/logo.png'],
    ['0123456789abcdef0123456789abcdef.png', '0123456789abcdef0123456789abcdef.png'],
    ['data:image/png;base64,AAAA', ''],
    ['blob:http://127.0.0.1/1234', ''],
  ])('the logo link field shows %j as %j', (logoUrl, text) => {
    expect(logoLinkText(logoUrl)).toBe(text)
  })

  it('stores a typed logo link as typed, and an emptied one as no logo', () => {
    expect(logoFromLinkText('https://x.test/a.png')).toBe('https://x.test/a.png')
    expect(logoFromLinkText('')).toBeNull()
  })

  it.each([
    [null, null],
    ['blob:http://127.0.0.1/1234', 'blob:http://127.0.0.1/1234'],
    ['0123456789abcdef0123456789abcdef.png', 'http://127.0.0.1:8080/api/v1/uploads/0123456789abcdef0123456789abcdef.png'],
    ['https://cdn.example.com/logo.png', 'https://cdn.example.com/logo.png'],
    ['javascript:alert(1)', null],
  ])('the preview of %j loads %j', (logoUrl, src) => {
    expect(logoPreviewSrc(logoUrl)).toBe(src)
  })
})

describe('vendor suggestions preference', () => {
  it('counts as on until switched off, and is written as "true" or "false"', () => {
    expect(readVendorSuggestions()).toBe(true)
    writeVendorSuggestions(false)
    expect(localStorage.getItem('vendor_suggestions_enabled')).toBe('false')
    expect(readVendorSuggestions()).toBe(false)
    writeVendorSuggestions(true)
    expect(localStorage.getItem('vendor_suggestions_enabled')).toBe('true')
    localStorage.setItem('vendor_suggestions_enabled', 'yes')
    expect(readVendorSuggestions()).toBe(true)
  })
})
