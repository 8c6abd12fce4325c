import { describe, expect, it } from 'vitest'
import { eventText, filledStars, plural, quickActions, ratingText, visibleQuickActions } from './hrmsRules'

describe('visibleQuickActions', () => {
  it.each([
    [['manage_claims'], ['Claims', 'Claim Categories']],
    [['manage_payroll', 'manage_leave'], ['Leave', 'Payroll']],
    [['view_products'], []],
    [[], quickActions.map((a) => a.label)],
    [undefined, quickActions.map((a) => a.label)],
  ])('%j', (codes, labels) => {
    expect(visibleQuickActions(codes).map((a) => a.label)).toEqual(labels)
  })
})

describe('eventText', () => {
  it.each([
    [{ type: 'anniversary', name: 'A', years: 3, daysUntil: 0 }, '3yr Anniversary · Today'],
    [{ type: 'anniversary', name: 'A', years: 1, daysUntil: 12 }, '1yr Anniversary · in 12d'],
    [{ type: 'birthday', name: 'B', daysUntil: 4 }, 'Birthday · in 4d'],
    [{ type: 'birthday', name: 'B', daysUntil: 0 }, 'Birthday · Today'],
  ])('%j → %s', (event, text) => expect(eventText(event)).toBe(text))
})

describe('stars', () => {
  it.each([
    [3.5, [true, true, true, false, false], '3.5/5'],
    [5, [true, true, true, true, true], '5/5'],
    [1, [true, false, false, false, false], '1/5'],
    [null, [false, false, false, false, false], '—'],
  ])('%j', (rating, filled, text) => {
    expect(filledStars(rating)).toEqual(filled)
    expect(ratingText(rating)).toBe(text)
  })
})

it('plural', () => {
  expect(plural(1, 'employee')).toBe('1 employee')
  expect(plural(0, 'employee')).toBe('0 employees')
  expect(plural(7, 'employee')).toBe('7 employees')
})
