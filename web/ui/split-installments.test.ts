import { describe, expect, it } from 'vitest'
import { installmentCount, splitInstallments } from './split-installments'

describe('splitInstallments', () => {
  it.each([
    [3, 100, [33.33, 33.33, 33.34]],
    [24, 10, [...Array(23).fill(0.42), 0.34]],
    [2, 0, [0, 0]],
    [4, 1000.01, [250, 250, 250, 250.01]],
    [3, 0.1 + 0.2, [0.1, 0.1, 0.1]],
  ])('%i rows of %d', (count, total, amounts) => {
    const rows = splitInstallments(count, total)
    expect(rows.map((r) => r.amount)).toEqual(amounts)
    expect(rows.every((r) => r.dueDate === '')).toBe(true)
    expect(Math.round(rows.reduce((sum, r) => sum + r.amount, 0) * 100)).toBe(Math.round(total * 100))
  })

  it('keeps the due dates of the rows it had, by position', () => {
    const rows = splitInstallments(3, 90, [{ dueDate: '2027-01-05' }, { dueDate: '2027-02-05' }])
    expect(rows).toEqual([
      { amount: 30, dueDate: '2027-01-05' },
      { amount: 30, dueDate: '2027-02-05' },
      { amount: 30, dueDate: '' },
    ])
    expect(splitInstallments(1, 90, rows)).toEqual([{ amount: 90, dueDate: '2027-01-05' }])
    expect(splitInstallments(0, 90, rows)).toEqual([])
  })
})

describe('installmentCount', () => {
  it.each([
    ['1', 2],
    [1, 2],
    ['25', 24],
    [25, 24],
    ['x', 2],
    ['', 2],
    [null, 2],
    ['7', 7],
    ['12.9', 12],
    [24, 24],
  ])('%j counts %i', (typed, count) => {
    expect(installmentCount(typed)).toBe(count)
  })
})
