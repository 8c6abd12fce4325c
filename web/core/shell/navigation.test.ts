import { afterEach, describe, expect, it } from 'vitest'
import { setBuiltRoutes } from '@core/routing/builtRoutes'
import { buildNavItems, orderSectionsForVertical, type NavItem } from './navigation'
import { navCatalogue } from './navigationCatalogue'

const labels = (items: NavItem[]) => items.map((i) => i.label)
const find = (items: NavItem[], label: string) => items.find((i) => i.label === label)

/** Each item with the section it falls under (the nearest label at or before it). */
function sections(items: NavItem[]): Array<[string, string | undefined]> {
  let current: string | undefined
  return items.map((i) => {
    if (i.sectionLabel) current = i.sectionLabel
    return [i.label, current]
  })
}

const MEDICAL_SECTION = ['Medical Dashboard', 'Appointments', 'Patients', 'Doctors', 'Reminders', 'Patient Tracking', 'Insurance']
const SHOP_FLOOR = ['My Businesses', 'POS', 'Inventory', 'Tickets', 'Customers', 'Invoices']

describe('buildNavItems: business owner', () => {
  it('puts the medical section first and drops the separate dashboard entry', () => {
    const items = buildNavItems('admin', [], false, [], 'medical')
    expect(labels(items).slice(0, 13)).toEqual([...MEDICAL_SECTION, ...SHOP_FLOOR])
    expect(items.filter((i) => i.isPrimaryDashboardLink)).toEqual([])
    expect(items.some((i) => i.gamingModule)).toBe(false)
    // every non-gaming section still follows
    const shown = new Set(items.map((i) => i.sectionLabel).filter(Boolean))
    for (const s of ['HRMS', 'Finance & Projects', 'Real Estate', 'Enterprise', 'Social Media', 'Factory', 'Pharmacy', 'Restaurant', 'Marketplace', 'Vendor (Seller)', 'Help']) {
      expect(shown).toContain(s)
    }
  })

  it('shows only the gaming section of its own vertical; Team Chat follows the last section before it', () => {
    const snooker = buildNavItems('admin', [], false, [], 'snooker')
    expect(labels(snooker).slice(0, 4)).toEqual(['Snooker Dashboard', 'Sessions', 'Tables', 'Team Chat'])
    expect(snooker.some((i) => i.gamingModule === 'arcade')).toBe(false)

    const restaurant = buildNavItems('admin', [], false, [], 'restaurant')
    expect(labels(restaurant).slice(0, 5)).toEqual(['Restaurant Dashboard', 'Menu', 'Orders', 'Tables', 'Team Chat'])
    expect(restaurant.some((i) => i.gamingModule)).toBe(false)
  })

  it.each([
    // vertical, codes the owner acts with, expected path of the primary "Dashboard" (null: dropped)
    ['pos', [], '/admin'],
    [undefined, [], '/admin'],
    ['factory', [], '/admin'],
    ['finance', [], '/admin/finance/dashboard'],
    ['leads', [], '/admin/leads/dashboard'],
    ['medical', [], null],
    ['hrms', [], null],
    ['restaurant', [], null],
    ['vendor', [], null],
    ['real_estate', [], null],
    ['arcade', [], null],
    // the section's own dashboard fails its code test, so the primary link stays
    ['real_estate', ['pos_sales'], '/admin/real-estate/dashboard'],
    ['medical', ['pos_sales'], '/admin/medical/dashboard'],
  ] as Array<[string | undefined, string[], string | null]>)('vertical %s with codes %j: dashboard link %s', (vertical, codes, path) => {
    const items = buildNavItems('super-admin', codes, true, codes, vertical)
    const dashboard = items.find((i) => i.isPrimaryDashboardLink)
    expect(dashboard?.path ?? null).toBe(path)
  })

  it("tests an owner's empty list as the business's codes: a club sees no leases, patients or vendor pages", () => {
    const club = ['pos_sales', 'view_orders', 'manage_customers', 'manage_gaming_sessions', 'manage_gaming_stations', 'manage_gaming_tickets']
    const items = buildNavItems('admin', [], false, club, 'snooker')
    expect(labels(items)).toEqual(['Snooker Dashboard', 'Sessions', 'Tables', 'POS', 'Customers', 'Invoices', 'Gaming Tickets', 'Learn & Guides'])
    // an owner's own list, when not empty, is what it holds
    expect(labels(buildNavItems('admin', ['pos_sales'], false, club, 'snooker'))).toEqual(['Dashboard', 'POS', 'Learn & Guides'])
  })

  it('gives a platform user acting as a business the owner menu filtered by the business codes', () => {
    const items = buildNavItems('super-admin', ['pos_sales', 'manage_products'], true, ['pos_sales', 'manage_products'], 'pos')
    expect(labels(items)).toEqual(['Dashboard', 'POS', 'Inventory', 'Learn & Guides'])
    expect(labels(find(items, 'Inventory')!.subItems!)).toEqual(['Products'])

    const unrestricted = buildNavItems('support-staff', [], true, [], 'pos')
    expect(labels(unrestricted)).toContain('Multi-Branch View')
    expect(labels(unrestricted)).not.toContain('Platform Settings')
  })

  it('takes the "Reports" entry of the vertical', () => {
    expect(find(buildNavItems('admin', [], false, [], 'finance'), 'Reports')?.path).toBe('/admin/finance/reports')
    expect(find(buildNavItems('admin', [], false, [], 'pos'), 'Reports')?.path).toBe('/admin/reports')
  })
})

