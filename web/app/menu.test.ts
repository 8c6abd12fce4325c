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
  'manage_trainings', 'manage_transport', 'manage_commissions', 'manage_kpi_incentives', 'device_attendance',
  'internal_chat',
]
const RETAIL = [
  ...HR, 'pos_sales', 'view_orders', 'process_refunds', 'manage_products', 'view_products', 'manage_categories',
  'manage_suppliers', 'manage_manufacturers', 'manage_conditions', 'manage_misc', 'product_barcode', 'product_supplier',
  'product_cost', 'product_tax', 'stock_alerts', 'create_tickets', 'update_tickets', 'manage_customers', 'view_reports',
  'view_finance_reports', 'access_advanced_analytics', 'access_multi_branch_view', 'manage_businesses',
  'access_bulk_operations', 'view_activity_logs', 'system_settings', 'manage_invoices', 'manage_taxes', 'manage_budgets',
  'manage_supplier_bills', 'manage_payment_accounts', 'internal_chat_groups', 'access_vendor_buyer',
  'manage_email_accounts', 'manage_google_sheet_connections', 'handle_deliveries',
]
const GAMING = [...RETAIL, 'manage_gaming_sessions', 'manage_gaming_stations', 'manage_gaming_tickets']
const REALTY = [...RETAIL, 'manage_re_properties', 'manage_re_leads', 'manage_re_deals', 'manage_re_leases', 'manage_re_rent', 'manage_re_maintenance', 'manage_re_viewings']
const CLINIC = [...RETAIL, 'access_medical', 'manage_patients', 'manage_doctors', 'manage_appointments', 'manage_prescriptions', 'access_medical_reminders', 'access_medical_patient_tracking', 'access_medical_insurance']
const RESTAURANT = [...RETAIL, 'access_restaurant']
const VENDOR = [...RETAIL, 'access_vendor_seller']
const FACTORY = [...RETAIL, 'access_factory', 'access_vendor_seller']
const PHARMACY = [...RETAIL, 'access_pharmacy']
const STUDIO = [...HR, 'manage_projects', 'manage_kanban', 'manage_project_sales', 'manage_milestones', 'manage_clients', 'client_invoice', 'manage_marketplaces', 'view_team_overview', 'view_ar_aging', 'view_tax_summary', 'view_finance_reports', 'manage_budgets', 'access_bulk_operations', 'manage_google_sheet_connections']
const OUTREACH = [...HR, 'manage_re_leads', 'manage_email_accounts', 'access_facebook', 'access_instagram', 'access_whatsapp', 'access_bulk_operations', 'manage_google_sheet_connections']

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
  'outreach owner': { role: 'admin', codes: [], business: OUTREACH, vertical: 'leads' },
  'vendor owner': { role: 'admin', codes: [], business: VENDOR, vertical: 'vendor' },
  'factory owner': { role: 'admin', codes: [], business: FACTORY, vertical: 'factory' },
  'pharmacy owner': { role: 'admin', codes: [], business: PHARMACY, vertical: 'pharmacy' },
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

const SELLER_PAGES = ['/admin/vendor/dashboard', '/admin/vendor-profile', '/admin/vendor/listings', '/admin/vendor/orders']
const RESTAURANT_PAGES = ['/admin/restaurant/dashboard', '/admin/restaurant/menu', '/admin/restaurant/orders', '/admin/restaurant/tables']

