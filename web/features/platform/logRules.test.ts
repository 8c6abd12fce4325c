import { describe, expect, it } from 'vitest'
import { activityPage, changedFilters, entryLabel, errorsTotalText, maskedJson, performerOf, statusColour, updateChips, type ActivityLogEntry, type ErrorLogFilters } from './logRules'

const entry = (over: Partial<ActivityLogEntry>): ActivityLogEntry => ({ id: '1', createdAt: '2025-01-05T10:00:00Z', action: 'UPDATE', ...over })

describe('log rules', () => {
  it('reads a plain list as one page of its length, and a paged answer by its block', () => {
    expect(activityPage([entry({}), entry({ id: '2' })])).toMatchObject({ total: 2, totalPages: 1 })
    expect(activityPage({ data: [entry({})], pagination: { total: 41, totalPages: 9 } })).toMatchObject({ total: 41, totalPages: 9 })
    expect(activityPage({ data: [entry({})] })).toMatchObject({ total: 1, totalPages: 1 })
    expect(activityPage(null)).toEqual({ logs: [], total: 0, totalPages: 1 })
  })

  it.each([
    [{ name: 'Lamp', title: 'T', fullName: 'F', email: 'e@x' }, 'Lamp'],
    [{ title: 'T', fullName: 'F', email: 'e@x' }, 'T'],
    [{ fullName: 'F', email: 'e@x' }, 'F'],
    [{ email: 'e@x' }, 'e@x'],
    [{}, 'Unknown'],
    [null, 'Unknown'],
  ])('labels details %j as %s', (details, label) => {
    expect(entryLabel(entry({ details }))).toBe(label)
  })

  it.each([
    [entry({ impersonatedBy: { fullName: 'Op' }, user: { fullName: 'Owner' } }), { kind: 'impersonated', operator: 'Op', onBehalfOf: 'Owner' }],
    [entry({ impersonatedBy: { fullName: 'Op' } }), { kind: 'impersonated', operator: 'Op', onBehalfOf: null }],
    [entry({ user: { id: 'abcdefghijk', fullName: 'Ann', role: 'cashier' } }), { kind: 'user', name: 'Ann', role: 'cashier', id: 'abcdefgh' }],
    [entry({ user: { id: 'u1', fullName: 'Ann' } }), { kind: 'user', name: 'Ann', role: 'User', id: 'u1' }],
    [entry({}), { kind: 'system' }],
  ])('names the performer of %j', (e, performer) => {
    expect(performerOf(e)).toEqual(performer)
  })

  it('shows one chip per changed field of an update only', () => {
    const updates = { price: '24.99', stock: 3 }
    expect(updateChips(entry({ details: { updates } }))).toEqual(['price: 24.99', 'stock: 3'])
    expect(updateChips(entry({ action: 'CREATE', details: { updates } }))).toEqual([])
  })

  const filters: ErrorLogFilters = {
    search: '',
    businessName: '',
    storeId: 'b1',
    businessTypeId: '',
    statusGroup: '',
    statusCode: '',
    method: '',
    startDate: '',
    endDate: '',
    page: 3,
    limit: 5,
  }

  it('keeps the status group and code exclusive and returns to page 1', () => {
    const withCode = changedFilters(filters, 'statusCode', '404')
    const withGroup = changedFilters(withCode, 'statusGroup', '500')
    expect(withGroup).toMatchObject({ statusGroup: '500', statusCode: '', page: 1 })
    expect(changedFilters(withGroup, 'statusCode', '401')).toMatchObject({ statusGroup: '', statusCode: '401' })
    expect(changedFilters(filters, 'businessName', 'Demo')).toMatchObject({ businessName: 'Demo', storeId: '' })
  })

  it.each([
    [503, 'red'],
    [500, 'red'],
    [422, 'orange'],
    [400, 'orange'],
    [304, 'blue'],
    [200, 'green'],
  ])('colours status %i %s', (status, colour) => {
    expect(statusColour(status)).toContain(colour)
  })

  it.each([
    [1, '1 total error'],
    [0, '0 total errors'],
    [12345, '12,345 total errors'],
  ])('counts %i errors', (n, text) => {
    expect(errorsTotalText(n)).toBe(text)
  })

  it('masks secrets at any depth and indents by two blanks', () => {
    const text = maskedJson({ email: 'a@b', Password: 'x', nested: { apiToken: 't', list: [{ otp: '1' }] } })
    expect(JSON.parse(text)).toEqual({ email: 'a@b', Password: '••••', nested: { apiToken: '••••', list: [{ otp: '••••' }] } })
    expect(text.split('\n')[1]).toBe('  "email": "a@b",')
  })
})
