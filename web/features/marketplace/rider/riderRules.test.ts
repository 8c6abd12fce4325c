import { describe, expect, it } from 'vitest'
import { afterDelivery, afterPickUp, isActiveDelivery, pickupNote, riderName, zeroDashboard } from './riderRules'

describe('the rider greeting', () => {
  it.each([
    [{ name: 'Ravi Rider' }, 'Ravi Rider'], // the signed-in user carries its name as `name`
    [{ fullName: 'Ravi R. Rider', name: 'Ravi' }, 'Ravi R. Rider'],
    [{ fullName: ' ', name: 'Ravi' }, 'Ravi'],
    [{}, 'Rider'],
    [null, 'Rider'],
  ])('%j is greeted as %s', (user, name) => {
    expect(riderName(user)).toBe(name)
  })
})

describe('rider counters', () => {
  it.each([
    ['a pick-up', afterPickUp, { assigned: 2, outForDelivery: 0, delivered: 1, total: 3 }, { assigned: 1, outForDelivery: 1, delivered: 1, total: 3 }],
    ['a pick-up from 0', afterPickUp, zeroDashboard, { assigned: 0, outForDelivery: 1, delivered: 0, total: 0 }],
    ['a delivery', afterDelivery, { assigned: 1, outForDelivery: 1, delivered: 1, total: 3 }, { assigned: 1, outForDelivery: 0, delivered: 2, total: 3 }],
    ['a delivery from 0', afterDelivery, zeroDashboard, { assigned: 0, outForDelivery: 0, delivered: 1, total: 0 }],
  ])('after %s', (_, step, before, after) => {
    expect(step(before)).toEqual(after)
  })

  it.each([
    [{ ...zeroDashboard, assigned: 1 }, ' order', '.'],
    [{ ...zeroDashboard, assigned: 0 }, ' orders', '.'],
    [{ ...zeroDashboard, assigned: 3, outForDelivery: 2 }, ' orders', ' and 2 currently out for delivery.'],
  ])('the note for %j', (d, noun, rest) => {
    expect(pickupNote(d)).toEqual({ count: d.assigned, noun, rest })
  })

  it('keeps delivered and cancelled orders out of the active tab', () => {
    expect(['confirmed', 'shipped', 'out_for_delivery', 'pending', 'delivered', 'cancelled'].filter(isActiveDelivery)).toEqual([
      'confirmed',
      'shipped',
      'out_for_delivery',
      'pending',
    ])
  })
})
