import { describe, expect, it } from 'vitest'
import { canSchedule, countdown, emptyViewingForm, pickCustomer, pickLead, viewingBody } from './viewingRules'

const now = new Date(2027, 0, 15, 12, 0)
const at = (minutes: number) => {
  const d = new Date(now.getTime() + minutes * 60000)
  const pad = (n: number) => String(n).padStart(2, '0')
  return { scheduledDate: `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`, scheduledTime: `${pad(d.getHours())}:${pad(d.getMinutes())}` }
}

describe('countdown', () => {
  it.each([
    [90, 'In 2h'],
    [60, 'In 1h'],
    [59, 'In 59m'],
    [1, 'In 1m'],
    [0, 'Now'],
    [-20, 'Now'],
    [-30, 'Now'],
    [-31, 'Past'],
    [24 * 60 + 10, 'In 24h'],
  ])('%i minutes away reads %s', (minutes, text) => {
    expect(countdown({ status: 'Scheduled', ...at(minutes) }, now)).toBe(text)
  })

  it('leaves the badge to viewings without a time or not scheduled', () => {
    expect(countdown({ status: 'Scheduled', scheduledDate: '2027-01-15', scheduledTime: null }, now)).toBeNull()
    expect(countdown({ status: 'Completed', ...at(10) }, now)).toBeNull()
  })
})

describe('scheduling', () => {
  it('keeps lead and customer exclusive and needs one of them and a date', () => {
    const withLead = pickLead({ ...emptyViewingForm, customerId: 'c1', scheduledDate: '2027-01-20' }, 'l1')
    expect([withLead.leadId, withLead.customerId]).toEqual(['l1', ''])
    const withCustomer = pickCustomer(withLead, 'c2')
    expect([withCustomer.leadId, withCustomer.customerId]).toEqual(['', 'c2'])
    expect(canSchedule(withCustomer)).toBe(true)
    expect(canSchedule(pickCustomer(withCustomer, ''))).toBe(false)
    expect(canSchedule({ ...withLead, scheduledDate: '' })).toBe(false)
  })

  it('sends the set values and 30 minutes', () => {
    expect(viewingBody({ ...emptyViewingForm, leadId: 'l1', scheduledDate: '2027-01-20' })).toEqual({ leadId: 'l1', scheduledDate: '2027-01-20', durationMinutes: 30 })
    expect(
      viewingBody({ unitId: 'u1', leadId: '', customerId: 'c1', agentId: 's1', scheduledDate: '2027-01-20', scheduledTime: '09:30', notes: ' keys ' }),
    ).toEqual({ unitId: 'u1', customerId: 'c1', agentId: 's1', scheduledDate: '2027-01-20', scheduledTime: '09:30', durationMinutes: 30, notes: 'keys' })
  })
})
