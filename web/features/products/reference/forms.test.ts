import { describe, expect, it } from 'vitest'
import {
  categoryChanges,
  chargeBody,
  conditionBody,
  counted,
  createTreeArgs,
  deviceBody,
  manufacturerBody,
  rateText,
  supplierBody,
  taxBody,
} from './forms'

const category = { name: ' Phones ', description: '  ', subNames: ['Android', ' '], parentId: '' }

describe('bodies sent by the reference pages', () => {
  it.each<[string, unknown, unknown]>([
    ['a new tree trims the name and leaves out a blank description', createTreeArgs(category), { name: 'Phones', description: undefined, subNames: ['Android', ' '] }],
    ['an edit choosing "None (root category)" sends a null parent', categoryChanges('c1', category), { id: 'c1', name: 'Phones', parentId: null }],
    ['an edit under a parent', categoryChanges('c1', { ...category, description: ' All ', parentId: 'p1' }), { id: 'c1', name: 'Phones', description: 'All', parentId: 'p1' }],
    ['a tax rate as a decimal', taxBody({ name: 'VAT', percentage: '7.5' }, true), { name: 'VAT', percentage: 7.5, isActive: true }],
    ['an edited tax keeps its flag', taxBody({ name: 'GST', percentage: '10' }, false), { name: 'GST', percentage: 10, isActive: false }],
    ['a charge trimmed, blank description left out', chargeBody({ name: ' Fee ', amount: '2.50', type: 'fixed', isActive: true, description: ' ' }), { name: 'Fee', amount: 2.5, type: 'fixed', isActive: true }],
    ['an unreadable amount sends 0', chargeBody({ name: 'Fee', amount: 'abc', type: 'percentage', isActive: false, description: ' x ' }), { name: 'Fee', amount: 0, type: 'percentage', isActive: false, description: 'x' }],
    ['a new manufacturer leaves out empty fields', manufacturerBody({ name: 'Acme', phone: '' }, null), { name: 'Acme' }],
    ['an edited manufacturer keeps e-mail and address', manufacturerBody({ name: 'Acme', phone: '+12025550177' }, { id: 1, name: 'Old', email: 'a@acme.test', address: '', phone: '+1' }), { name: 'Acme', email: 'a@acme.test', phone: '+12025550177' }],
    ['a device leaves out empty fields', deviceBody({ name: 'X5', model: '', deviceType: 'Phone' }), { name: 'X5', deviceType: 'Phone' }],
    ['a condition trimmed', conditionBody({ name: ' Used ', description: '' }), { name: 'Used' }],
    ['a supplier leaves out empty fields', supplierBody({ name: 'Prime', email: '', phone: '', address: '1 Road', notes: '' }), { name: 'Prime', address: '1 Road' }],
  ])('%s', (_, body, expected) => {
    expect(body).toEqual(expected)
    if (body && typeof body === 'object') {
      const sent = JSON.parse(JSON.stringify(body))
      expect(Object.keys(sent).sort()).toEqual(Object.keys(expected as object).filter((k) => (expected as Record<string, unknown>)[k] !== undefined).sort())
    }
  })
})

describe('texts', () => {
  it.each<[number | string, string]>([
    [7.5, '7.50%'],
    ['10', '10.00%'],
    [0, '0.00%'],
    ['x', '0.00%'],
  ])('rate %s shows as %s', (rate, text) => expect(rateText(rate)).toBe(text))

  it.each<[number, string]>([
    [1, '1 supplier'],
    [2, '2 suppliers'],
    [0, '0 suppliers'],
  ])('%s counted', (n, text) => expect(counted(n, 'supplier')).toBe(text))
})
