import { describe, expect, it } from 'vitest'
import { barHeight, codeSetsDiffer, counterLine, dashboardAmount, figureCaptions, groupPermissionsByCategory, shown } from './businessRules'
import { businessBody, businessFormError, emptyBusinessForm, type BusinessForm } from './BusinessFormDialog'

describe('the counter line', () => {
  it.each([
    [{ page: 1, limit: 10, total: 0 }, 0, 'Showing 0–0 of 0 businesses'],
    [{ page: 1, limit: 10, total: 23 }, 10, 'Showing 1–10 of 23 businesses'],
    [{ page: 3, limit: 10, total: 23 }, 3, 'Showing 21–23 of 23 businesses'],
    [null, 4, 'Showing 1–4 of 4 businesses'],
  ])('%j with %i rows', (pagination, rows, line) => {
    expect(counterLine(pagination, rows)).toBe(line)
  })
})

describe('groupPermissionsByCategory', () => {
  it('groups in order of first appearance and labels each key', () => {
    const r = (code: string, category?: string) => ({ id: code, code, name: code, category })
    const groups = groupPermissionsByCategory([r('a', 'sales'), r('b'), r('c', 'field_service_ops'), r('d', 'sales'), r('e', 'hrms')])
    expect(groups.map((g) => [g.label, g.codes.map((c) => c.code)])).toEqual([
      ['Sales & Orders', ['a', 'd']],
      ['Other', ['b']],
      ['Field Service Ops', ['c']],
      ['HRMS', ['e']],
    ])
  })
})

describe('small rules', () => {
  it.each([
    [['a', 'b'], ['b', 'a'], false],
    [['a', 'a', 'b'], ['b', 'a'], false],
    [['a'], ['a', 'b'], true],
    [[], [], false],
    [['a'], ['b'], true],
  ])('code sets %j and %j differ: %s', (a, b, differ) => {
    expect(codeSetsDiffer(a, b)).toBe(differ)
  })

  it.each([
    [null, '—'],
    ['  ', '—'],
    ['Pakistan', 'Pakistan'],
  ])('shown(%j) is %j', (value, text) => expect(shown(value)).toBe(text))

  it.each([
    [0, 100, 2],
    [100, 100, 192],
    [50, 100, 96],
    [1, 1000, 6],
    [0.5, 0, 96],
  ])('a bar of %d under a maximum of %d is %dpx', (value, max, px) => expect(barHeight(value, max)).toBe(px))

  it.each([
    [1234.6, 'USD', null, '$1,235'],
    ['2000', 'PKR', { PKR: 280 }, 'Rs560,000'],
    ['abc', 'USD', null, '—'],
    [null, 'USD', null, '—'],
    [10, 'CHF', { CHF: 0.9 }, 'CHF 9'],
    [10, 'EUR', {}, '€10'],
  ])('%j in %s is %s', (value, currency, rates, text) => expect(dashboardAmount(value, currency, rates)).toBe(text))
})

describe('the business form', () => {
  const good: BusinessForm = {
    ...emptyBusinessForm,
    name: 'Shop',
    ownerName: 'Ona',
    email: 'ona@shop.test',
    password: 'Secret-12',
    phone: '+12025550142',
    businessTypeId: 't1',
    country: 'Canada',
  }
  it.each<[Partial<BusinessForm>, boolean, string | null]>([
    [{}, true, null],
    [{ name: ' ', ownerName: '', email: 'x' }, true, 'Business name is required'],
    [{ ownerName: ' ', email: 'x' }, true, 'Owner name is required'],
    [{ email: 'ona@shop', phone: '' }, true, 'A valid email is required'],
    [{ password: 'Secret1', phone: '' }, true, 'Password must be at least 8 characters'],
    [{ password: '' }, false, null],
    [{ phone: '+1202', businessTypeId: '' }, true, 'A valid phone number is required'],
    [{ businessTypeId: '', country: '' }, true, 'Business type is required'],
    [{ businessTypeId: '', country: '' }, false, 'Country is required'],
  ])('%j (adding %s) fails with %j', (change, adding, error) => {
    expect(businessFormError({ ...good, ...change }, adding)).toBe(error)
  })

  it('sends the password only when adding and the type only when set', () => {
    expect(businessBody({ ...good, name: ' Shop ' }, true)).toEqual({
      name: 'Shop',
      ownerName: 'Ona',
      email: 'ona@shop.test',
      phone: '+12025550142',
      password: 'Secret-12',
      businessTypeId: 't1',
      addonTypeIds: [],
      country: 'Canada',
      status: 'Active',
    })
    const edit = businessBody({ ...good, businessTypeId: '', status: 'Blocked' }, false)
    expect(edit).not.toHaveProperty('password')
    expect(edit).not.toHaveProperty('businessTypeId')
    expect(edit.status).toBe('Blocked')
  })
})

describe("what a business's figures count", () => {
  it.each([
    [false, 'All branches, all time, in US dollars · sales not refunded or cancelled', 'All branches, all time · sales not refunded or cancelled'],
    [true, 'This branch, all time, in US dollars · sales not refunded or cancelled', 'This branch, all time · sales not refunded or cancelled'],
  ])('branch %s', (isBranch, revenue, orders) => {
    expect(figureCaptions(isBranch)).toEqual({ revenue, orders })
  })
})
