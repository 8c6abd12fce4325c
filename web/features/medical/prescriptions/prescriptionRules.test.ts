import { afterEach, describe, expect, it } from 'vitest'
import { editFormOf, emptyMedication, medicationDetails, namedMedications, newPrescriptionForm, shortDate, type Prescription } from './prescriptionRules'

const zone = process.env.TZ
afterEach(() => {
  process.env.TZ = zone
})

describe('the card lines', () => {
  it.each([
    [{ name: 'Amoxicillin', dosage: '500mg', frequency: 'Twice daily', duration: '5 days' }, ' · 500mg · Twice daily for 5 days'],
    [{ name: 'Amoxicillin', duration: '5 days' }, ' for 5 days'],
    [{ name: 'Amoxicillin', frequency: 'At night' }, ' · At night'],
    [{ name: 'Amoxicillin', dosage: '', frequency: '', duration: '' }, ''],
  ])('%j reads "%s" after the name', (m, line) => {
    expect(medicationDetails(m)).toBe(line)
  })

  it('leaves nameless medications out', () => {
    expect(namedMedications([{ name: 'Paracetamol' }, { name: '', dosage: '5ml' }, { dosage: '1' }, { name: 'Ibuprofen' }]).map((m) => m.name)).toEqual([
      'Paracetamol',
      'Ibuprofen',
    ])
    expect(namedMedications(undefined)).toEqual([])
  })
})

describe('dates', () => {
  it.each(['America/Chicago', 'Pacific/Honolulu', 'UTC', 'Asia/Karachi'])('"2026-03-09" is Mar 9, 2026 in %s', (tz) => {
    process.env.TZ = tz
    expect(shortDate('2026-03-09')).toBe('Mar 9, 2026')
    expect(shortDate('2026-03-09T23:30:00.000Z')).toBe('Mar 9, 2026')
  })

  it('shows a dash for no date', () => {
    expect(shortDate(null)).toBe('—')
    expect(shortDate('')).toBe('—')
  })

  it('writes a new prescription on the local date, not the UTC one', () => {
    process.env.TZ = 'America/Chicago'
    // 02:30 UTC on the 10th is still the evening of the 9th in Chicago.
    expect(newPrescriptionForm(new Date('2026-03-10T02:30:00Z'))).toEqual({
      diagnosis: '',
      medications: [emptyMedication()],
      notes: '',
      prescribedDate: '2026-03-09',
      nextVisitDate: '',
    })
  })
})

describe('filling the edit form', () => {
  const now = new Date(2026, 11, 16)
  const list: Prescription[] = [
    {
      id: 'a',
      diagnosis: 'Asthma',
      medications: [{ name: 'Salbutamol', dosage: '100mcg' }, { name: '' }],
      notes: null,
      prescribedDate: '2026-12-10T09:15:00.000Z',
      nextVisitDate: '2026-12-24 10:00',
    },
    { id: 'b', diagnosis: null, medications: [], prescribedDate: null, nextVisitDate: null },
  ]

  it.each([
    [
      'a',
      {
        found: true,
        form: {
          diagnosis: 'Asthma',
          medications: [
            { name: 'Salbutamol', dosage: '100mcg', frequency: '', duration: '', instructions: '' },
            { ...emptyMedication(), name: '' },
          ],
          notes: '',
          prescribedDate: '2026-12-10',
          nextVisitDate: '2026-12-24',
        },
      },
    ],
    ['b', { found: true, form: { diagnosis: '', medications: [emptyMedication()], notes: '', prescribedDate: '2026-12-16', nextVisitDate: '' } }],
    ['unknown', { found: false }],
  ])('prescription %s', (id, expected) => {
    expect(editFormOf(list, id, now)).toEqual(expected)
  })
})
