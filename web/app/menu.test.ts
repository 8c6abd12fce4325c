// The menu of each demo account over the app's own route table: an entry is offered exactly where its page
// opens (role, codes, the business's modules), and the pages an account's codes open have entries.
import { describe, expect, it } from 'vitest'
import '@app/routes'
import { pageOpensFor } from '@core/routing/pageAccess'
import { buildNavItems, type NavItem } from '@core/shell/navigation'

// The codes of the demo businesses' types, as the server's seed grants them.
const HR = [
  'manage_staff', 'manage_departments', 'manage_attendance', 'manage_leave', 'manage_claims', 'manage_payroll',
  'manage_announcements', 'manage_tasks', 'manage_reviews', 'manage_internal_jobs', 'manage_documents',
  'manage_trainings', 'internal_chat',
]
const RETAIL = [
  ...HR, 'pos_sales', 'view_orders', 'process_refunds', 'manage_products', 'view_products', 'manage_categories',
  'manage_suppliers', 'manage_manufacturers', 'manage_conditions', 'manage_misc', 'create_tickets', 'update_tickets',
  'manage_customers', 'view_reports', 'view_finance_reports', 'view_activity_logs', 'system_settings',
  'manage_invoices', 'manage_taxes', 'manage_budgets', 'manage_supplier_bills', 'manage_payment_accounts',
  'internal_chat_groups', 'access_vendor_buyer', 'manage_email_accounts', 'manage_google_sheet_connections',
  'handle_deliveries',
]
const GAMING = [...RETAIL, 'manage_gaming_sessions', 'manage_gaming_stations', 'manage_gaming_tickets']
const REALTY = [...RETAIL, 'manage_re_properties', 'manage_re_leads', 'manage_re_deals', 'manage_re_leases', 'manage_re_rent', 'manage_re_maintenance', 'manage_re_viewings']
const CLINIC = [...RETAIL, 'access_medical', 'manage_patients', 'manage_doctors', 'manage_appointments', 'manage_prescriptions', 'access_medical_reminders', 'access_medical_patient_tracking', 'access_medical_insurance']
const RESTAURANT = [...RETAIL, 'access_restaurant']
const STUDIO = [...HR, 'manage_projects', 'manage_kanban', 'manage_project_sales', 'manage_milestones', 'manage_clients', 'manage_marketplaces', 'view_team_overview', 'view_ar_aging', 'view_tax_summary', 'view_finance_reports', 'manage_budgets']

interface Account {
  role: string
  codes: string[]
  business: string[]
  vertical: string
}

const accounts: Record<string, Account> = {
  'retail owner': { role: 'admin', codes: [], business: RETAIL, vertical: '' },
  'realty owner': { role: 'admin', codes: [], business: REALTY, vertical: 'real_estate' },
  'clinic owner': { role: 'admin', codes: [], business: CLINIC, vertical: 'medical' },
  'restaurant owner': { role: 'admin', codes: [], business: RESTAURANT, vertical: 'restaurant' },
  'snooker owner': { role: 'admin', codes: [], business: GAMING, vertical: 'snooker' },
  'studio owner': { role: 'admin', codes: [], business: STUDIO, vertical: 'finance' },
  'retail manager': {
    role: 'manager',
    codes: ['pos_sales', 'view_orders', 'process_refunds', 'manage_products', 'view_products', 'manage_categories', 'manage_customers', 'create_tickets', 'update_tickets', 'manage_staff', 'manage_attendance', 'manage_leave', 'manage_tasks', 'view_reports'],
    business: RETAIL,
    vertical: '',
  },
  'retail cashier': { role: 'cashier', codes: ['pos_sales', 'view_orders', 'view_products', 'manage_customers'], business: RETAIL, vertical: '' },
  'floor manager': {
    role: 'staff',
    codes: ['manage_gaming_sessions', 'manage_gaming_stations', 'manage_gaming_tickets', 'manage_customers'],
    business: GAMING,
    vertical: 'snooker',
  },
  waiter: { role: 'staff', codes: ['access_restaurant'], business: RESTAURANT, vertical: 'restaurant' },
  receptionist: { role: 'staff', codes: ['access_medical', 'view_orders'], business: CLINIC, vertical: 'medical' },
  agent: { role: 'staff', codes: ['manage_re_properties', 'manage_re_leases', 'manage_re_rent'], business: REALTY, vertical: 'real_estate' },
  doctor: { role: 'doctor', codes: [], business: CLINIC, vertical: 'medical' },
  operator: { role: 'super-admin', codes: [], business: [], vertical: '' },
}

const RESTAURANT_PAGES = ['/admin/restaurant/dashboard', '/admin/restaurant/menu', '/admin/restaurant/orders', '/admin/restaurant/tables']

