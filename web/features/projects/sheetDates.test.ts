import { describe, expect, it } from 'vitest'
import cases from './sheetDates.cases.json'
import { readSheetDate, yearOf } from './sheetDates'

describe('readSheetDate', () => {
  it.each(cases)('$cell (default year $defaultYear) → "$date"', ({ cell, defaultYear, date }) => {
    expect(readSheetDate(cell, defaultYear)).toBe(date)
  })

  it('reads a delivery date without a year in the year of its income date', () => {
    const income = readSheetDate('12/30/2025', new Date().getFullYear())
    expect(readSheetDate('12 Jun', yearOf(income))).toBe('2025-06-12')
  })
})
