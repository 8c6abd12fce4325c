import { afterEach, describe, expect, it, vi } from 'vitest'
import {
  ageLine,
  clockStep,
  dayTiles,
  durationText,
  menuActions,
  searchAppointments,
  searchPatients,
  stayText,
  todayDuration,
  todayEntry,
  type DoctorAppointment,
} from './doctorRules'

const appointment = (id: string, status: string, patient: string, reason = ''): DoctorAppointment => ({
  id,
  patientId: id,
  patient: { id, name: patient },
  appointmentDate: '2027-01-15',
  appointmentTime: '09:00',
  reason,
  status,
})

describe('the outcome menu', () => {
  it.each([
    ['Scheduled', ['Mark Completed', 'Mark No-Show', 'Cancel Appointment']],
    ['Completed', ['Mark No-Show', 'Cancel Appointment']],
    ['No-Show', ['Mark Completed', 'Cancel Appointment']],
    ['Cancelled', ['Mark Completed', 'Mark No-Show']],
  ])('%s offers %j', (status, labels) => {
    const actions = menuActions(status)
    expect(actions.map((a) => a.label)).toEqual(labels)
    // Cancelling always comes after the separator.
    expect(actions.filter((a) => a.separated).map((a) => a.label)).toEqual(labels.includes('Cancel Appointment') ? ['Cancel Appointment'] : [])
  })
})

describe('the dashboard tiles', () => {
  it.each([
    [[], { total: 0, scheduled: 0, completed: 0 }],
    [['Scheduled', 'Completed', 'Scheduled', 'No-Show', 'Cancelled'], { total: 5, scheduled: 2, completed: 1 }],
    [['Confirmed', 'Completed', 'Completed'], { total: 3, scheduled: 0, completed: 2 }],
  ])('of %j', (statuses, tiles) => {
    expect(dayTiles(statuses.map((s, i) => appointment(String(i), s, 'P')))).toEqual(tiles)
  })
})

describe('the local searches', () => {
  const list = [appointment('a', 'Scheduled', 'Amina Qureshi', 'Follow-up'), appointment('b', 'Completed', 'Daniel Okafor', 'HbA1c review')]
  it.each([
    ['', ['a', 'b']],
    ['  ', ['a', 'b']],
    ['AMINA', ['a']],
    ['hba1c', ['b']],
    ['follow', ['a']],
    ['o', ['a', 'b']],
    ['nobody', []],
  ])('appointments matching %j', (text, ids) => {
    expect(searchAppointments(list, text).map((a) => a.id)).toEqual(ids)
  })

  it('finds patients by name in any case or by phone', () => {
    const patients = [
      { id: '1', name: 'Amina Qureshi', phone: '+12025550141' },
      { id: '2', name: 'Daniel Okafor', phone: null },
    ]
    expect(searchPatients(patients, 'dAnIeL').map((p) => p.id)).toEqual(['2'])
    expect(searchPatients(patients, '550141').map((p) => p.id)).toEqual(['1'])
    expect(searchPatients(patients, 'x').map((p) => p.id)).toEqual([])
  })
})

describe('durations', () => {
  it.each([
    [59, '59m'],
    [61, '1h 1m'],
    [0, '0m'],
    [120, '2h 0m'],
    [59.99, '59m'],
  ])('%d minutes show %s', (minutes, text) => {
    expect(durationText(minutes)).toBe(text)
  })

  it('counts a stay in whole minutes rounded down and knows an open or missing one', () => {
    expect(stayText('2027-01-15T09:00:00.000Z', '2027-01-15T09:59:59.000Z')).toBe('59m')
    expect(stayText('2027-01-15T09:00:00.000Z', null)).toBeNull()
    expect(todayDuration(null)).toBe('—')
    expect(todayDuration({ id: 'r', date: '2027-01-15', clockIn: '2027-01-15T09:00:00.000Z' })).toBe('In progress')
    expect(todayDuration({ id: 'r', date: '2027-01-15', clockIn: '2027-01-15T09:00:00.000Z', clockOut: '2027-01-15T10:01:00.000Z' })).toBe('1h 1m')
  })
})

describe("today's entry", () => {
  afterEach(() => {
    vi.unstubAllEnvs()
  })

  it('is the one of the local date, not the UTC one', () => {
    vi.stubEnv('TZ', 'America/Chicago')
    // 23:30 in Chicago on the 15th is already the 16th in UTC.
    const now = new Date('2027-01-16T05:30:00.000Z')
    expect(now.getDate()).toBe(15)
    const history = [
      { id: 'utc', date: '2027-01-16', clockIn: '2027-01-16T14:00:00.000Z' },
      { id: 'local', date: '2027-01-15T00:00:00.000Z', clockIn: '2027-01-15T15:00:00.000Z' },
    ]
    expect(todayEntry(history, now)?.id).toBe('local')
    expect(todayEntry([history[0]], now)).toBeNull()
  })

  it.each([
    [null, 'in'],
    [{ id: 'r', date: '2027-01-15' }, 'in'],
    [{ id: 'r', date: '2027-01-15', clockIn: '2027-01-15T09:00:00Z' }, 'out'],
    [{ id: 'r', date: '2027-01-15', clockIn: '2027-01-15T09:00:00Z', clockOut: '2027-01-15T17:00:00Z' }, 'done'],
  ])('%j offers %s', (entry, step) => {
    expect(clockStep(entry)).toBe(step)
  })
})

describe('the age line', () => {
  const now = new Date(2027, 0, 15)
  it.each([
    [{ dateOfBirth: '1988-04-12', gender: 'Female' }, '39 yrs · Female'],
    [{ dateOfBirth: null, gender: 'Male' }, '— yrs · Male'],
    [{ dateOfBirth: '2001-01-22', gender: null }, '26 yrs · —'],
    [{}, '— yrs · —'],
  ])('%j reads %s', (patient, line) => {
    expect(ageLine(patient, now)).toBe(line)
  })
})