describe('buildNavItems: staff-like roles', () => {
  it.each([
    // role, own codes, business codes, expected menu
    ['cashier', [], [], []],
    ['cashier', ['pos_sales'], [], ['POS']],
    ['cashier', [], ['manage_attendance'], ['Dashboard', 'My Attendance']],
    ['manager', ['pos_sales'], ['manage_attendance', 'manage_leave', 'manage_tasks'], ['POS', 'Dashboard', 'My Attendance', 'My Leave', 'My Tasks']],
    ['technician', [], ['manage_tasks', 'manage_leave'], []],
    ['doctor', [], [], ['Dashboard', 'Appointments', 'My Patients', 'Attendance']],
    ['affiliate', [], [], ['Dashboard', 'My Businesses', 'Payouts']],
  ] as Array<[string, string[], string[], string[]]>)('%s with %j in a business holding %j', (role, codes, business, expected) => {
    expect(labels(buildNavItems(role, codes, false, business, 'pos'))).toEqual(expected)
  })

  it('reads the business codes from the effective codes when the business list is missing', () => {
    const items = buildNavItems('staff', ['manage_attendance'], false, undefined, 'pos')
    // the owner's HRMS dashboard opens for the attendance code and joins the HRMS section
    expect(sections(items)).toEqual([
      ['Attendance', 'HRMS'],
      ['HRMS Dashboard', 'HRMS'],
      ['Dashboard', 'Staff'],
      ['My Attendance', 'Staff'],
    ])
  })

  it.each([
    [['manage_products'], ['Products']],
    [['manage_categories'], ['Categories']],
    [['manage_products', 'manage_misc'], ['Products', 'Misc Charges']],
    // "view_products" alone does not open the products page, so the group has nothing to show
    [['view_products'], null],
  ] as Array<[string[], string[] | null]>)('with %j the Inventory group holds %j', (codes, expected) => {
    const group = find(buildNavItems('staff', codes, false, [], 'pos'), 'Inventory')
    expect(group ? labels(group.subItems as NavItem[]) : null).toEqual(expected)
  })

  it.each([
    // codes, vertical, path of the staff "Reports" entry (null: not shown)
    [['view_reports'], 'pos', '/admin/reports'],
    [['view_finance_reports'], 'pos', null],
    [['view_reports'], 'finance', null],
    [['manage_budgets'], 'finance', null],
    [['manage_supplier_bills'], 'finance', null],
    [['view_tax_summary'], 'finance', '/admin/finance/reports'],
    [['view_finance_reports'], 'finance', '/admin/finance/reports'],
  ] as Array<[string[], string, string | null]>)('with %j in vertical %s, Reports leads to %s', (codes, vertical, path) => {
    expect(find(buildNavItems('cashier', codes, false, [], vertical), 'Reports')?.path ?? null).toBe(path)
  })

  it('shows personal items only with the business holding attendance and the owner code', () => {
    const items = buildNavItems('staff', ['pos_sales'], false, ['manage_attendance', 'manage_payroll', 'manage_trainings'], 'pos')
    expect(items.filter((i) => i.hrmsPersonalItem).map((i) => i.path)).toEqual([
      '/staff',
      '/staff/attendance',
      '/staff/payslips',
      '/staff/trainings',
    ])
    // the business's owner sees none of them
    expect(buildNavItems('admin', [], false, ['manage_attendance'], 'pos').some((i) => i.hrmsPersonalItem)).toBe(false)
  })
})

