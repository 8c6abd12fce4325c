import { describe, expect, it } from 'vitest'
import { fmt } from '@core/currency/currencyRules'
import type { ProjectMilestone } from '../projectsSlice'
import { milestoneBody, milestoneForm, nextStatus, paymentSchedule, progressOf, shownStatus } from './milestoneRules'

const rates = { USD: 1, EUR: 0.862, GBP: 0.79 }
const m = (status: string, amount?: number, currency?: string, amountInUSD?: number): ProjectMilestone => ({
  id: status + amount,
  title: 'Step',
  status,
  amount,
  currency,
  amountInUSD,
})

describe('milestone rules', () => {
  it('moves the status through its cycle, an unknown one as "Pending"', () => {
    const cases: [string | undefined, string, string][] = [
      ['Pending', 'Pending', 'In Progress'],
      ['In Progress', 'In Progress', 'Completed'],
      ['Completed', 'Completed', 'Pending'],
      ['Blocked', 'Pending', 'In Progress'],
      [undefined, 'Pending', 'In Progress'],
    ]
    for (const [status, shown, next] of cases) {
      expect(shownStatus(status)).toBe(shown)
      expect(nextStatus(status)).toBe(next)
    }
  })

  it('counts progress in whole per cent', () => {
    expect(progressOf([m('Completed'), m('Pending'), m('In Progress')])).toEqual({ completed: 1, total: 3, percent: 33 })
    expect(progressOf([m('Completed'), m('Completed'), m('Pending')]).percent).toBe(67)
    expect(progressOf([])).toEqual({ completed: 0, total: 0, percent: 0 })
  })

  it('sums the schedule in the business currency', () => {
    // The seeded website: 1,500 USD and 1,200 EUR (stored dollars) completed, 2,500 and 1,800 USD open.
    const site = [
      m('Completed', 1500, 'USD', 1500),
      m('Completed', 1200, 'EUR', 1200 / 0.862),
      m('In Progress', 2500, 'USD', 2500),
      m('Pending', 1800, 'USD', 1800),
    ]
    const usd = paymentSchedule(site, 'USD', rates)!
    expect(fmt(usd.collected, 'USD') + ' / ' + fmt(usd.total, 'USD') + ' collected').toBe('$2,892.11 / $7,192.11 collected')

    // In euros: the euro step as entered, the dollar ones times the euro rate.
    const eur = paymentSchedule(site, 'EUR', rates)!
    expect(eur.collected).toBeCloseTo(1500 * 0.862 + 1200, 9)
    // Without a stored value the step's own rate; a business currency without a rate counts 1.
    expect(paymentSchedule([m('Completed', 79, 'GBP')], 'USD', rates)!.collected).toBeCloseTo(100, 9)
    expect(paymentSchedule([m('Completed', 100, 'USD')], 'XYZ', rates)!.collected).toBe(100)
    // No currency: the business currency's.
    expect(paymentSchedule([m('Pending', 40)], 'EUR', rates)).toEqual({ collected: 0, total: 40 })
    expect(paymentSchedule([m('Completed'), m('Pending')], 'USD', rates)).toBeNull()
  })

  it('sends currency and dollars only with an amount, and clears them on an edit without one', () => {
    const form = { ...milestoneForm(null, 'USD'), title: '  Launch ', currency: 'EUR' }
    expect(milestoneBody(form, false, rates)).toEqual({ title: 'Launch', description: '', dueDate: '', status: 'Pending' })
    expect(milestoneBody({ ...form, amount: '862' }, false, rates)).toEqual({
      title: 'Launch',
      description: '',
      dueDate: '',
      status: 'Pending',
      amount: 862,
      currency: 'EUR',
      amountInUSD: 1000,
    })
    expect(milestoneBody(form, true, rates)).toMatchObject({ amount: null, currency: null, amountInUSD: null })
    expect(milestoneBody({ ...form, amount: '5', currency: 'XYZ' }, false, rates)).not.toHaveProperty('amountInUSD')
  })
})
