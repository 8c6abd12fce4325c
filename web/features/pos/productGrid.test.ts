import { describe, expect, it } from 'vitest'
import { gridStep } from './productGrid'

describe('gridStep', () => {
  it.each([
    // key, from, cards, columns, to
    ['ArrowRight', 0, 10, 4, 1],
    ['ArrowRight', 9, 10, 4, 9],
    ['ArrowLeft', 0, 10, 4, 0],
    ['ArrowLeft', 5, 10, 4, 4],
    ['ArrowDown', 1, 10, 4, 5],
    // no card below in the last, short row: stay
    ['ArrowDown', 7, 10, 4, 7],
    ['ArrowUp', 5, 10, 4, 1],
    ['ArrowUp', 2, 10, 4, 2],
    ['Home', 7, 10, 4, 0],
    ['End', 2, 10, 4, 9],
    ['ArrowDown', 0, 3, 1, 1],
    ['Enter', 3, 10, 4, null],
    ['ArrowRight', 0, 0, 4, null],
  ] as Array<[string, number, number, number, number | null]>)('%s from %i of %i in %i columns -> %s', (key, from, count, columns, to) => {
    expect(gridStep(key, from, count, columns)).toBe(to)
  })
})