describe('buildNavItems: platform and client portals', () => {
  it.each([
    ['super-admin', [], true, 'Affiliate Program'],
    ['support-staff', [], false, 'Affiliate Program'],
    ['support-staff', [], false, 'Platform Settings'],
    ['support-staff', ['sa_manage_settings'], true, 'Platform Settings'],
  ] as Array<[string, string[], boolean, string]>)('%s with %j: shows %s = %s', (role, codes, shown, label) => {
    expect(labels(buildNavItems(role, codes, false, undefined, undefined)).includes(label)).toBe(shown)
  })

  it('filters a support-staff member by their codes', () => {
    expect(labels(buildNavItems('support-staff', ['chat_support'], false, undefined, undefined))).toEqual([
      'Chat Support',
      'Support Tickets',
      'Learn & Guides',
    ])
  })

  it('gives a project client the fixed menu whatever the codes', () => {
    const expected = [
      ['Dashboard', '/client/dashboard'],
      ['Projects', '/client/projects'],
      ['Invoices', '/client/invoices'],
    ]
    for (const codes of [[], ['pos_sales']]) {
      expect(buildNavItems('project-client', codes, false, [], 'medical').map((i) => [i.label, i.path])).toEqual(expected)
    }
  })

  it('treats a missing role as the owner', () => {
    expect(labels(buildNavItems(undefined, [], false, [], 'pos'))).toEqual(labels(buildNavItems('admin', [], false, [], 'pos')))
  })
})

describe('the "Leads & CRM" section', () => {
  const LEADS = ['Leads / CRM', 'Inbox', 'Deals & Pipeline', 'Leases', 'Rent Collection', 'Maintenance Requests', 'Property Viewings']
  const RE_CODES = ['manage_re_properties', 'manage_re_leads', 'manage_re_deals', 'manage_re_leases', 'manage_re_rent', 'manage_re_maintenance', 'manage_re_viewings']

  it('heads its own section when the business lacks the property module, and comes first for "leads"', () => {
    const items = buildNavItems('admin', [], false, RE_CODES.filter((c) => c !== 'manage_re_properties'), 'leads')
    expect(labels(items).slice(0, LEADS.length + 1)).toEqual([...LEADS, 'Dashboard'])
    expect(find(items, 'Leads / CRM')?.sectionLabel).toBe('Leads & CRM')
  })

  it('stays inside "Real Estate" when the business holds the property module', () => {
    const items = buildNavItems('admin', [], false, RE_CODES, 'real_estate')
    expect(sections(items).slice(0, 9)).toEqual(
      ['Real Estate Dashboard', 'Properties & Units', ...LEADS].map((l) => [l, 'Real Estate']),
    )
  })

  it('uses the effective codes when the business codes are missing', () => {
    const withProps = buildNavItems('staff', ['manage_re_properties', 'manage_re_leads'], false, undefined, 'pos')
    expect(find(withProps, 'Leads / CRM')?.sectionLabel).toBeUndefined()
    const without = buildNavItems('staff', ['manage_re_leads'], false, undefined, 'pos')
    expect(sections(without)).toEqual([
      ['Leads / CRM', 'Leads & CRM'],
      ['Inbox', 'Leads & CRM'],
    ])
  })
})

