import { describe, expect, it } from 'vitest'
import { readContext } from '@ui/spreadsheet-import'
import { getProjectCategory } from '../projectCategories'
import {
  callCenterBody,
  callCenterForm,
  callCenterImportRow,
  callCenterTemplate,
  categoryBody,
  categoryForm,
  categoryImportRow,
  categoryTemplate,
  minutesText,
} from './entryRules'

const rates = { USD: 1, EUR: 0.862 }
const seo = getProjectCategory('seo')
const ppc = getProjectCategory('ppc')

describe('entry rules', () => {
  it('shows minutes as hh:mm:ss of whole seconds', () => {
    const cases: [unknown, string][] = [
      [90.5, '01:30:30'],
      [0, '00:00:00'],
      [59.99, '00:59:59'],
      [59.995, '01:00:00'],
      [1, '00:01:00'],
      [6000, '100:00:00'],
      [undefined, '00:00:00'],
      ['abc', '00:00:00'],
    ]
    for (const [minutes, text] of cases) expect(minutesText(minutes), String(minutes)).toBe(text)
  })

  it('builds the category body with only the filled extra fields', () => {
    const empty = { ...categoryForm(null, ppc.fields!, '2027-03-15'), title: 'June', amount: '500' }
    const created = categoryBody(empty, ppc.fields!, false, 'USD', rates)
    expect(created).toEqual({ title: 'June', amount: 500, entryDate: '2027-03-15', status: 'Recorded', amountInUSD: 500 })
    expect(categoryBody(empty, ppc.fields!, true, 'USD', rates)).toMatchObject({ extraFields: {}, notes: null, currency: null })

    const filled = { ...empty, currency: 'EUR', extra: { platform: ' Ads ', adSpend: '12.5', clicks: 'many', conversions: '' } }
    expect(categoryBody(filled, ppc.fields!, false, 'USD', rates)).toEqual({
      title: 'June',
      amount: 500,
      currency: 'EUR',
      amountInUSD: 500 / 0.862,
      entryDate: '2027-03-15',
      status: 'Recorded',
      extraFields: { platform: 'Ads', adSpend: 12.5, clicks: 0 },
    })
  })

  it('builds the call-center body with whole counts and clears emptied fields on an edit', () => {
    const form = { ...callCenterForm(null, '2027-03-15'), calls: '80', talkMinutes: '12.7', sale: 'x' }
    const created = callCenterBody(form, false, 'USD', rates)
    expect(created).toEqual({
      entryDate: '2027-03-15',
      calls: 80,
      sale: 0,
      talkMinutes: 12,
      pauseMinutes: 0,
      dispoMinutes: 0,
      deadMinutes: 0,
      timeMinutes: 0,
    })
    expect(callCenterBody(form, true, 'USD', rates)).toMatchObject({ amount: null, amountInUSD: null, currency: null, notes: null })
    expect(callCenterBody({ ...form, amount: '150' }, false, 'EUR', rates)).toMatchObject({ amount: 150, amountInUSD: 150 / 0.862 })
    expect(callCenterBody({ ...form, amount: '150', currency: 'USD' }, false, 'EUR', rates)).toMatchObject({ currency: 'USD', amountInUSD: 150 })
  })

  it('reads call-center import rows', () => {
    const cases: [Record<string, unknown>, Record<string, unknown> | null][] = [
      [{ Calls: 5 }, null],
      [{ Date: 'soon', Calls: 5 }, null],
      [
        { Date: 46174, Calls: '80.9', Sale: 'x', Time: 420, Pause: '', Talk: '300', Dispo: 60, Dead: 30, Amount: '150', Currency: 'EUR', Notes: ' n ', Employee: 'Ada' },
        {
          entryDate: '2026-06-01',
          calls: 80,
          sale: 0,
          timeMinutes: 420,
          pauseMinutes: 0,
          talkMinutes: 300,
          dispoMinutes: 60,
          deadMinutes: 30,
          amount: 150,
          currency: 'EUR',
          notes: 'n',
          employeeName: 'Ada',
        },
      ],
      [
        { entryDate: '2026-06-01T10:00:00', talkMinutes: 9 },
        { entryDate: '2026-06-01', calls: 0, sale: 0, timeMinutes: 0, pauseMinutes: 0, talkMinutes: 9, dispoMinutes: 0, deadMinutes: 0 },
      ],
      [{ date: '3/4/2026', amount: '' }, { entryDate: '2026-03-04', calls: 0, sale: 0, timeMinutes: 0, pauseMinutes: 0, talkMinutes: 0, dispoMinutes: 0, deadMinutes: 0 }],
    ]
    for (const [record, row] of cases) expect(callCenterImportRow(record, 2026), JSON.stringify(record)).toEqual(row)
  })

  it('reads category import rows', () => {
    const cases: [Record<string, unknown>, Record<string, unknown> | null][] = [
      [{ Date: '2026-06-01', Amount: 0 }, null],
      [{ Date: '2026-06-01', Amount: -5 }, null],
      [{ Date: '2026-06-01', Amount: 'lots' }, null],
      [{ Amount: 50 }, null],
      [{ Date: '2026-06-01', Amount: '500' }, { entryDate: '2026-06-01', title: 'SEO entry', amount: 500 }],
      [
        { Date: 46174, Title: 'June', Amount: 75, Employee: 'Ben', 'Keyword(s)': 'dentist', 'Current Ranking': 9, 'Target Ranking': '' },
        { entryDate: '2026-06-01', title: 'June', amount: 75, employeeName: 'Ben', extraFields: { keywords: 'dentist', currentRanking: '9' } },
      ],
    ]
    for (const [record, row] of cases) expect(categoryImportRow(record, seo, 2026), JSON.stringify(record)).toEqual(row)
    // A number that cannot be read is reported, never stored as 0.
    const context = readContext()
    expect(categoryImportRow({ Date: '2026-06-01', Amount: 5, Clicks: 'x', 'Ad Spend': '3,5' }, ppc, 2026, context)).toMatchObject({
      extraFields: { adSpend: 3.5 },
    })
    expect(context.problems).toEqual(['Clicks "x" is not a number'])
  })

  it.each([
    { record: { Date: '2026-06-01', Amount: 'lots' }, problems: ['Amount "lots" is not a number'] },
    { record: { Date: 'Totals', Amount: 900 }, problems: ['Date "Totals" is not a date'] },
    { record: { Title: 'June entries' }, problems: [] },
  ])('reports what a category row cannot read: $record', ({ record, problems }) => {
    const context = readContext()
    expect(categoryImportRow(record, seo, 2026, context)).toBeNull()
    expect(context.problems).toEqual(problems)
  })

  it('reports the counts and amount a call-center row cannot read, in a file of decimal commas', () => {
    const context = readContext('comma')
    const row = callCenterImportRow({ Date: '2026-06-01', Calls: 'x', Talk: '12,5', Amount: '1.250,75' }, 2026, context)
    expect(row).toMatchObject({ calls: 0, talkMinutes: 12, amount: 1250.75 })
    expect(context.problems).toEqual(['Calls "x" is not a number'])
  })

  it('writes templates whose sample imports as one entry', () => {
    const cc = callCenterTemplate('EUR')
    expect(cc.file).toBe('call-center-entries-template.xlsx')
    const record = Object.fromEntries(cc.headers.map((h, i) => [h, cc.sample[i]]))
    expect(callCenterImportRow(record, 2026)).toMatchObject({ entryDate: '2026-06-01', calls: 80, talkMinutes: 300, amount: 150, currency: 'EUR' })
    const cat = categoryTemplate(seo, 'USD')
    expect(cat.file).toBe('seo-entries-template.xlsx')
    expect(cat.headers.slice(6)).toEqual(['Keyword(s)', 'Current Ranking', 'Target Ranking'])
    const row = Object.fromEntries(cat.headers.map((h, i) => [h, cat.sample[i]]))
    expect(categoryImportRow(row, seo, 2026)).toEqual({ entryDate: '2026-06-01', title: 'SEO entry', amount: 500, currency: 'USD', employeeName: 'Jamie Rivers' })
  })
})