// account, pages its menu must offer, pages it must not
const cases: Array<[string, string[], string[]]> = [
  [
    'retail owner',
    // an owner's empty code list opens every page behind a code, whatever the line of trade
    ['/admin/pos', '/admin/orders', '/admin/leave', '/admin/payroll', '/admin/my-businesses', '/admin/marketplace', '/admin/chat', '/admin/medical/patients', '/admin/real-estate/leases'],
    [...RESTAURANT_PAGES, '/admin/snooker/sessions', '/admin/arcade/sessions'],
  ],
  ['realty owner', ['/admin/real-estate/properties', '/admin/real-estate/leases', '/admin/real-estate/rent-invoices'], RESTAURANT_PAGES],
  ['clinic owner', ['/admin/medical/dashboard', '/admin/medical/patients', '/admin/medical/appointments', '/admin/medical/reminders'], RESTAURANT_PAGES],
  ['restaurant owner', RESTAURANT_PAGES, ['/admin/snooker/dashboard']],
  ['snooker owner', ['/admin/snooker/dashboard', '/admin/snooker/sessions', '/admin/snooker/tables', '/admin/gaming-tickets'], [...RESTAURANT_PAGES, '/admin/arcade/sessions']],
  ['studio owner', ['/admin/hrms', '/admin/budgets'], RESTAURANT_PAGES],
  ['retail manager', ['/admin/pos', '/admin/leave', '/admin/staff', '/admin/hrms', '/staff/leave'], ['/admin/payroll', '/admin/medical/patients', ...RESTAURANT_PAGES]],
  ['retail cashier', ['/admin/pos', '/admin/customers', '/admin/orders'], ['/admin/leave', '/admin/hrms', '/admin/products']],
  ['floor manager', ['/admin/snooker/dashboard', '/admin/snooker/sessions', '/admin/snooker/tables', '/admin/gaming-tickets', '/admin/customers'], ['/admin/pos', ...RESTAURANT_PAGES]],
  ['waiter', RESTAURANT_PAGES, ['/admin/pos', '/admin/customers']],
  ['receptionist', ['/staff/medical/dashboard', '/staff/medical/patients', '/admin/orders'], ['/admin/medical/dashboard', '/admin/medical/reminders', '/admin/medical/insurance', '/admin/pos']],
  ['agent', ['/admin/real-estate/properties', '/admin/real-estate/leases', '/admin/real-estate/rent-invoices'], ['/admin/real-estate/leads', '/admin/pos']],
  ['doctor', ['/doctor/dashboard', '/doctor/patients'], ['/admin/medical/patients', '/staff/medical/patients', '/admin/pos']],
  ['operator', ['/super-admin/businesses', '/super-admin/team'], ['/admin/pos']],
]

function menuOf(name: string): NavItem[] {
  const a = accounts[name]
  return buildNavItems(a.role, a.codes, false, a.business, a.vertical)
}

const pathsOf = (items: NavItem[]) => items.flatMap((i) => (i.subItems ? i.subItems.map((s) => s.path) : [i.path!]))

describe('the menu of each demo account', () => {
  it.each(cases)('%s', (name, shown, hidden) => {
    const paths = pathsOf(menuOf(name))
    for (const path of shown) expect(paths, `${name} is offered ${path}`).toContain(path)
    for (const path of hidden) expect(paths, `${name} is not offered ${path}`).not.toContain(path)
    // no two entries lead to the same page
    expect(new Set(paths).size).toBe(paths.length)
  })

  it.each(Object.keys(accounts))('%s: every entry opens for its user', (name) => {
    const a = accounts[name]
    const viewer = { role: a.role, permissionCodes: a.codes, businessPermissionCodes: a.business }
    for (const path of pathsOf(menuOf(name))) expect(pageOpensFor(path, viewer), path).toBe(true)
  })

  it('keeps the leases of an agency in its real estate section', () => {
    let section: string | undefined
    const sectionOf = new Map<string, string | undefined>()
    for (const item of menuOf('realty owner')) {
      if (item.sectionLabel) section = item.sectionLabel
      sectionOf.set(item.label, section)
    }
    expect(sectionOf.get('Leases')).toBe('Real Estate')
    expect(sectionOf.get('Properties & Units')).toBe('Real Estate')
  })

  it("gives an employee's entries from the owner's sections those sections' headings", () => {
    const items = menuOf('floor manager')
    const sessions = items.find((i) => i.path === '/admin/snooker/sessions')
    expect(sessions?.sectionLabel).toBe('Snooker')
    // the hall's own section comes first
    expect(items[0].path).toBe('/admin/snooker/dashboard')
    expect(menuOf('waiter').slice(0, 4).map((i) => i.path)).toEqual(RESTAURANT_PAGES)
  })
})

describe('the pages the guards open', () => {
  it.each([
    // path, role, own codes, business codes, opens
    ['/admin/restaurant/tables', 'admin', [], RETAIL, false],
    ['/admin/restaurant/tables', 'staff', ['access_restaurant'], RESTAURANT, true],
    ['/admin/medical/patients', 'admin', [], RETAIL, true],
    ['/admin/medical/patients', 'admin', [], CLINIC, true],
    ['/admin/real-estate/leases', 'admin', [], RETAIL, true],
    ['/admin/real-estate/leases', 'staff', ['manage_re_leases'], REALTY, true],
    ['/admin/real-estate/leases', 'staff', ['manage_re_rent'], REALTY, false],
    ['/admin/products', 'admin', [], STUDIO, true],
    ['/admin/products', 'cashier', ['pos_sales'], RETAIL, false],
    ['/admin/my-businesses', 'admin', [], RETAIL, true],
    ['/admin/reports', 'staff', ['manage_projects'], STUDIO, true],
    ['/staff/leave', 'staff', [], RETAIL, true],
    ['/staff/leave', 'staff', [], STUDIO.filter((c) => c !== 'manage_attendance'), false],
    ['/staff/leave', 'admin', [], RETAIL, false],
    ['/admin/no-such-page', 'admin', [], RETAIL, false],
  ] as Array<[string, string, string[], string[], boolean]>)('%s for %s %j: %s', (path, role, codes, business, opens) => {
    expect(pageOpensFor(path, { role, permissionCodes: codes, businessPermissionCodes: business })).toBe(opens)
  })
})