describe('orderSectionsForVertical', () => {
  const item = (label: string, sectionLabel?: string): NavItem =>
    ({ label, path: `/${label}`, icon: (() => null) as unknown as NavItem['icon'], ...(sectionLabel ? { sectionLabel } : {}) })
  const fixture = [item('a'), item('b', 'X'), item('c'), item('d', 'Medical'), item('e'), item('f', 'X'), item('g')]

  it.each([
    [undefined, 'abcdefg'],
    ['pos', 'abcdefg'],
    ['unknown', 'abcdefg'],
    ['medical', 'deabcfg'],
    ['restaurant', 'abcdefg'],
  ] as Array<[string | undefined, string]>)('vertical %s gives %s', (vertical, order) => {
    expect(labels(orderSectionsForVertical(fixture, vertical)).join('')).toBe(order)
  })
})

// The guards of the pages a staff menu entry opens; a staff user who sees an entry must get past its guard.
const ADMIN_GUARDS: Record<string, string[] | null> = {
  '/admin/pos': ['pos_sales'],
  '/admin/products': ['manage_products'],
  '/admin/misc-charges': ['manage_misc'],
  '/admin/categories': ['manage_products', 'manage_categories'],
  '/admin/tickets': ['create_tickets'],
  '/admin/customers': ['manage_customers'],
  '/admin/orders': ['view_orders'],
  '/admin/reports': ['view_reports'],
  '/admin/finance/reports': ['view_team_overview', 'view_ar_aging', 'view_tax_summary', 'view_finance_reports', 'manage_projects'],
  '/admin/activity-logs': null,
  '/admin/attendance': ['manage_attendance'],
  '/admin/leave': ['manage_leave'],
  '/admin/claims': ['manage_claims'],
  '/admin/payroll': ['manage_payroll'],
  '/admin/salary-advances': ['manage_payroll'],
  '/admin/fines': ['manage_payroll'],
  '/admin/announcements': ['manage_announcements'],
  '/admin/staff': ['manage_staff'],
  '/admin/chat': ['internal_chat'],
  '/admin/departments': ['manage_departments'],
  '/admin/projects': ['manage_projects'],
  '/admin/gaming-tickets': ['manage_gaming_tickets'],
  '/admin/real-estate/dashboard': [
    'manage_re_properties',
    'manage_re_leads',
    'manage_re_deals',
    'manage_re_leases',
    'manage_re_rent',
    'manage_re_maintenance',
    'manage_re_viewings',
  ],
  '/admin/real-estate/properties': ['manage_re_properties'],
  '/admin/real-estate/leads': ['manage_re_leads'],
  '/admin/email-inbox': ['manage_re_leads'],
  '/admin/real-estate/deals': ['manage_re_deals'],
  '/admin/real-estate/leases': ['manage_re_leases'],
  '/admin/real-estate/rent-invoices': ['manage_re_rent'],
  '/admin/real-estate/maintenance': ['manage_re_maintenance'],
  '/admin/real-estate/viewings': ['manage_re_viewings'],
  '/admin/kanban-board': ['manage_kanban'],
  '/admin/project-clients': ['manage_clients'],
  '/admin/budgets': ['manage_budgets'],
  '/admin/expenses': ['manage_budgets'],
  '/admin/supplier-bills': ['manage_supplier_bills'],
  '/admin/tasks': ['manage_tasks'],
  '/admin/reviews': ['manage_reviews'],
  '/admin/internal-jobs': ['manage_internal_jobs'],
  '/admin/hr-documents': ['manage_documents'],
  '/admin/trainings': ['manage_trainings'],
  '/admin/my-businesses': ['manage_businesses'],
  '/admin/marketplace': ['access_vendor_buyer'],
  '/admin/wholesale-orders': ['access_vendor_buyer'],
  '/admin/vendor/dashboard': ['access_vendor_seller'],
  '/admin/vendor-profile': ['access_vendor_seller'],
  '/admin/vendor/listings': ['access_vendor_seller'],
  '/admin/vendor/orders': ['access_vendor_seller'],
  '/staff/medical/dashboard': ['access_medical'],
  '/staff/medical/appointments': ['access_medical'],
  '/staff/medical/patients': ['access_medical'],
  '/staff/medical/doctors': ['access_medical'],
  '/staff/medical/appointment-types': ['access_medical'],
  '/staff/rider/dashboard': ['rider_access'],
  '/staff/rider/deliveries': ['rider_access'],
}

