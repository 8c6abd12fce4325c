import { describe, expect, it } from 'vitest'
import { permissionCatalogue } from '@core/auth/permissionCatalogue'
import type { CustomRole, StaffMember } from './staffSlice'
import {
  applyTemplate,
  codeSummary,
  emptyEmployeeForm,
  emptyProfileForm,
  filterStaff,
  holdsModule,
  offeredCatalogue,
  profileFormFromAnswer,
  profileRequest,
  roleCodesToSave,
  toggleDay,
  toggleGroup,
  withRider,
} from './staffRules'

const roles: CustomRole[] = [{ id: 'r1', name: 'Cashier', description: null, permissionCodes: ['pos_sales', 'view_orders'] }]

const member = (over: Partial<StaffMember>): StaffMember => ({
  id: 'x',
  fullName: 'Name',
  email: 'e@x.test',
  phoneNumber: null,
  role: 'staff',
  permissionCodes: [],
  customRoleId: null,
  isActive: true,
  employeeId: null,
  employeeType: null,
  ...over,
})

describe('role templates and the rider switch', () => {
  const riding = { ...emptyEmployeeForm, customRoleId: 'old', permissionCodes: withRider(['pos_sales'], true) }
  it.each([
    ['a listed template replaces the codes, rider included', 'r1', 'r1', ['pos_sales', 'view_orders']],
    ['"No role template" clears id and codes', 'none', null, []],
    ['a template no longer listed sets only the id', 'gone', 'gone', ['pos_sales', 'rider_access']],
  ])('%s', (_name, choice, id, codes) => {
    const next = applyTemplate(riding, choice, roles)
    expect(next.customRoleId).toBe(id)
    expect(next.permissionCodes).toEqual(codes)
  })

  it('switches rider access on once and off again', () => {
    expect(withRider(withRider(['a'], true), true)).toEqual(['a', 'rider_access'])
    expect(withRider(['rider_access', 'a'], false)).toEqual(['a'])
  })

  it('toggles a day off or appends it', () => {
    expect(toggleDay(['Mon', 'Wed'], 'Mon')).toEqual(['Wed'])
    expect(toggleDay(['Wed'], 'Mon')).toEqual(['Wed', 'Mon'])
  })
})

describe('the staff list', () => {
  const items = [
    member({ id: '1', fullName: 'Casey Cashier', email: 'casey@x.test', customRoleId: 'r1' }),
    member({ id: '2', fullName: 'Sam Staff', email: 'SAM@x.test' }),
  ]
  it.each([
    ['', 'all', ['1', '2']],
    ['sam@', 'all', ['2']],
    ['CASEY', 'all', ['1']],
    ['', 'r1', ['1']],
    ['sam', 'r1', []],
  ])('search %j, role %s -> %j', (search, role, ids) => {
    expect(filterStaff(items, search, role).map((m) => m.id)).toEqual(ids)
  })

  it('shows three labels and counts the rest', () => {
    expect(codeSummary(['pos_sales', 'x_code', 'view_orders', 'manage_staff', 'manage_leave'])).toEqual({
      labels: ['POS / Sales', 'x_code', 'View Orders'],
      more: 2,
    })
  })
})

describe('HR profile form', () => {
  it('fills from an answer: dates cut, numbers as text, nested ids, six days when missing', () => {
    const form = profileFormFromAnswer({
      joiningDate: '2024-05-01T00:00:00Z',
      baseSalary: 2600.5,
      department: { id: 'd1' },
      reportsTo: { id: 'm1', fullName: 'Morgan' },
      workingDaysPerWeek: null,
      usesCompanyTransport: true,
      designation: null,
    })
    expect(form).toMatchObject({
      joiningDate: '2024-05-01',
      baseSalary: '2600.5',
      departmentId: 'd1',
      reportsToId: 'm1',
      workingDaysPerWeek: '6',
      usesCompanyTransport: true,
      designation: '',
    })
  })

  const filled = {
    ...emptyProfileForm,
    designation: '',
    employeeId: 'EMP-9',
    baseSalary: '26000',
    workingDaysPerWeek: '5',
    usesCompanyTransport: true,
    transportPickupNote: '',
    salesKpiTargetType: 'amount',
    salesKpiTargetValue: '',
    salesKpiCommissionPercent: '6',
    attendanceAdherenceIncentiveAmount: '100',
  }
  it.each([
    [
      'no blocks: basic keys only, empty ones left out',
      { transport: false, commissions: false, incentives: false },
      { employeeId: 'EMP-9', baseSalary: 26000, workingDaysPerWeek: 5 },
    ],
    [
      'every block: transport without an empty note, decimals null when empty',
      { transport: true, commissions: true, incentives: true },
      {
        employeeId: 'EMP-9',
        baseSalary: 26000,
        workingDaysPerWeek: 5,
        usesCompanyTransport: true,
        salesKpiTargetType: 'amount',
        salesKpiCommissionType: null,
        salesKpiTargetValue: null,
        salesKpiCommissionPercent: 6,
        salesKpiCommissionFlatRate: null,
        salesKpiIncentiveAmount: null,
        attendanceAdherenceIncentiveAmount: 100,
      },
    ],
  ])('%s', (_name, blocks, body) => {
    expect(profileRequest(filled, blocks)).toEqual(body)
  })
})

describe('role editor', () => {
  it.each([
    ['admin', [], 99],
    ['super-admin', [], 99],
    ['manager', [], 0],
    ['manager', ['pos_sales', 'manage_staff', 'not_a_catalogue_code'], 2],
  ])('%s with %j is offered %i codes', (role, effective, count) => {
    expect(offeredCatalogue(role, effective)).toHaveLength(count)
  })

  it('saves the chosen offered codes in order of choice and keeps the role codes it could not show', () => {
    const offered = offeredCatalogue('manager', ['pos_sales', 'view_orders', 'manage_staff'])
    expect(roleCodesToSave(['view_orders', 'pos_sales', 'manage_payroll'], offered, ['manage_payroll', 'pos_sales'])).toEqual([
      'view_orders',
      'pos_sales',
      'manage_payroll',
    ])
    // a shown code switched off goes; the hidden one stays
    expect(roleCodesToSave(['manage_payroll'], offered, ['manage_payroll', 'pos_sales'])).toEqual(['manage_payroll'])
  })

  it('selects a whole group without duplicates and deselects it', () => {
    const sales = permissionCatalogue.filter((e) => e.category === 'Sales')
    expect(toggleGroup(['view_orders', 'manage_staff'], sales, true)).toEqual([
      'view_orders',
      'manage_staff',
      'pos_sales',
      'process_refunds',
      'access_referral',
    ])
    expect(toggleGroup(['view_orders', 'manage_staff'], sales, false)).toEqual(['manage_staff'])
  })
})

describe('module codes', () => {
  it.each([
    [{ role: 'admin', permissionCodes: [], businessPermissionCodes: ['access_medical'] }, true],
    [{ role: 'admin', permissionCodes: [], businessPermissionCodes: [] }, false],
    [{ role: 'staff', permissionCodes: [], businessPermissionCodes: ['access_medical'] }, false],
    [{ role: 'staff', permissionCodes: ['access_medical'] }, true],
  ])('%j holds access_medical: %s', (user, held) => {
    expect(holdsModule(user, 'access_medical')).toBe(held)
  })
})
