import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import {
  appointmentBody,
  appointmentFormOf,
  availabilityNote,
  availabilityText,
  doctorFormOf,
  durationValue,
  statusClasses,
  toggleDay,
  typesMatching,
  type Appointment,
} from './bookingRules'

const zone = process.env.TZ
const weekdays = { workingDays: ['Mon', 'Tue', 'Wed', 'Thu', 'Fri'], workStartTime: '09:00', workEndTime: '17:00' }

describe('the availability note', () => {
  // West of UTC, reading "2026-03-09" as a UTC instant lands on the Sunday before.
  beforeEach(() => {
    process.env.TZ = 'America/Chicago'
  })
  afterEach(() => {
    process.env.TZ = zone
  })

  it.each([
    [{ workingDays: [], workStartTime: null, workEndTime: null }, '2026-03-09', '', 'error', 'Dr. is not available on Mons.'],
    [{ workingDays: [], workStartTime: '09:00', workEndTime: '17:00' }, '2026-03-09', '10:00', 'error', 'Dr. is not available on Mons.'],
    [weekdays, '2026-03-09', '17:00', 'success', 'Available: Mon, Tue, Wed, Thu, Fri | 09:00 – 17:00'],
    [weekdays, '2026-03-09', '09:00', 'success', 'Available: Mon, Tue, Wed, Thu, Fri | 09:00 – 17:00'],
    [weekdays, '2026-03-09', '', 'success', 'Available: Mon, Tue, Wed, Thu, Fri | 09:00 – 17:00'],
    [weekdays, '2026-03-09', '17:01', 'warning', 'Outside working hours (09:00 – 17:00)'],
    [weekdays, '2026-03-09', '08:59', 'warning', 'Outside working hours (09:00 – 17:00)'],
    [weekdays, '2026-03-14', '10:00', 'error', 'Dr. is not available on Sats.'],
    [weekdays, '2026-03-15T00:00:00Z', '10:00', 'error', 'Dr. is not available on Suns.'],
    [{ workingDays: ['Sat'], workStartTime: '', workEndTime: '' }, '2026-03-14', '23:00', 'success', 'Available: Sat |  – '],
  ])('%j on %s at "%s" is %s: %s', (availability, date, time, kind, text) => {
    expect(availabilityNote(availability, date, time)).toEqual({ kind, text })
  })

  it('shows nothing before the availability is known or without a date', () => {
    expect(availabilityNote(null, '2026-03-09', '10:00')).toBeNull()
    expect(availabilityNote(weekdays, '', '10:00')).toBeNull()
    expect(availabilityNote(weekdays, 'soon', '10:00')).toBeNull()
  })
})

describe('doctors', () => {
  it.each([
    [weekdays, 'Mon, Tue, Wed, Thu, Fri | 09:00 – 17:00'],
    [{ workingDays: ['Tue', 'Thu'], workStartTime: '10:00', workEndTime: '14:00' }, 'Tue, Thu | 10:00 – 14:00'],
    [{ workingDays: [], workStartTime: '09:00', workEndTime: '17:00' }, 'No schedule set'],
    [null, 'No schedule set'],
  ])('the card reads %j as "%s"', (schedule, text) => {
    expect(availabilityText(schedule)).toBe(text)
  })

  it('keeps the days once each in week order', () => {
    expect(toggleDay(['Fri', 'Mon'], 'Wed')).toEqual(['Mon', 'Wed', 'Fri'])
    expect(toggleDay(['Mon', 'Wed'], 'Mon')).toEqual(['Wed'])
  })

  it('starts an edit from the doctor, missing hours taking 09:00 – 18:00', () => {
    const form = doctorFormOf({ id: 'd1', name: 'Ann', isActive: true, schedule: { workingDays: ['Mon'], workStartTime: null } })
    expect(form).toMatchObject({ name: 'Ann', workingDays: ['Mon'], workStartTime: '09:00', workEndTime: '18:00', phone: '' })
  })
})

describe('appointment types and statuses', () => {
  it.each([
    ['20', 20],
    ['45.7', 45],
    ['', 0],
    ['abc', 0],
  ])('a typed duration "%s" counts %d', (text, n) => {
    expect(durationValue(text)).toBe(n)
  })

  it('searches the loaded types by name in any case', () => {
    const types = [
      { id: '1', name: 'Follow-up', duration: 15, color: '#10b981' },
      { id: '2', name: 'Regular Consultation', duration: 30, color: '#3b82f6' },
    ]
    expect(typesMatching(types, 'CONSULT').map((t) => t.name)).toEqual(['Regular Consultation'])
    expect(typesMatching(types, '  ')).toHaveLength(2)
  })

  it.each([
    ['Scheduled', 'blue'],
    ['scheduled', 'blue'],
    ['CONFIRMED', 'green'],
    ['Completed', 'gray'],
    ['cancelled', 'red'],
    ['No-Show', 'gray'],
  ])('%s is %s', (status, colour) => {
    expect(statusClasses(status)).toContain(`bg-${colour}-100`)
  })
})

describe('the appointment body', () => {
  const completed: Appointment = {
    id: 'a1',
    patientId: 'p1',
    doctorId: 'd1',
    appointmentDate: '2026-03-09T00:00:00.000Z',
    appointmentTime: '10:00',
    reason: 'Follow-up',
    status: 'Completed',
  }

  it('books as "Scheduled" and leaves out a missing doctor', () => {
    const body = appointmentBody({ patientId: 'p1', doctorId: '', appointmentDate: '2026-03-09', appointmentTime: '', reason: '' }, false)
    expect(body).toEqual({ patientId: 'p1', appointmentDate: '2026-03-09', appointmentTime: '', reason: '', status: 'Scheduled' })
  })

  it('sends no status on an edit, so a completed appointment stays completed', () => {
    const form = appointmentFormOf(completed)
    expect(form.appointmentDate).toBe('2026-03-09')
    const body = appointmentBody(form, true)
    expect(body).not.toHaveProperty('status')
    expect(body).toMatchObject({ doctorId: 'd1', appointmentTime: '10:00', reason: 'Follow-up' })
  })

  it('clears the doctor of an edited appointment when none is picked', () => {
    expect(appointmentBody({ ...appointmentFormOf(completed), doctorId: '' }, true)).toMatchObject({ doctorId: null })
  })
})