describe('staff menu entries match the guards of their pages', () => {
  const codesInMenu = new Set<string>()
  for (const vertical of ['pos', 'finance']) {
    for (const entry of navCatalogue(vertical, true).flatMap((i) => [i, ...(i.subItems ?? [])])) {
      const code = entry.permissionCode
      for (const c of code === undefined ? [] : typeof code === 'string' ? [code] : code) codesInMenu.add(c)
    }
  }

  it.each(['pos', 'finance'])('for every single code, vertical %s', (vertical) => {
    const staffPages = new Set(
      navCatalogue(vertical, true)
        .filter((i) => i.staffItem)
        .map((i) => (i.subItems ? `group:${i.label}` : i.path!)),
    )
    for (const code of codesInMenu) {
      // the owner's entries an employee may get are checked against the real route table (app/menu.test.ts)
      const entries = buildNavItems('staff', [code], false, [], vertical)
        .filter((i) => staffPages.has(i.subItems ? `group:${i.label}` : i.path!))
        .flatMap((i): Array<{ path?: string }> => i.subItems ?? [i])
      for (const entry of entries) {
        const path = entry.path!
        expect(Object.keys(ADMIN_GUARDS), `unknown page ${path}`).toContain(path)
        const guard = ADMIN_GUARDS[path]
        if (guard) expect(guard, `${path} with ${code}`).toContain(code)
      }
    }
  })
})

describe('buildNavItems: pages not built yet', () => {
  afterEach(() => setBuiltRoutes(null))

  it('offers only built pages, groups with a built entry, and moves a hidden heading to the next entry', () => {
    setBuiltRoutes(['/admin', '/admin/pos', '/admin/products', '/admin/medical/patients', '/admin/orders'])
    const items = buildNavItems('admin', [], false, [], 'medical')
    const paths = items.flatMap((i) => [i.path, ...(i.subItems ?? []).map((s) => s.path)]).filter(Boolean)
    expect(paths.every((p) => ['/admin', '/admin/pos', '/admin/products', '/admin/medical/patients', '/admin/orders'].includes(p!))).toBe(true)
    expect(labels(items)).toEqual(expect.arrayContaining(['Patients', 'POS', 'Invoices']))
    expect(labels(items)).not.toContain('Appointments')
    // the medical section's own dashboard entry is not built: its heading moves to "Patients"
    expect(find(items, 'Patients')?.sectionLabel).toBe('Medical')
  })

  it("gives no heading of a section the menu leaves out for other reasons to a cashier's entries", () => {
    setBuiltRoutes(['/staff', '/admin/pos', '/admin/customers', '/admin/orders'])
    const items = buildNavItems('cashier', ['pos_sales', 'view_orders', 'manage_customers'], false, [], '')
    expect(labels(items)).toEqual(expect.arrayContaining(['POS', 'Customers', 'Invoices']))
    expect(sections(items).filter(([label]) => ['POS', 'Customers', 'Invoices'].includes(label)).map(([, s]) => s)).not.toContain('Arcade')
    expect(items.map((i) => i.sectionLabel).filter(Boolean)).not.toContain('Arcade')
  })
})
