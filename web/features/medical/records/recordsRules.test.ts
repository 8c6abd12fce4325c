import { describe, expect, it } from 'vitest'
import {
  dateTimeField,
  isExpired,
  patientsMatching,
  policyBody,
  policyForm,
  remindersPath,
  upcomingAppointments,
  visitBody,
  visitCountText,
  visitForm,
  vitalsOf,
} from './recordsRules'

describe('the dashboard\'s upcoming appointments', () => {
  const at = (id: string, appointmentTime: string | null, status = 'Scheduled', duration?: number) => ({ id, appointmentTime, status, duration })
  it.each([
    // appointments of the day, ids still ahead at 10:30
    ['a past morning one goes', [at('a', '09:00'), at('b', '11:00')], ['b']],
    ['one under way stays until its end', [at('a', '10:00', 'Confirmed', 30), at('b', '10:00', 'Confirmed', 29)], ['a']],
    ['one starting now stays', [at('a', '10:30')], ['a']],
    ['finished, cancelled and missed ones go', [at('a', '12:00', 'Completed'), at('b', '12:00', 'cancelled'), at('c', '12:00', 'No-Show'), at('d', '12:00')], ['d']],
    ['in time order, one without a time last', [at('a', null), at('b', '16:15:00'), at('c', '11:00')], ['c', 'b', 'a']],
  ])('%s', (_, list, ids) => {
    expect(upcomingAppointments(list, new Date(2027, 2, 1, 10, 30)).map((a) => a.id)).toEqual(ids)
  })
})

describe('reminders', () => {
  it.each([
    ['all', '/admin/medical/reminders'],
    ['sent', '/admin/medical/reminders?status=sent'],
    ['pending', '/admin/medical/reminders?status=pending'],
  ] as const)('filter %s asks %s', (filter, path) => {
    expect(remindersPath(filter)).toBe(path)
  })

  it.each([
    ['2026-03-09T14:30', '2026-03-09T14:30'],
    ['2026-03-09T14:30:00.000Z', '2026-03-09T14:30'],
    ['', ''],
  ])('edits %j as %j', (stored, field) => {
    expect(dateTimeField(stored)).toBe(field)
  })
})

describe('visits', () => {
  it.each([
    [{ temperature: 37.2 }, ['🌡️ 37.2°C']],
    [{ weight: 82.5, bloodPressure: '120/80', temperature: 37.2 }, ['⚖️ 82.5 kg', '🩺 120/80 mmHg', '🌡️ 37.2°C']],
    [{ weight: null, bloodPressure: '', temperature: null }, []],
    [{}, []],
  ])('vitals of %j', (visit, lines) => {
    expect(vitalsOf(visit)).toEqual(lines)
  })

  it.each([
    [0, '0 visits recorded'],
    [1, '1 visit recorded'],
    [2, '2 visits recorded'],
  ])('%i → %s', (n, text) => {
    expect(visitCountText(n)).toBe(text)
  })

  it('sends decimals, and null for an empty measure, date or doctor', () => {
    const form = { ...visitForm(null, '2026-03-09'), weight: '82.5', temperature: '', diagnosis: 'Flu' }
    expect(visitBody(form)).toMatchObject({ visitDate: '2026-03-09', weight: 82.5, temperature: null, nextVisitDate: null, doctorId: null, diagnosis: 'Flu' })
  })

  const patients = [
    { id: '1', name: 'Daniel Okafor', phone: '+12025550142' },
    { id: '2', name: 'Amina Qureshi', phone: '+12025550141' },
  ]
  it.each([
    ['', ['1', '2']],
    ['OKAF', ['1']],
    ['amina', ['2']],
    ['550141', ['2']],
    ['nobody', []],
  ])('search %j finds %j', (text, ids) => {
    expect(patientsMatching(patients, text).map((p) => p.id)).toEqual(ids)
  })
})

describe('policies', () => {
  it.each([
    ['2026-03-08', true],
    ['2026-03-09', false],
    ['2026-03-10', false],
    [null, false],
  ])('expiring %s on 2026-03-09: expired %s', (date, expired) => {
    expect(isExpired(date, '2026-03-09')).toBe(expired)
  })

  it('leaves out empty amounts and sends null for empty optional texts', () => {
    const body = policyBody({ ...policyForm(null), patientId: 'p1', providerName: 'Blue', policyNumber: 'N', policyHolderName: 'H', copayAmount: '25' })
    expect(body).toMatchObject({ copayAmount: 25, groupNumber: null, coverageType: null, effectiveDate: null, notes: null, relationship: 'self', isActive: true })
    expect('deductibleAmount' in body).toBe(false)
  })
})
