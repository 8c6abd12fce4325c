import { describe, expect, it } from 'vitest'
import { permissionCatalogue, permissionGroups, permissionLabel } from './permissionCatalogue'

describe('permissionCatalogue', () => {
  it('holds 99 distinct codes in 14 categories, each category in one run', () => {
    expect(permissionCatalogue).toHaveLength(99)
    expect(new Set(permissionCatalogue.map((e) => e.code)).size).toBe(99)
    const groups = permissionGroups()
    expect(groups.map((g) => g.category)).toEqual([
      'Sales', 'Inventory', 'Tickets & Customers', 'HRMS', 'Finance & Projects', 'Real Estate', 'Reporting',
      'Settings', 'Integrations', 'Vendor', 'Advanced', 'Medical', 'Delivery', 'Modules',
    ])
    // the groups in order give back the catalogue: no category comes back after another one
    expect(groups.flatMap((g) => g.entries)).toEqual([...permissionCatalogue])
  })

  it.each([
    ['pos_sales', 'POS / Sales'],
    ['manage_budgets', 'Personal Income'],
    ['internal_chat_groups', 'Internal Chat — Group Chat'],
    ['rider_access', 'Rider Access'],
    ['made_up_code', 'made_up_code'],
  ])('%s shows as %s', (code, label) => {
    expect(permissionLabel(code)).toBe(label)
  })
})
