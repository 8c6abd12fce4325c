import { describe, expect, it } from 'vitest'
import { ownerMatches } from '../PropertyDialog'
import { actionsFor, canRequestSignature, leaseBody, emptyLeaseForm, renewBody, rentText, signatureRequestBody, type SignatureForm } from './leaseRules'

describe('rent cell', () => {
  it.each([
    // lease currency, business currency, amount, cycle, expected
    ['EUR', 'USD', 1850, 'Monthly', '€1,850 / Monthly'],
    [null, 'GBP', 2100.5, 'Quarterly', '£2,100.5 / Quarterly'],
    ['', 'PKR', '95000', 'Annually', 'Rs95,000 / Annually'],
    ['CHF', 'USD', 1200, 'Monthly', 'CHF 1,200 / Monthly'],
    [null, 'XYZ', 0, 'Monthly', 'XYZ 0 / Monthly'],
    ['toString', 'USD', 5, 'Monthly', 'toString 5 / Monthly'],
  ])('%s over %s', (currency, business, rentAmount, billingCycle, expected) => {
    expect(rentText({ currency, rentAmount, billingCycle }, business, 'en-US')).toBe(expected)
  })

  it('writes the amount in the viewer number format', () => {
    expect(rentText({ currency: 'EUR', rentAmount: 1234.5, billingCycle: 'Monthly' }, 'USD', 'de-DE')).toBe('€1.234,5 / Monthly')
  })
})

describe('actions by status', () => {
  it.each([
    ['Active', ['Request signature', 'Renew', 'Terminate']],
    ['Expired', []],
    ['Terminated', []],
    ['Renewed', []],
    ['active', []],
  ])('%s', (status, expected) => {
    expect(actionsFor(status)).toEqual(expected)
  })
})

describe('tenant matches', () => {
  const customers = Array.from({ length: 10 }, (_, i) => ({ id: `c${i}`, name: `Tenant ${i}`, phone: `+1202555010${i}` }))
  customers.push({ id: 'nadia', name: 'Nadia Rahman', phone: '+923001112233' }, { id: 'nophone', name: 'Ömer Kaya', phone: null as never })

  it.each([
    ['nadia', ['nadia']],
    ['RAHMAN', ['nadia']],
    ['  nadia ', ['nadia']],
    ['+92300', ['nadia']],
    ['5550103', ['c3']],
    ['tenant', ['c0', 'c1', 'c2', 'c3', 'c4', 'c5', 'c6', 'c7']],
    ['ömer', ['nophone']],
    ['', []],
    ['   ', []],
    ['zed', []],
  ])('"%s"', (text, ids) => {
    expect(ownerMatches(customers, text).map((c) => c.id)).toEqual(ids)
  })
})

describe('request bodies', () => {
  it('sends the lease fields with the unreadable due day as 1 and leaves out what is not given', () => {
    const form = { ...emptyLeaseForm, unitId: 'u1', startDate: '2027-01-01', endDate: '2027-12-31', rentAmount: '1500.25', dueDayOfMonth: 'x' }
    expect(leaseBody(form, 'USD')).toEqual({
      unitId: 'u1',
      startDate: '2027-01-01',
      endDate: '2027-12-31',
      rentAmount: 1500.25,
      currency: 'USD',
      billingCycle: 'Monthly',
      dueDayOfMonth: 1,
    })
    expect(leaseBody({ ...form, tenantId: 't', agentId: 'a', depositAmount: '300', notes: 'Pets', dueDayOfMonth: '15' }, 'EUR')).toMatchObject({
      tenantId: 't',
      agentId: 'a',
      depositAmount: 300,
      notes: 'Pets',
      dueDayOfMonth: 15,
      currency: 'EUR',
    })
    expect(renewBody('2028-12-31', '')).toEqual({ endDate: '2028-12-31' })
    expect(renewBody('2028-12-31', '1900')).toEqual({ endDate: '2028-12-31', rentAmount: 1900 })
  })

  const form = (f: Partial<SignatureForm>): SignatureForm => ({ signerName: 'Omar', signerEmail: '', signerRole: 'tenant', channel: 'remote', ...f })

  it.each([
    [form({}), false],
    [form({ signerEmail: 'omar@example.com' }), true],
    [form({ signerEmail: 'omar@example.com', signerName: '  ' }), false],
    [form({ channel: 'in_person' }), true],
    [form({ channel: 'in_person', signerName: '' }), false],
  ])('a request can be sent: %j', (f, expected) => {
    expect(canRequestSignature(f)).toBe(expected)
  })

  it('still sends an e-mail typed before switching to in person, and none when empty', () => {
    expect(signatureRequestBody('l1', form({ channel: 'in_person', signerEmail: 'omar@example.com' }))).toEqual({
      documentType: 'lease',
      leaseId: 'l1',
      signerName: 'Omar',
      signerRole: 'tenant',
      channel: 'in_person',
      signerEmail: 'omar@example.com',
    })
    expect(signatureRequestBody('l1', form({ channel: 'in_person' }))).not.toHaveProperty('signerEmail')
  })
})