// account, pages its menu must offer, pages it must not
const cases: Array<[string, string[], string[]]> = [
  [
    'retail owner',
    // an owner is offered what the business's codes open, not every coded page
    ['/admin/pos', '/admin/orders', '/admin/leave', '/admin/payroll', '/admin/my-businesses', '/admin/multi-branch-view', '/admin/marketplace', '/admin/chat'],
    [...RESTAURANT_PAGES, ...SELLER_PAGES, '/admin/snooker/sessions', '/admin/arcade/sessions', '/admin/medical/patients', '/admin/real-estate/leases', '/admin/projects', '/admin/social-media/posts', '/admin/factory/orders'],
  ],
  ['realty owner', ['/admin/real-estate/properties', '/admin/real-estate/leases', '/admin/real-estate/rent-invoices'], [...RESTAURANT_PAGES, '/admin/medical/patients']],
  ['clinic owner', ['/admin/medical/dashboard', '/admin/medical/patients', '/admin/medical/appointments', '/admin/medical/reminders'], [...RESTAURANT_PAGES, '/admin/real-estate/leases']],
  ['restaurant owner', RESTAURANT_PAGES, ['/admin/snooker/dashboard', ...SELLER_PAGES]],
  ['snooker owner', ['/admin/snooker/dashboard', '/admin/snooker/sessions', '/admin/snooker/tables', '/admin/gaming-tickets'], [...RESTAURANT_PAGES, '/admin/arcade/sessions', '/admin/real-estate/leases', '/admin/medical/patients']],
  ['studio owner', ['/admin/hrms', '/admin/budgets', '/admin/projects', '/admin/kanban-board'], [...RESTAURANT_PAGES, '/admin/pos', '/admin/products']],
  ['outreach owner', ['/admin/real-estate/leads', '/admin/social-media/posts', '/admin/email-inbox'], ['/admin/real-estate/properties', '/admin/pos']],
  ['vendor owner', SELLER_PAGES, ['/admin/factory/orders', '/admin/medical/patients']],
  ['factory owner', ['/admin/factory/medicines', '/admin/factory/orders', '/admin/factory/connections', ...SELLER_PAGES], ['/admin/pharmacy/orders', '/admin/medical/patients']],
  ['pharmacy owner', ['/admin/pharmacy/factories', '/admin/pharmacy/orders', '/admin/marketplace'], ['/admin/factory/orders', ...SELLER_PAGES]],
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

const BUSINESSES: Record<string, string[]> = {
  RETAIL, RESTAURANT, CLINIC, REALTY, VENDOR, STUDIO,
  'STUDIO without attendance': STUDIO.filter((c) => c !== 'manage_attendance'),
  unknown: [],
}

describe('the pages the guards open', () => {
  it.each([
    // path, role, own codes, business, opens
    ['/admin/restaurant/tables', 'admin', [], 'RETAIL', false],
    ['/admin/restaurant/tables', 'staff', ['access_restaurant'], 'RESTAURANT', true],
    ['/admin/medical/patients', 'admin', [], 'RETAIL', false],
    ['/admin/medical/patients', 'admin', [], 'CLINIC', true],
    // an owner whose business's codes are not known is not held back
    ['/admin/medical/patients', 'admin', [], 'unknown', true],
    ['/admin/real-estate/leases', 'admin', [], 'RETAIL', false],
    ['/admin/real-estate/leases', 'admin', [], 'REALTY', true],
    ['/admin/vendor/dashboard', 'admin', [], 'RETAIL', false],
    ['/admin/vendor/dashboard', 'admin', [], 'VENDOR', true],
    ['/admin/real-estate/leases', 'staff', ['manage_re_leases'], 'REALTY', true],
    ['/admin/real-estate/leases', 'staff', ['manage_re_rent'], 'REALTY', false],
    ['/admin/products', 'admin', [], 'STUDIO', false],
    ['/admin/products', 'admin', [], 'RETAIL', true],
    ['/admin/products', 'cashier', ['pos_sales'], 'RETAIL', false],
    ['/admin/my-businesses', 'admin', [], 'RETAIL', true],
    ['/admin/reports', 'staff', ['manage_projects'], 'STUDIO', true],
    ['/staff/leave', 'staff', [], 'RETAIL', true],
    ['/staff/leave', 'staff', [], 'STUDIO without attendance', false],
    ['/staff/leave', 'admin', [], 'RETAIL', false],
    ['/admin/no-such-page', 'admin', [], 'RETAIL', false],
  ] as Array<[string, string, string[], string, boolean]>)('%s for %s %j of a %s business: %s', (path, role, codes, business, opens) => {
    expect(pageOpensFor(path, { role, permissionCodes: codes, businessPermissionCodes: BUSINESSES[business] })).toBe(opens)
  })
})
