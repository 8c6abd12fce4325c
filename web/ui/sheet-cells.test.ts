import { describe, expect, it } from 'vitest'
import cases from './sheetNumbers.cases.json'
import { numberFromText, readCodeCell, readNumberCell, readYesNoCell, type NumberConvention } from './sheet-cells'

describe('numbers written as text', () => {
  it.each(cases as Array<{ text: string; convention: NumberConvention; number: number | null }>)(
    '"$text" in a file of decimal $convention marks → $number',
    ({ text, convention, number }) => {
      expect(numberFromText(text, convention)).toBe(number)
    },
  )
})

describe('cells read for their column', () => {
  it.each([
    { cell: 1234.5, reading: { value: 1234.5 } },
    { cell: '', reading: { empty: true } },
    { cell: null, reading: { empty: true } },
    { cell: 'abc', reading: { problem: '"abc" is not a number' } },
    { cell: true, reading: { problem: '"true" is not a number' } },
  ])('number $cell', ({ cell, reading }) => {
    expect(readNumberCell(cell)).toEqual(reading)
  })

  it.each([
    { cell: 4006381333931, reading: { value: '4006381333931' } },
    { cell: 123456789012345, reading: { value: '123456789012345' } },
    { cell: '0012345678905', reading: { value: '0012345678905' } },
    { cell: ' SKU-001 ', reading: { value: 'SKU-001' } },
    { cell: 12.5, reading: { value: '12.5' } },
    { cell: '', reading: { empty: true } },
  ])('code $cell is kept as typed', ({ cell, reading }) => {
    expect(readCodeCell(cell)).toEqual(reading)
  })

  it.each([{ cell: '4.00638E+12' }, { cell: '4,00638E+12' }, { cell: 1234567890123456 }])(
    'code $cell has lost its digits and is refused',
    ({ cell }) => {
      expect(readCodeCell(cell)).toHaveProperty('problem', expect.stringMatching(/exponent form|more digits/))
    },
  )

  it.each([
    { cell: 'YES', answer: true },
    { cell: 'no', answer: false },
    { cell: true, answer: true },
    { cell: false, answer: false },
    { cell: 'maybe', answer: undefined },
    { cell: '', answer: undefined },
  ])('yes/no $cell', ({ cell, answer }) => {
    expect(readYesNoCell(cell)).toBe(answer)
  })
})
