import { describe, expect, it } from 'vitest'
import {
  defaultAccountId,
  emptyLeadForm,
  importedText,
  skippedRowsText,
  isAgencyMode,
  lastContactedText,
  leadBody,
  leadStages,
  selectableStages,
  type LeadForm,
} from './leadRules'

describe('agency mode and the stages it offers', () => {
  it.each([
    [{ businessPermissionCodes: ['manage_re_properties'], permissionCodes: [] }, true],
    [{ businessPermissionCodes: ['manage_re_leads'], permissionCodes: ['manage_re_properties'] }, false],
    [{ permissionCodes: ['manage_re_properties'] }, true],
    [{ permissionCodes: ['manage_re_leads'] }, false],
    [null, false],
  ])('%j is an agency: %s', (user, agency) => {
    expect(isAgencyMode(user)).toBe(agency)
  })

  it('has "Viewing Scheduled" in agencies only, and never offers "Converted" in the select', () => {
    expect(leadStages(true)).toEqual(['New', 'Contacted', 'Qualified', 'Viewing Scheduled', 'Negotiating', 'Converted', 'Lost'])
    expect(leadStages(false)).toEqual(['New', 'Contacted', 'Qualified', 'Negotiating', 'Converted', 'Lost'])
    expect(selectableStages(true)).toEqual(['New', 'Contacted', 'Qualified', 'Viewing Scheduled', 'Negotiating', 'Lost'])
    expect(selectableStages(false)).toEqual(['New', 'Contacted', 'Qualified', 'Negotiating', 'Lost'])
  })
})

describe('the saved body of the lead form', () => {
  const form: LeadForm = {
    ...emptyLeadForm,
    name: '  Rae Renter ',
    phone: '+12025550901',
    source: 'Portal',
    interestType: 'rent',
    budgetMin: '1500',
    budgetMax: '',
    assignedAgentId: 's1',
  }

  it.each([
    ['agency', true, { name: 'Rae Renter', phone: '+12025550901', source: 'Portal', interestType: 'rent', budgetMin: 1500, assignedAgentId: 's1' }],
    ['plain', false, { name: 'Rae Renter', phone: '+12025550901', source: 'Portal', assignedAgentId: 's1' }],
  ])('in %s mode leaves out empty fields%s', (_mode, agency, body) => {
    expect(leadBody(form, agency)).toEqual(body)
  })

  it('sends emptied optional fields as null on an edit, so that the server clears them', () => {
    expect(leadBody({ ...form, phone: '', assignedAgentId: '' }, true, true)).toEqual({
      name: 'Rae Renter',
      phone: null,
      email: null,
      source: 'Portal',
      interestType: 'rent',
      budgetMin: 1500,
      budgetMax: null,
      assignedAgentId: null,
      notes: null,
    })
  })
})

describe('texts', () => {
  it.each([
    [1, 0, '1 lead imported'],
    [2, 0, '2 leads imported'],
    [3, 2, '3 leads imported · 2 skipped'],
    [0, 1, '0 leads imported · 1 skipped'],
  ])('%i imported, %i skipped: "%s"', (imported, skipped, text) => {
    expect(importedText(imported, skipped)).toBe(text)
  })

  it.each([
    // skipped rows (their place among the posted rows), the posted rows' sheet rows, the text
    [[], [2, 3], ''],
    [[{ row: 2, reason: 'a lead with this e-mail already exists' }], [2, 4, 5], 'Row 4: a lead with this e-mail already exists'],
    [[{ row: 1, reason: 'Email is not an e-mail address' }], undefined, 'Row 1: Email is not an e-mail address'],
    [
      [1, 2, 3, 4, 5, 6, 7].map((row) => ({ row, reason: 'the same phone as an earlier row' })),
      [2, 3, 4, 5, 6, 7, 8],
      [2, 3, 4, 5, 6].map((r) => `Row ${r}: the same phone as an earlier row`).join('\n') + '\nand 2 more',
    ],
  ] as Array<[Array<{ row: number; reason: string }>, number[] | undefined, string]>)('skipped rows %j over sheet rows %j', (skipped, lines, text) => {
    expect(skippedRowsText(skipped, lines)).toBe(text)
  })

  it.each([
    [new Date(2026, 2, 4, 15, 30).toISOString(), 'Last contacted Mar 4'],
    [null, 'Never contacted'],
    ['not a date', 'Never contacted'],
  ])('last contact %s reads "%s"', (at, text) => {
    expect(lastContactedText(at)).toBe(text)
  })

  it('sends from the default active account, else the first active one', () => {
    const a = (id: string, isActive: boolean, isDefault: boolean) => ({ id, isActive, isDefault })
    expect(defaultAccountId([a('x', true, false), a('y', true, true)])).toBe('y')
    expect(defaultAccountId([a('x', false, true), a('y', true, false)])).toBe('y')
    expect(defaultAccountId([a('x', false, true)])).toBe('')
  })
})
